/*
 * Builds rockers over a parent component and a parameter state, then checks their layout, their
 * texts and how the switch and its parameter follow each other. The visible state is found by
 * rendering the switch and comparing it with the frames of the filmstrip. Parameter changes go
 * through the value-tree state; clicks and changes from another thread need the message loop to
 * run before they show.
 */
#include "FilmstripLookAndFeel.h"
#include "JuceMessageLoop.h"
#include "TestImages.h"
#include "TestProcessor.h"
#include "ToggleRocker.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <thread>

namespace
{
// Rockers are created inside the test bodies, so they are destroyed before the processor, parent
// and look and feel they are built over.
struct ToggleRockerTest : ::testing::Test
{
    TestProcessor processor { makeTestLayout() };
    juce::Component parent;
    FilmstripLookAndFeel rockerLookAndFeel { QuorlBinaryData::rocker_filmstrip_png,
                                             QuorlBinaryData::rocker_filmstrip_pngSize, 40, 90 };

    ToggleRockerTest() { parent.setSize (600, 800); }

    // The name label's bounds are fixed and separate from `bounds`, which holds the switch and its
    // two state labels. With the default null look and feel the switch takes the parent's, so
    // frameShown needs rockerLookAndFeel passed in.
    std::unique_ptr<ToggleRocker> make (const juce::String& paramID,
                                        juce::Rectangle<int> bounds = { 450, 520, 100, 150 },
                                        juce::StringArray stateLabels = { "In", "Out" },
                                        juce::LookAndFeel* lookAndFeel = nullptr)
    {
        return std::make_unique<ToggleRocker> (parent, processor.parameters, paramID, "above", stateLabels,
                                               juce::Rectangle<int> { 450, 700, 100, 15 }, bounds, lookAndFeel);
    }

    void setBypass (float userValue)
    {
        auto* parameter = processor.parameters.getParameter ("bypass");
        // The setter takes a normalised value, so the user value is converted first.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (userValue));
    }

    // Which rocker frame the switch shows: the switch's picture compared with both frames.
    int frameShown (ToggleRocker& rocker)
    {
        const auto image = renderComponent (rocker.button);
        const auto& strip = rockerLookAndFeel.getFilmstrip();
        // The frame is centred in the switch: 100 x 110 gives left 30 and top 10.
        const int left = (rocker.button.getWidth() - 40) / 2;
        const int top = (rocker.button.getHeight() - 90) / 2;

        // Frames are stacked vertically, so frame k starts at row 90 * k. Each comparison stops at
        // its first differing pixel.
        for (int k = 0; k < 2; ++k)
        {
            bool same = true;

            for (int y = 0; y < 90 && same; ++y)
                for (int x = 0; x < 40 && same; ++x)
                    same = image.getPixelAt (left + x, top + y) == strip.getPixelAt (x, 90 * k + y);

            if (same)
                return k;
        }

        // Neither frame matches exactly, so a dimmed, tinted or shifted picture fails too.
        return -1;
    }
};
} // namespace

TEST_F (ToggleRockerTest, LaysOutStateLabelsAroundTheSwitch)
{
    auto rocker = make ("bypass", { 450, 520, 100, 150 }, { "In", "Out" }, &rockerLookAndFeel);

    EXPECT_EQ (rocker->label.getText(), "Master Bypass");
    EXPECT_EQ (rocker->label.getBounds(), juce::Rectangle<int> (450, 700, 100, 15));
    // The bounds run from y 520 to 670. Each state label takes 20 rows, the upper from the top and
    // the lower from the bottom, which leaves 540 to 650 for the switch.
    EXPECT_EQ (rocker->lowerLabel.getBounds(), juce::Rectangle<int> (450, 650, 100, 20));
    EXPECT_EQ (rocker->lowerLabel.getText(), "In");
    EXPECT_EQ (rocker->upperLabel.getBounds(), juce::Rectangle<int> (450, 520, 100, 20));
    EXPECT_EQ (rocker->upperLabel.getText(), "Out");
    EXPECT_EQ (rocker->button.getBounds(), juce::Rectangle<int> (450, 540, 100, 110));

    for (auto* stateLabel : { &rocker->lowerLabel, &rocker->upperLabel })
    {
        EXPECT_EQ (stateLabel->getJustificationType().getFlags(), (int) juce::Justification::centred);
        EXPECT_EQ (stateLabel->findColour (juce::Label::textColourId), juce::Colour (0xff000000));
        // Only the switch gets the look and feel passed in; the state labels keep the parent's.
        EXPECT_EQ (&stateLabel->getLookAndFeel(), &parent.getLookAndFeel());
    }

    EXPECT_EQ (rocker->button.getButtonText(), "Master Bypass");
    EXPECT_EQ (rocker->button.getTooltip(), "Master Bypass");
    EXPECT_EQ (&rocker->button.getLookAndFeel(), &rockerLookAndFeel);

    // Children in order: name label, lower, upper, switch.
    ASSERT_EQ (parent.getNumChildComponents(), 4);
    EXPECT_EQ (parent.getChildComponent (0), &rocker->label);
    EXPECT_EQ (parent.getChildComponent (1), &rocker->lowerLabel);
    EXPECT_EQ (parent.getChildComponent (2), &rocker->upperLabel);
    EXPECT_EQ (parent.getChildComponent (3), &rocker->button);

    // The 40 x 90 frame at (30, 10) of the switch: (480, 550) in the parent.
    const auto image = renderComponent (rocker->button);
    // The four margins around the frame must stay empty, which also shows that the button's text
    // is not drawn there.
    EXPECT_EQ (countDrawnPixels (image, { 0, 0, 30, 110 }), 0);
    EXPECT_EQ (countDrawnPixels (image, { 70, 0, 30, 110 }), 0);
    EXPECT_EQ (countDrawnPixels (image, { 30, 0, 40, 10 }), 0);
    EXPECT_EQ (countDrawnPixels (image, { 30, 100, 40, 10 }), 0);
    EXPECT_GT (countDrawnPixels (image, { 30, 10, 40, 90 }), 0);
}

TEST_F (ToggleRockerTest, ShortBoundsGiveTheLowerLabelPriority)
{
    struct Case
    {
        int height;
        juce::Rectangle<int> lower, upper, button;
    };

    // The lower label takes up to 20 rows from the bottom first, the upper label up to 20 of what
    // is left, and the switch the rest. Height 30 gives 20, 10 and 0; height 15 gives 15, 0 and 0;
    // height 40 just fits both labels and leaves the switch nothing.
    const Case cases[] = {
        { 30, { 0, 10, 50, 20 }, { 0, 0, 50, 10 }, { 0, 10, 50, 0 } },
        { 15, { 0, 0, 50, 15 }, { 0, 0, 50, 0 }, { 0, 0, 50, 0 } },
        { 40, { 0, 20, 50, 20 }, { 0, 0, 50, 20 }, { 0, 20, 50, 0 } },
        { 0, { 0, 0, 50, 0 }, { 0, 0, 50, 0 }, { 0, 0, 50, 0 } },
    };

    for (const auto& c : cases)
    {
        auto rocker = make ("bypass", { 0, 0, 50, c.height });
        EXPECT_EQ (rocker->lowerLabel.getBounds(), c.lower) << c.height;
        EXPECT_EQ (rocker->upperLabel.getBounds(), c.upper) << c.height;
        EXPECT_EQ (rocker->button.getBounds(), c.button) << c.height;
    }
}

TEST_F (ToggleRockerTest, StateLabelsTakeTheFirstTwoEntries)
{
    struct Case
    {
        juce::StringArray labels;
        const char* lower;
        const char* upper;
    };

    // Missing entries give empty labels and a third entry is ignored.
    const Case cases[] = {
        { { "In", "Out" }, "In", "Out" },
        { { "Only" }, "Only", "" },
        { {}, "", "" },
        { { "a", "b", "c" }, "a", "b" },
    };

    for (const auto& c : cases)
    {
        auto rocker = make ("bypass", { 450, 520, 100, 150 }, c.labels);
        EXPECT_EQ (rocker->lowerLabel.getText(), c.lower);
        EXPECT_EQ (rocker->upperLabel.getText(), c.upper);
    }
}

TEST_F (ToggleRockerTest, StartsFromTheRawValueWithOnFromHalf)
{
    auto* half = processor.parameters.getParameter ("half");

    struct Case
    {
        const char* id;
        float value;
        bool on;
    };

    // 0.5 is the lowest value that counts as on; 0.49 is still off.
    const Case cases[] = {
        { "half", 0.5f, true },    { "half", 0.49f, false }, { "half", 1.0f, true },
        { "bypass", 0.0f, false }, { "bypass", 1.0f, true },
    };

    for (const auto& c : cases)
    {
        auto* parameter = processor.parameters.getParameter (c.id);
        // Set before the rocker exists, so the checks cover the state it picks up when built, not
        // its response to a later change.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (c.value));
        auto rocker = make (c.id, { 450, 520, 100, 150 }, { "In", "Out" }, &rockerLookAndFeel);
        EXPECT_EQ (rocker->button.getToggleState(), c.on) << c.id << " " << c.value;
        EXPECT_EQ (frameShown (*rocker), c.on ? 1 : 0) << c.id << " " << c.value;
    }

    juce::ignoreUnused (half);
}

TEST_F (ToggleRockerTest, ClicksAndParameterChangesKeepSwitchAndParameterInStep)
{
    auto rocker = make ("bypass", { 450, 520, 100, 150 }, { "In", "Out" }, &rockerLookAndFeel);
    auto* raw = processor.parameters.getRawParameterValue ("bypass");

    EXPECT_EQ (frameShown (*rocker), 0);
    // A click is delivered as a message.
    rocker->button.triggerClick();
    // The toggle state stays unchanged until the message loop handles the click, so the checks
    // must wait for it.
    runMessagesUntil ([&] { return rocker->button.getToggleState(); }, 5000);
    EXPECT_TRUE (rocker->button.getToggleState());
    EXPECT_EQ (raw->load(), 1.0f);
    EXPECT_EQ (frameShown (*rocker), 1);

    // No messages are run before the next check: a change made on the message thread has to reach
    // the switch within the call itself.
    setBypass (0.0f);
    EXPECT_FALSE (rocker->button.getToggleState());
    EXPECT_EQ (frameShown (*rocker), 0);

    // Hovering or pressing changes nothing in the picture.
    rocker->button.setState (juce::Button::buttonOver);
    EXPECT_EQ (frameShown (*rocker), 0);
    rocker->button.setState (juce::Button::buttonDown);
    EXPECT_EQ (frameShown (*rocker), 0);
}

TEST_F (ToggleRockerTest, ParameterChangeFromAnotherThreadReachesTheSwitch)
{
    auto rocker = make ("bypass", { 450, 520, 100, 150 }, { "In", "Out" }, &rockerLookAndFeel);

    std::thread other ([this] { setBypass (1.0f); });
    // Joining first means the parameter has already changed; what the loop below waits for is only
    // the switch's update. A std::thread must also be joined before it is destroyed.
    other.join();

    // Applied on the message thread, asynchronously.
    EXPECT_TRUE (runMessagesUntil ([&] { return rocker->button.getToggleState(); }, 5000));
}

TEST_F (ToggleRockerTest, NullLookAndFeelShowsTheFrameworkToggleWithItsText)
{
    auto rocker = make ("bypass");
    EXPECT_EQ (&rocker->button.getLookAndFeel(), &parent.getLookAndFeel());

    // The framework's toggle draws a tick box and the name beside it; the rocker draws no text.
    const auto image = renderComponent (rocker->button);
    // Columns from 40 on lie to the right of the tick box, so anything drawn there is the text.
    EXPECT_GT (countDrawnPixels (image, { 40, 0, 60, 110 }), 0);

    auto filmstripRocker = make ("bypass", { 450, 520, 100, 150 }, { "In", "Out" }, &rockerLookAndFeel);
    const auto filmstripImage = renderComponent (filmstripRocker->button);
    // The rocker's frame fills columns 30 to 69, so text beside it would show from column 70 on.
    EXPECT_EQ (countDrawnPixels (filmstripImage, { 70, 0, 30, 110 }), 0);
}

TEST_F (ToggleRockerTest, UnknownIDBuildsAnInertSwitch)
{
    auto* bypass = processor.parameters.getParameter ("bypass");

    // An unknown name, a known one in the wrong case and an empty one: IDs must match exactly, so
    // "Bypass" does not find "bypass".
    for (const char* id : { "nope", "Bypass", "" })
    {
        auto rocker = make (id, { 450, 520, 100, 150 }, { "In", "Out" }, &rockerLookAndFeel);
        EXPECT_EQ (rocker->attachment, nullptr) << id;
        EXPECT_TRUE (rocker->label.getText().isEmpty()) << id;
        EXPECT_TRUE (rocker->button.getButtonText().isEmpty()) << id;
        EXPECT_TRUE (rocker->button.getTooltip().isEmpty()) << id;
        EXPECT_FALSE (rocker->button.getToggleState()) << id;
        EXPECT_FALSE (rocker->button.isEnabled()) << id;
        // The state labels come from the caller, not from the parameter, so they are still filled
        // in.
        EXPECT_EQ (rocker->lowerLabel.getText(), "In") << id;
        // The switch is disabled here, yet it must match the frame exactly, so disabling does not
        // dim the picture.
        EXPECT_EQ (frameShown (*rocker), 0) << id;

        // Toggling from code works on a disabled button and notifies its listeners at once. The
        // real parameter staying at 0 shows that nothing links the two.
        rocker->button.setToggleState (true, juce::sendNotificationSync);
        EXPECT_EQ (bypass->getValue(), 0.0f) << id;
    }
}
