/*
 * Checks what a host can ask of a new processor: engine defaults, program and capability answers,
 * tail, bus layouts and the editor. The tests build their own processors with makeProcessor, so
 * none depends on what another left behind. A value set through a parameter is looked for in the
 * engine after applyPendingChanges has run an empty block.
 */
#include "ProcessorTestUtils.h"

#include "engine/Reverb.h"

#include <gtest/gtest.h>

#include <limits>

TEST (QuorlAudioProcessor, StartsWithTheEngineDefaultsAndAStateTreeOfTypeQuorl)
{
    auto processor = makeProcessor();
    const auto& engine = processor->getEngineState();

    EXPECT_TRUE (engine.initialised);
    EXPECT_EQ (engine.t60, 2.0);
    EXPECT_EQ (engine.tPreMs, 25.0);
    EXPECT_EQ (engine.lpfHz, 6000.0);
    EXPECT_EQ (engine.mixPct, 100.0);
    EXPECT_FALSE (engine.bypass);
    EXPECT_EQ (processor->getValueTreeState().state.getType().toString(), "Quorl");
}

TEST (QuorlAudioProcessor, TwoInstancesShareNothing)
{
    auto first = makeProcessor();
    auto second = makeProcessor();

    // Parameter 0 is t60. Both processors then run a block, so a change kept in shared storage
    // would show up as 3.0 in the second engine too.
    setParameterValue (*first, 0, 3.0f);
    applyPendingChanges (*first);
    applyPendingChanges (*second);

    EXPECT_NE (&first->getEngineState(), &second->getEngineState());
    EXPECT_EQ (first->getEngineState().t60, 3.0);
    EXPECT_EQ (second->getEngineState().t60, 2.0);
    EXPECT_EQ (parameterValue (*second, 0), 2.0f);
}

TEST (QuorlAudioProcessor, AnswersIdentityProgramAndCapabilityQuestions)
{
    auto processor = makeProcessor();

    EXPECT_EQ (processor->getName(), "Quorlhall");
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "");
    EXPECT_EQ (processor->getProgramName (7), "");

    // The program calls must leave the state as it was, byte for byte. No message loop runs
    // between the two saves, so a timer tick cannot change the chunk meanwhile.
    const auto before = saveState (*processor);
    processor->setCurrentProgram (3);
    processor->changeProgramName (0, "Hall");
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "");
    EXPECT_EQ (saveState (*processor), before);

    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_FALSE (processor->supportsMPE());
    EXPECT_TRUE (processor->supportsDoublePrecisionProcessing());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getLatencySamples(), 0);
    EXPECT_EQ (processor->getBypassParameter(), nullptr);
}

TEST (QuorlAudioProcessor, ReportsATailThatTheHostReadsAsZeroSamples)
{
    // Not 0.0 itself: that would make the VST client raise "no sound in stop" (see the processor).
    auto processor = makeProcessor();
    const auto tail = processor->getTailLengthSeconds();

    EXPECT_GT (tail, 0.0);
    // The product must truncate to 0 at each rate. The last one forces the tail below 1e-300
    // seconds: a tail of 2.2e-308 gives 2.2e-8 samples there, which the cast turns into 0.
    for (const double rate : { 3868.0, 44100.0, 192000.0, 768000.0, 1.0e300 })
        EXPECT_EQ (static_cast<int> (tail * rate), 0) << rate;
}

TEST (QuorlAudioProcessor, AcceptsStereoInAndOutOnly)
{
    using Set = juce::AudioChannelSet;
    auto processor = makeProcessor();

    // Both sides must be stereo: a row with one stereo side and another layout opposite is
    // refused, whichever side differs.
    const struct
    {
        Set in, out;
        bool supported;
    } cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::mono(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::createLCR(), Set::stereo(), false },
        { Set::stereo(), Set::discreteChannels (8), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }

    // The VST client announces the most channels each main bus supports.
    EXPECT_EQ (processor->getBus (true, 0)->getMaxSupportedChannels (64), 2);
    EXPECT_EQ (processor->getBus (false, 0)->getMaxSupportedChannels (64), 2);
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
}

TEST (QuorlAudioProcessor, CreatesItsEditor)
{
    auto processor = makeProcessor();
    // createEditor hands over a raw pointer that the caller must delete. Declared after the
    // processor, the editor is also destroyed before it.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());

    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 560);
    EXPECT_EQ (editor->getHeight(), 725);
    // The first editor is gone before the second is made, so the processor has one at a time.
    editor.reset();

    // And again: the editor may come and go while the processor lives.
    editor.reset (processor->createEditor());
    EXPECT_NE (editor, nullptr);
}
