#pragma once

#include "QuorlAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A processor on the heap (it holds the engine's several megabytes), buses enabled as the VST
// client enables them.
std::unique_ptr<QuorlAudioProcessor> makeProcessor();

// Runs the message loop of this thread (the message thread) for about `milliseconds`, so that
// timers fire: the value-tree state's first tick comes 100 ms after construction.
void pumpMessages (int milliseconds);

// Runs the message loop until `done` gives true, for at most `timeoutMs`; returns the last answer.
// Timers run late on a busy machine: wait for what a tick does, not for the time it should take.
bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs = 20000);

// Runs the message loop until the saved chunk holds every parameter's current value.
bool pumpUntilTheChunkHoldsEveryValue (QuorlAudioProcessor& processor);

std::string saveState (QuorlAudioProcessor& processor);
void restoreState (QuorlAudioProcessor& processor, const std::string& chunk);

// A chunk around `xml`: magic, length (L = xml size unless given), text, terminating zero.
std::string makeChunk (const std::string& xml);
std::string makeChunk (const std::string& xml, juce::int32 lengthField, bool terminate);

// The XML text of a chunk, without its envelope.
std::string chunkText (const std::string& chunk);

// A parameter's value in user units, and setting it the way the host does (on the 0..1 scale).
float parameterValue (QuorlAudioProcessor& processor, int index);
void setParameterValue (QuorlAudioProcessor& processor, int index, float userValue);

// Processes a block of 0 samples: applies the pending parameter changes and nothing else.
void applyPendingChanges (QuorlAudioProcessor& processor);

// Counts the value-tree state's listener calls for all twelve IDs.
class CountingListener : public juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit CountingListener (juce::AudioProcessorValueTreeState& state);
    ~CountingListener() override;

    void parameterChanged (const juce::String&, float) override { ++calls; }

    std::atomic<int> calls { 0 };

private:
    juce::AudioProcessorValueTreeState& state;
};

// Records the size of every engine call and the engine's reverb time at that call.
class RecordingProcessor : public QuorlAudioProcessor
{
public:
    std::vector<int> sliceSizes;
    std::vector<double> t60AtSlice;

protected:
    void processSlice (double* left, double* right, int numSamples) override
    {
        sliceSizes.push_back (numSamples);
        t60AtSlice.push_back (getEngineState().t60);
        QuorlAudioProcessor::processSlice (left, right, numSamples);
    }
};
