#include "QuorlAudioProcessor.h"

#include "ParameterTable.h"
#include "QuorlAudioProcessorEditor.h"
#include "StateChunk.h"

#include "engine/Reverb.h"

#include <algorithm>
#include <array>
#include <limits>
#include <type_traits>
#include <vector>

namespace
{
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

// The parameter's default as the value-tree state reads it for a child without a value.
float defaultValueOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

// Makes `tree` link each parameter to exactly one child, which holds a value, as the state format
// links it to the first child, of any type, whose "id" is the parameter's ID. The value-tree state
// itself would link every child with the ID and set the parameter once for each, the last one
// winning.
//  - Every later child with a parameter's ID is taken out of the tree and into the layout, from
//    which the chunk writer puts it back.
//  - A parameter without a child gets a child "PARAM" with only "id", in table order, after the
//    tree's own children (the value-tree state would append them in the order of its ID lookup
//    table, which is alphabetical).
//  - A linked child without a value gets the default that the value-tree state would read for
//    it; the layout records that the chunk holds no value there.
// Returns each parameter's child index through `childIndex`.
StateSnapshot::Layout linkParameterChildren (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters,
                                             std::array<int, numParameters>& childIndex)
{
    StateSnapshot::Layout layout;
    childIndex.fill (-1);
    int chunkIndex = 0;

    for (int i = 0; i < tree.getNumChildren(); ++chunkIndex)
    {
        const auto child = tree.getChild (i);
        const auto index = parameterIndexForId (child.getProperty (idProperty).toString());

        if (index >= 0 && childIndex[(size_t) index] >= 0)
        {
            layout.heldBack.emplace_back (chunkIndex, child);
            tree.removeChild (i, nullptr);
            continue;
        }

        if (index >= 0)
            childIndex[(size_t) index] = i;

        ++i;
    }

    for (int index = 0; index < numParameters; ++index)
    {
        const auto& spec = parameterTable[(size_t) index];

        if (childIndex[(size_t) index] < 0)
        {
            childIndex[(size_t) index] = tree.getNumChildren();
            tree.appendChild (juce::ValueTree (paramType, { { idProperty, juce::String (spec.id) } }), nullptr);
        }

        auto child = tree.getChild (childIndex[(size_t) index]);

        if (! child.hasProperty (valueProperty))
        {
            const auto* parameter = parameters.getParameter (spec.id);
            child.setProperty (valueProperty, defaultValueOf (*parameter), nullptr);
            layout.valueless.push_back (childIndex[(size_t) index]);
        }
    }

    return layout;
}
} // namespace

QuorlAudioProcessor::QuorlAudioProcessor() : parameters (*this, nullptr)
{
    engine = &engineStorage;
    reverbStartUp (&engine);
    reverbAttach (&engine);

    for (const auto& spec : parameterTable)
        parameters.createAndAddParameter (createParameter (spec));

    // The tree holds every value from the start, as the value-tree state would write it on the
    // assignment: a child without a value would make the timer's first write set its parameter
    // back to the value the timer had read, undoing a change that a host thread made meanwhile.
    // The chunk leaves the values out until the timer's first tick (see StateSnapshot).
    juce::ValueTree tree ("Quorl");
    for (const auto& spec : parameterTable)
    {
        const auto value = defaultValueOf (*parameters.getParameter (spec.id));
        const juce::ValueTree child (paramType, { { idProperty, juce::String (spec.id) }, { valueProperty, value } });
        tree.appendChild (child, nullptr);
    }
    parameters.state = tree;

    // Mark every parameter as changed, as the state format has the first tick write them all: the
    // timer then comes again after 20 ms, not 120. The values are in place, so the tick rewrites
    // only those that a host changed meanwhile, without setting them again. The listener is not
    // registered yet, so it hears nothing of this.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());

    for (const auto& spec : parameterTable)
        parameters.addParameterListener (spec.id, &paramListener);

    savedState.follow (parameters.state);
}

QuorlAudioProcessor::~QuorlAudioProcessor() = default;

const juce::String QuorlAudioProcessor::getName() const
{
    return "Quorlhall";
}

void QuorlAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    juce::ignoreUnused (maximumBlockSize);

    // The framework does not hold the callback lock here; holding it keeps preparation apart from
    // processing. Changes made before the switch-on go in first.
    const juce::ScopedLock sl (getCallbackLock());
    applyPendingParameterChanges();
    reverbPrepare (&engine, sampleRate);
    suspendProcessing (false);
}

void QuorlAudioProcessor::releaseResources()
{
    // Switched off, the framework's VST client has freed its channel table, which a process call
    // before the next switch-on would read; suspended, the client clears the outputs instead.
    suspendProcessing (true);
}

void QuorlAudioProcessor::applyPendingParameterChanges() noexcept
{
    parameterChanges.drain ([this] (int index, float value)
                            { reverbSetParameter (&engine, index, static_cast<double> (value)); });
}

void QuorlAudioProcessor::processSlice (double* left, double* right, int numSamples)
{
    auto inSize = static_cast<int32_t> (numSamples);
    int32_t outLeftSize = 0;
    int32_t outRightSize = 0;
    reverbProcessBlock (&engine, static_cast<double> (numSamples), left, &inSize, right, &inSize, left, &outLeftSize,
                        right, &outRightSize);
}

template <typename Sample>
void QuorlAudioProcessor::processSamples (juce::AudioBuffer<Sample>& buffer)
{
    static_assert (std::is_same_v<Sample, float> || std::is_same_v<Sample, double>);
    constexpr bool inPlace = std::is_same_v<Sample, double>;

    if (buffer.getNumChannels() < 2)
        return;

    // A buffer flagged clear is silence, whatever its memory holds.
    const bool silentInput = buffer.hasBeenCleared();
    Sample* const channels[2] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };
    double* const scratch[2] = { scratchLeft.data(), scratchRight.data() };
    const auto numSamples = buffer.getNumSamples();

    // One engine call for up to 4096 samples (also for none), consecutive 4096-sample calls for more.
    int offset = 0;
    do
    {
        const auto length = juce::jmin (kMaxBlockSamples, numSamples - offset);
        double* slice[2];

        // The conversions run in the caller's floating-point mode, only the engine call flushes
        // denormals: widening a denormal float under denormals-are-zero would read it as 0, and
        // narrowing under flush-to-zero would drop a denormal result.
        for (int c = 0; c < 2; ++c)
        {
            auto* samples = channels[c] + offset;

            if constexpr (inPlace)
            {
                slice[c] = samples;

                if (silentInput)
                    std::fill (samples, samples + length, 0.0);
            }
            else
            {
                slice[c] = scratch[c];

                for (int i = 0; i < length; ++i)
                    slice[c][i] = silentInput ? 0.0 : static_cast<double> (samples[i]);
            }
        }

        {
            const juce::ScopedNoDenormals noDenormals;
            applyPendingParameterChanges();
            processSlice (slice[0], slice[1], length);
        }

        if constexpr (! inPlace)
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < length; ++i)
                    channels[c][offset + i] = static_cast<float> (slice[c][i]);

        offset += length;
    } while (offset < numSamples);
}

void QuorlAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processSamples (buffer);
}

void QuorlAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processSamples (buffer);
}

bool QuorlAudioProcessor::supportsDoublePrecisionProcessing() const
{
    return true;
}

double QuorlAudioProcessor::getTailLengthSeconds() const
{
    // The host reads no tail: the VST client reports (int) (tail x rate), which is 0 for this
    // value at every rate below 4e307 Hz. Not 0 itself, though: for exactly 0 the client raises
    // the "no sound in stop" flag, which lets a host stop calling the plug-in and cut the reverb's
    // tail. The smallest normal double, not a denormal, so that it stays non-zero where denormals
    // are read as zero.
    return std::numeric_limits<double>::min();
}

bool QuorlAudioProcessor::acceptsMidi() const
{
    return false;
}

bool QuorlAudioProcessor::producesMidi() const
{
    return false;
}

bool QuorlAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Processing reads and writes two channels: stereo in, stereo out, nothing else. This is also
    // what makes the VST client announce two inputs and two outputs.
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* QuorlAudioProcessor::createEditor()
{
    return new QuorlAudioProcessorEditor (*this, parameters);
}

bool QuorlAudioProcessor::hasEditor() const
{
    return true;
}

int QuorlAudioProcessor::getNumPrograms()
{
    return 1;
}

int QuorlAudioProcessor::getCurrentProgram()
{
    return 0;
}

void QuorlAudioProcessor::setCurrentProgram (int index)
{
    juce::ignoreUnused (index);
}

const juce::String QuorlAudioProcessor::getProgramName (int index)
{
    juce::ignoreUnused (index);
    return {};
}

void QuorlAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    juce::ignoreUnused (index, newName);
}

void QuorlAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The tree as the timer last left it: values changed since its last tick are not in it yet.
    savedState.copyTo (destData);
}

void QuorlAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateChunk (data, sizeInBytes);
    if (xml == nullptr)
        return;

    const juce::ScopedLock sl (restoreLock);

    if (! xml->getTagName().equalsIgnoreCase (savedState.getType()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    std::array<int, numParameters> childIndex {};
    savedState.expectRestore (linkParameterChildren (tree, parameters, childIndex));

    std::array<float, numParameters> before {};
    for (int i = 0; i < numParameters; ++i)
        before[(size_t) i] = parameters.getRawParameterValue (parameterTable[(size_t) i].id)->load();

    // Under the value-tree state's own lock, which its timer holds while it writes; the framework
    // then sets each parameter whose value differs, and the listener queues it for the engine.
    parameters.replaceState (tree);

    std::vector<int> changedChildren;
    for (int i = 0; i < numParameters; ++i)
        if (parameters.getRawParameterValue (parameterTable[(size_t) i].id)->load() != before[(size_t) i])
            changedChildren.push_back (childIndex[(size_t) i]);

    savedState.restored (changedChildren);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuorlAudioProcessor();
}
