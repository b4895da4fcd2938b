/*
 * Builds processors for the tests, drives them the way a host would and wraps XML in the envelope
 * of a saved state. State travels through saveState and restoreState as a byte string, so a test
 * can compare, cut or forge it. The parameter helpers take an index into parameterTable and must
 * stay within it. A new value reaches the engine with applyPendingChanges, but reaches the chunk
 * by a timer, for which the message loop has to run.
 */
#include "ProcessorTestUtils.h"

#include "JuceMessageLoop.h"

#include "ParameterTable.h"
#include "StateChunk.h"

#include <cstring>

std::unique_ptr<QuorlAudioProcessor> makeProcessor()
{
    auto processor = std::make_unique<QuorlAudioProcessor>();
    processor->enableAllBuses();
    return processor;
}

void pumpMessages (int milliseconds)
{
    runMessagesFor (milliseconds);
}

bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    return runMessagesUntil (done, timeoutMs);
}

bool pumpUntilTheChunkHoldsEveryValue (QuorlAudioProcessor& processor)
{
    return pumpMessagesUntil (
        [&processor]
        {
            const auto chunk = saveState (processor);
            const auto xml = readStateChunk (chunk.data(), (int) chunk.size());

            if (xml == nullptr)
                return false;

            for (int i = 0; i < numParameters; ++i)
            {
                const auto* child = xml->getChildByAttribute ("id", parameterTable[(size_t) i].id);

                // The text is narrowed to float before the comparison, because the chunk holds a
                // widened float: 0.12999999523162841797 gives 0.13f again.
                if (child == nullptr || ! child->hasAttribute ("value")
                    || (float) child->getDoubleAttribute ("value") != parameterValue (processor, i))
                    return false;
            }

            return true;
        });
}

std::string saveState (QuorlAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    // An empty block may have no data pointer, and a string must not be built from null.
    if (block.getSize() == 0)
        return {};

    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

void restoreState (QuorlAudioProcessor& processor, const std::string& chunk)
{
    processor.setStateInformation (chunk.data(), static_cast<int> (chunk.size()));
}

std::string makeChunk (const std::string& xml, juce::int32 lengthField, bool terminate)
{
    std::string chunk ("VC2!", 4);
    // Unsigned, so that the shifts work on plain bits for a negative length too. 268 (0x10c)
    // becomes the bytes 0c 01 00 00, lowest first.
    const auto length = static_cast<juce::uint32> (lengthField);

    for (int shift = 0; shift < 32; shift += 8)
        chunk.push_back (static_cast<char> ((length >> shift) & 0xff));

    chunk += xml;

    if (terminate)
        chunk.push_back ('\0');

    return chunk;
}

std::string makeChunk (const std::string& xml)
{
    return makeChunk (xml, static_cast<juce::int32> (xml.size()), true);
}

// Drops the eight header bytes and the last byte, whatever that is, so the chunk must end in its
// zero. With 8 bytes, size minus 9 would wrap round to a huge count.
std::string chunkText (const std::string& chunk)
{
    return chunk.size() < 9 ? std::string() : chunk.substr (8, chunk.size() - 9);
}

float parameterValue (QuorlAudioProcessor& processor, int index)
{
    auto& state = processor.getValueTreeState();
    auto* parameter = state.getParameter (parameterTable[(size_t) index].id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

void setParameterValue (QuorlAudioProcessor& processor, int index, float userValue)
{
    auto* parameter = processor.getValueTreeState().getParameter (parameterTable[(size_t) index].id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (userValue));
}

void applyPendingChanges (QuorlAudioProcessor& processor)
{
    juce::AudioBuffer<double> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
}

CountingListener::CountingListener (juce::AudioProcessorValueTreeState& stateToUse) : state (stateToUse)
{
    for (const auto& spec : parameterTable)
        state.addParameterListener (spec.id, this);
}

// The state is used here once more, so it must outlive the listener: declare the listener after
// the processor.
CountingListener::~CountingListener()
{
    for (const auto& spec : parameterTable)
        state.removeParameterListener (spec.id, this);
}
