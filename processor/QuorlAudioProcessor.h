#pragma once

#include "ParameterQueue.h"
#include "StateSnapshot.h"
#include "onParamChangeListener.h"

#include "engine/ReverbState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The plug-in's audio processor: the reverb engine bound to the framework. One stereo input and
// one stereo output; the twelve parameters of the parameter table; the state as one chunk.
//
// Threads: parameter changes arrive on any thread and are queued; the audio thread applies them
// between engine calls (at most 4096 samples each), so each call runs wholly before or after a
// change. Preparation holds the callback lock, so it never overlaps processing. Saving copies a
// chunk that the tree's writers keep current; restoring replaces the tree under the lock that the
// value-tree state's timer holds while it writes.
class QuorlAudioProcessor : public juce::AudioProcessor
{
public:
    QuorlAudioProcessor();
    ~QuorlAudioProcessor() override;

    const juce::String getName() const override;

    // Any thread (the host's switch-on, or the audio thread before its first block). Allocates.
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;

    // Audio thread, under the callback lock. Channels 0 and 1 in place; others untouched; a buffer
    // of fewer than two channels is left as it is. Never allocates.
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    // Any thread.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }

    // For tests: the engine record. Read it only while no audio is processed.
    const ReverbState& getEngineState() const noexcept { return *engine; }

protected:
    // Audio thread: one engine call on a slice of numSamples (0 to 4096) samples of each channel,
    // in place, after the pending parameter changes have been applied. A seam for tests.
    virtual void processSlice (double* left, double* right, int numSamples);

private:
    // Both processBlock overloads: the block in slices of at most 4096 samples, a float block
    // through the double scratch buffers, a buffer flagged clear read as silence.
    template <typename Sample>
    void processSamples (juce::AudioBuffer<Sample>& buffer);

    // Under the callback lock.
    void applyPendingParameterChanges() noexcept;

    ReverbState* engine = nullptr;
    ReverbState engineStorage {}; // about 6.6 MB, all delay memory inline
    ParameterQueue parameterChanges;
    onParamChangeListener paramListener { parameterChanges };
    juce::AudioProcessorValueTreeState parameters;
    StateSnapshot savedState; // follows parameters.state; declared after it, destroyed before it
    juce::CriticalSection restoreLock;

    // The float overload's conversion to double, one slice at a time.
    std::array<double, kMaxBlockSamples> scratchLeft {};
    std::array<double, kMaxBlockSamples> scratchRight {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorlAudioProcessor)
};
