#include "QuorlAudioProcessor.h"

#include "ParameterTable.h"
#include "QuorlAudioProcessorEditor.h"
#include "StateChunk.h"

#include "engine/Reverb.h"

#include <limits>

namespace
{
// Appends a child "PARAM" with only "id", in table order, for every parameter that no child of
// `tree` names. The value-tree state would append them itself, but in the order of its ID lookup
// table (alphabetical) rather than the parameter table's.
void addMissingParameterChildren (juce::ValueTree& tree)
{
    for (const auto& spec : parameterTable)
    {
        bool found = false;

        for (const auto& child : tree)
            found = found || child.getProperty ("id").toString() == spec.id;

        if (! found)
            tree.appendChild (juce::ValueTree ("PARAM", { { "id", juce::String (spec.id) } }), nullptr);
    }
}
} // namespace

QuorlAudioProcessor::QuorlAudioProcessor() : parameters (*this, nullptr)
{
    engine = &engineStorage;
    reverbStartUp (&engine);
    reverbAttach (&engine);

    for (const auto& spec : parameterTable)
        parameters.createAndAddParameter (createParameter (spec));

    juce::ValueTree tree ("Quorl");
    addMissingParameterChildren (tree);
    parameters.state = tree;

    // On the assignment the value-tree state links each parameter to its child and at once writes
    // every value into it. The values belong in the tree only from the timer's first tick on (a
    // chunk saved before it holds the ids alone): take them out again and mark every parameter as
    // changed, so that the first tick writes them all. The listener is not registered yet, so it
    // hears nothing of this.
    for (auto child : parameters.state)
        child.removeProperty ("value", nullptr);

    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());

    for (const auto& spec : parameterTable)
        parameters.addParameterListener (spec.id, &paramListener);

    savedState.follow (parameters.state);
    resync = std::make_unique<ParameterResync> (parameters);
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

void QuorlAudioProcessor::processChunk (double* left, double* right, int numSamples)
{
    auto inSize = static_cast<int32_t> (numSamples);
    int32_t outLeftSize = 0;
    int32_t outRightSize = 0;
    reverbProcessBlock (&engine, static_cast<double> (numSamples), left, &inSize, right, &inSize, left, &outLeftSize,
                        right, &outRightSize);
}

void QuorlAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    if (buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const auto numSamples = buffer.getNumSamples();

    // One engine call for up to 4096 samples (also for none), consecutive 4096-sample calls for more.
    int offset = 0;
    do
    {
        const auto length = juce::jmin (kMaxBlockSamples, numSamples - offset);
        applyPendingParameterChanges();
        processChunk (left + offset, right + offset, length);
        offset += length;
    } while (offset < numSamples);
}

void QuorlAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (buffer.getNumChannels() < 2)
        return;

    // A buffer flagged clear is silence, whatever its memory holds.
    const bool silentInput = buffer.hasBeenCleared();
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    const auto numSamples = buffer.getNumSamples();

    int offset = 0;
    do
    {
        const auto length = juce::jmin (kMaxBlockSamples, numSamples - offset);

        // The conversions run in the caller's floating-point mode, only the engine call flushes
        // denormals: widening a denormal float under denormals-are-zero would read it as 0, and
        // narrowing under flush-to-zero would drop a denormal result.
        for (int i = 0; i < length; ++i)
        {
            scratchLeft[(size_t) i] = silentInput ? 0.0 : static_cast<double> (left[offset + i]);
            scratchRight[(size_t) i] = silentInput ? 0.0 : static_cast<double> (right[offset + i]);
        }

        {
            const juce::ScopedNoDenormals noDenormals;
            applyPendingParameterChanges();
            processChunk (scratchLeft.data(), scratchRight.data(), length);
        }

        for (int i = 0; i < length; ++i)
        {
            left[offset + i] = static_cast<float> (scratchLeft[(size_t) i]);
            right[offset + i] = static_cast<float> (scratchRight[(size_t) i]);
        }

        offset += length;
    } while (offset < numSamples);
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

    // Under the value-tree state's own lock, which its timer holds while it writes; the framework
    // then sets each parameter whose value differs, and the listener queues it for the engine.
    auto tree = juce::ValueTree::fromXml (*xml);
    addMissingParameterChildren (tree);
    parameters.replaceState (tree);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuorlAudioProcessor();
}
