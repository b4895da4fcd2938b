/*
 * Tests the whole editor on a real processor: its layout, pictures, colours, fonts, parameter
 * links, closing order and tooltip. The `layout` table holds the expected values, and its index is
 * also the index into getWidgets(), with the rocker at 9 and knobs everywhere else. The fixture
 * opens an editor for each test. What a control shows is found by rendering it and matching the
 * pixels with the frames of its filmstrip. Changes made on the test's own thread are visible at
 * once, while those from another thread need the message loop to run first.
 */
#include "FilmstripLookAndFeel.h"
#include "JuceMessageLoop.h"
#include "QuorlAudioProcessor.h"
#include "QuorlAudioProcessorEditor.h"
#include "SliderKnob.h"
#include "TestImages.h"
#include "ToggleRocker.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <thread>

namespace
{
// Finds a parameter by its exact ID. It throws for an unknown one, so a mistyped ID fails the test
// with a clear message instead of dereferencing null. The processor keeps ownership.
juce::RangedAudioParameter& parameterOf (juce::AudioProcessor& processor, const juce::String& id)
{
    // The list holds base-class pointers, and only ranged parameters can convert real units, so
    // others are passed over.
    for (auto* p : processor.getParameters())
        if (auto* withID = dynamic_cast<juce::RangedAudioParameter*> (p); withID != nullptr && withID->paramID == id)
            return *withID;

    throw std::runtime_error ("no parameter " + id.toStdString());
}

// Takes the value in the parameter's own unit, such as seconds or hertz, and normalises it,
// because the host interface works with 0 to 1. Listeners are called on the calling thread.
void setUserValue (juce::AudioProcessor& processor, const juce::String& id, float value)
{
    auto& parameter = parameterOf (processor, id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

// One expected control, with bounds in editor coordinates. For the rocker in row 9 `control` is
// the area of the whole cell, which its two captions and its button divide among themselves.
struct Cell
{
    const char* id;
    const char* name;
    juce::Rectangle<int> control, label;
    bool logarithmic;
    const char* defaultText; // the value box at the parameter's default
    // Frames run from 0 to 100. For "fLpf1", logarithmic from 20 to 20,000 Hz, the position is ln
    // (6000 / 20) / ln (1000) = 0.826, which falls into frame 83 of 101.
    int defaultFrame; // the filmstrip frame shown at the default
};

// In creation order.
const Cell layout[] = {
    { "t60", "Reverb Time", { 10, 70, 100, 150 }, { 10, 250, 100, 15 }, false, "2.000 s", 49 },
    { "tPre", "Early Delay", { 120, 70, 100, 150 }, { 120, 250, 100, 15 }, false, "25.000 ms", 12 },
    { "tLateDel", "Late Delay", { 230, 70, 100, 150 }, { 230, 250, 100, 15 }, false, "50.000 ms", 25 },
    { "fLpf1", "Damping Freq", { 340, 70, 100, 150 }, { 340, 250, 100, 15 }, true, "6000.000 Hz", 83 },
    { "damp", "Damping Amount", { 450, 70, 100, 150 }, { 450, 250, 100, 15 }, false, "0.130 x", 13 },
    { "gDriveIn_gui", "Input Drive", { 10, 295, 100, 150 }, { 10, 475, 100, 15 }, false, "8.000 dB", 70 },
    { "gEarly_dB", "Early Reflections", { 230, 295, 100, 150 }, { 230, 475, 100, 15 }, false, "-10.000 dB", 90 },
    { "gDiff_dB", "Reverb Tail", { 340, 295, 100, 150 }, { 340, 475, 100, 15 }, false, "0.000 dB", 100 },
    { "mix_gui", "Mix", { 450, 295, 100, 150 }, { 450, 475, 100, 15 }, false, "100.000 %", 100 },
    { "bypass", "Master Bypass", { 450, 520, 100, 150 }, { 450, 700, 100, 15 }, false, "", 0 },
    { "modFreq", "Mod freq", { 10, 520, 100, 150 }, { 10, 700, 100, 15 }, true, "4.000 Hz", 80 },
    { "modDepth_gui", "Mod Depth", { 120, 520, 100, 150 }, { 120, 700, 100, 15 }, true, "2.000 %", 58 },
};

struct EditorTest : ::testing::Test
{
    // Declared before the editor and therefore destroyed after it, which is needed because an
    // editor still calls its processor while it is being destroyed.
    QuorlAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditor() };

    QuorlAudioProcessorEditor& quorlEditor() { return dynamic_cast<QuorlAudioProcessorEditor&> (*editor); }

    // Any index but 9. The casts to references throw on a wrong type, so a changed widget order
    // shows up as a failed test.
    SliderKnob& knob (int index) { return dynamic_cast<SliderKnob&> (*quorlEditor().getWidgets()[index]); }
    ToggleRocker& rocker() { return dynamic_cast<ToggleRocker&> (*quorlEditor().getWidgets()[9]); }

    // Relies on the value box being the slider's first child, so the slider must have been given a
    // text box.
    static juce::Label& valueBoxOf (juce::Slider& slider)
    {
        return dynamic_cast<juce::Label&> (*slider.getChildComponent (0));
    }

    // The frame of a filmstrip that a control shows, found by comparing its picture with every frame
    // drawn at its place (x, y) in the control.
    static int frameShown (juce::Component& control, int x, int y, int frameWidth, int frameHeight)
    {
        auto* lookAndFeel = dynamic_cast<FilmstripLookAndFeel*> (&control.getLookAndFeel());

        // -2 stands for a control without a filmstrip, -1 below for a picture that matches no
        // frame, so a failure tells which of the two happened.
        if (lookAndFeel == nullptr)
            return -2;

        const auto image = renderComponent (control);
        const auto& strip = lookAndFeel->getFilmstrip();

        for (int k = 0; k < lookAndFeel->getNumFrames(); ++k)
        {
            bool same = true;

            // Frame k starts at row frameHeight * k of the strip, so knob frame 49 starts at row
            // 4900. Both loops stop at the first different pixel. The comparison is exact and so
            // needs frames drawn unscaled.
            for (int dy = 0; dy < frameHeight && same; ++dy)
                for (int dx = 0; dx < frameWidth && same; ++dx)
                    same = image.getPixelAt (x + dx, y + dy) == strip.getPixelAt (dx, frameHeight * k + dy);

            if (same)
                return k;
        }

        return -1;
    }

    // The value box takes the lowest 20 of the slider's 150 rows, and a frame of 100 centred in
    // the other 130 starts at row 15. The rocker's frame of 40 x 90 is centred in a button of 100
    // x 110, hence 30 and 10.
    int knobFrame (int index) { return frameShown (knob (index).slider, 0, 15, 100, 100); }
    int rockerFrame() { return frameShown (rocker().button, 30, 10, 40, 90); }
};
} // namespace

TEST_F (EditorTest, IsAFixedWindowWithTheTwelveControlsOfTheLayout)
{
    EXPECT_EQ (editor->getWidth(), 560);
    EXPECT_EQ (editor->getHeight(), 725);
    EXPECT_FALSE (editor->isResizable());

    const auto& widgets = quorlEditor().getWidgets();
    // Has to stop the test on failure, because the loops below index the widgets up to 11.
    ASSERT_EQ (widgets.size(), 12);

    for (int i = 0; i < 12; ++i)
    {
        const auto& cell = layout[i];
        auto* widget = widgets[i];
        EXPECT_EQ (widget->label.getText(), cell.name) << cell.id;
        EXPECT_EQ (widget->label.getBounds(), cell.label) << cell.id;
        EXPECT_EQ (widget->label.getJustificationType().getFlags(), (int) juce::Justification::centredTop) << cell.id;
        // The components are direct children of the editor, so their bounds can be compared with
        // the table without conversion.
        EXPECT_EQ (widget->label.getParentComponent(), editor.get()) << cell.id;

        // The rocker has no slider. Its cell of 150 rows is split into 20 for the upper caption,
        // 110 for the button and 20 for the lower caption.
        if (i == 9)
        {
            auto& r = rocker();
            EXPECT_EQ (r.lowerLabel.getBounds(), juce::Rectangle<int> (450, 650, 100, 20));
            EXPECT_EQ (r.lowerLabel.getText(), "In");
            EXPECT_EQ (r.upperLabel.getBounds(), juce::Rectangle<int> (450, 520, 100, 20));
            EXPECT_EQ (r.upperLabel.getText(), "Out");
            EXPECT_EQ (r.button.getBounds(), juce::Rectangle<int> (450, 540, 100, 110));
            EXPECT_EQ (r.button.getTooltip(), cell.name);
            EXPECT_NE (r.attachment, nullptr);
            continue;
        }

        auto& k = knob (i);
        EXPECT_EQ (k.slider.getBounds(), cell.control) << cell.id;
        EXPECT_EQ (k.slider.getTooltip(), cell.name) << cell.id;
        EXPECT_EQ (k.slider.logarithmic, cell.logarithmic) << cell.id;
        EXPECT_EQ (k.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag) << cell.id;
        EXPECT_EQ (valueBoxOf (k.slider).getBounds(), juce::Rectangle<int> (12, 130, 75, 20)) << cell.id;
        EXPECT_TRUE (k.slider.isTextBoxEditable()) << cell.id;
        EXPECT_NE (k.attachment, nullptr) << cell.id;
    }

    // Each widget's components in creation order, and the tooltip window, which joined first but
    // stays in front as an always-on-top child; nothing else (no framework badge).
    ASSERT_EQ (editor->getNumChildComponents(), 11 * 2 + 4 + 1);
    // The last of the 27 children is the one in front.
    auto* tooltip = dynamic_cast<juce::TooltipWindow*> (editor->getChildComponent (26));
    ASSERT_NE (tooltip, nullptr);
    EXPECT_EQ (tooltip->getName(), "tooltip");
    EXPECT_FALSE (tooltip->isVisible());
    EXPECT_TRUE (tooltip->isAlwaysOnTop());

    // Runs through the children across all widgets. A knob takes two places and the rocker four:
    // knobs 0 to 8 fill 0 to 17, the rocker 18 to 21 and the last two knobs 22 to 25, which leaves
    // 26 for the tooltip window.
    int child = 0;
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (editor->getChildComponent (child++), &widgets[i]->label) << layout[i].id;

        if (i == 9)
        {
            EXPECT_EQ (editor->getChildComponent (child++), &rocker().lowerLabel);
            EXPECT_EQ (editor->getChildComponent (child++), &rocker().upperLabel);
            EXPECT_EQ (editor->getChildComponent (child++), &rocker().button);
        }
        else
        {
            EXPECT_EQ (editor->getChildComponent (child++), &knob (i).slider) << layout[i].id;
        }
    }
}

TEST_F (EditorTest, ShowsTheParameterValuesAndTheirFrames)
{
    for (int i = 0; i < 12; ++i)
    {
        if (i == 9)
        {
            // Bypass is off by default, which is the upper one of the strip's two frames.
            EXPECT_FALSE (rocker().button.getToggleState());
            EXPECT_EQ (rockerFrame(), 0);
            continue;
        }

        EXPECT_EQ (valueBoxOf (knob (i).slider).getText(), layout[i].defaultText) << layout[i].id;
        EXPECT_EQ (knobFrame (i), layout[i].defaultFrame) << layout[i].id;
    }

    // The ends of the ranges show the first and the last frame.
    setUserValue (processor, "fLpf1", 20.0f);
    setUserValue (processor, "modDepth_gui", 100.0f);
    EXPECT_EQ (knobFrame (3), 0);
    EXPECT_EQ (knobFrame (11), 100);
    EXPECT_EQ (valueBoxOf (knob (11).slider).getText(), "100.000 %");
}

TEST_F (EditorTest, UncoveredPixelsAreExactlyTheBackgroundGrey)
{
    const auto image = renderComponent (*editor);
    const juce::Colour background (0xffefefef);
    // 0.9375 * 255 is 239.06, which rounds to 239 or 0xef.
    EXPECT_EQ (juce::Colour::fromFloatRGBA (0.9375f, 0.9375f, 0.9375f, 1.0f), background);

    // Hidden children are left out because they paint nothing. A visible child counts with its
    // whole rectangle, even where it lets the background through.
    juce::RectangleList<int> covered;
    for (auto* child : editor->getChildren())
        if (child->isVisible())
            covered.add (child->getBounds());

    int uncovered = 0;
    for (int y = 0; y < 725; ++y)
    {
        for (int x = 0; x < 560; ++x)
        {
            if (! covered.containsPoint ({ x, y }))
            {
                ++uncovered;
                // Stops at the first wrong pixel; otherwise a wrong colour would report tens of
                // thousands of failures.
                ASSERT_EQ (image.getPixelAt (x, y).getARGB(), background.getARGB()) << x << ", " << y;
            }
        }
    }

    // The top band, the empty cells and the margins at least.
    EXPECT_GT (uncovered, 560 * 70 + 100 * 150 * 3);
    // Named areas, so that the test cannot pass merely because children cover too much: the top
    // band, the empty cell in the second row, and the two empty cells of the third row with the
    // gap of 10 between them.
    EXPECT_TRUE (allPixelsAre (image, { 0, 0, 560, 70 }, background));
    EXPECT_TRUE (allPixelsAre (image, { 120, 295, 100, 150 }, background));
    EXPECT_TRUE (allPixelsAre (image, { 230, 520, 210, 150 }, background));
}

TEST_F (EditorTest, TextUsesTheDefaultTypefaceWhileTheLookAndFeelsHoldTheEmbeddedOne)
{
    auto& filmstrip = dynamic_cast<FilmstripLookAndFeel&> (knob (0).slider.getLookAndFeel());
    auto embedded = filmstrip.getTypefaceForFont (juce::Font());
    ASSERT_NE (embedded, nullptr);
    EXPECT_EQ (embedded->getName(), "Noto Sans");

    auto& rockerLookAndFeel = dynamic_cast<FilmstripLookAndFeel&> (rocker().button.getLookAndFeel());
    // Knobs and rocker have separate look-and-feels, as their strips differ, but both hand out the
    // same typeface object.
    EXPECT_NE (&rockerLookAndFeel, &filmstrip);
    EXPECT_EQ (rockerLookAndFeel.getTypefaceForFont (juce::Font()).get(), embedded.get());

    // The framework resolves every font through its default look-and-feel, which the editor leaves alone.
    auto& defaultLookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_EQ (dynamic_cast<FilmstripLookAndFeel*> (&defaultLookAndFeel), nullptr);
    EXPECT_EQ (dynamic_cast<TesselLookAndFeel*> (&defaultLookAndFeel), nullptr);

    // Compares typeface objects, not names. A label's font finds its typeface without asking the
    // component's own look-and-feel, so even the value box inside a filmstrip knob does not get
    // the embedded one.
    for (auto* label : { &knob (0).label, &valueBoxOf (knob (0).slider), &rocker().lowerLabel })
        EXPECT_NE (label->getFont().getTypefacePtr().get(), embedded.get()) << label->getText();
}

TEST_F (EditorTest, ParameterChangesFromTheHostShowInTheKnobs)
{
    // Set on the test's own thread, so the knob has already followed when the next line reads it.
    setUserValue (processor, "t60", 4.0f);
    EXPECT_EQ (valueBoxOf (knob (0).slider).getText(), "4.000 s");
    EXPECT_EQ (knobFrame (0), 100);

    // From another thread: applied on the message thread.
    std::thread host (
        [this]
        {
            setUserValue (processor, "tPre", 100.0f);
            setUserValue (processor, "bypass", 1.0f);
        });
    // Joined before waiting, so both values are set and the thread no longer uses the fixture when
    // the messages are run.
    host.join();

    // Waits for both controls, since their updates are delivered separately and one may arrive
    // before the other.
    EXPECT_TRUE (runMessagesUntil (
        [this] { return valueBoxOf (knob (1).slider).getText() == "100.000 ms" && rocker().button.getToggleState(); },
        5000));
    EXPECT_EQ (knobFrame (1), 50);
    EXPECT_EQ (rockerFrame(), 1);
}

TEST_F (EditorTest, UserChangesReachTheParameters)
{
    // Half of the knob's travel on a logarithmic scale is the geometric mean, sqrt (20 * 20000) =
    // 632.456. The synchronous notification makes the attachment write the parameter before the
    // next line reads it.
    knob (3).slider.setValue (knob (3).slider.proportionOfLengthToValue (0.5), juce::sendNotificationSync);
    EXPECT_NEAR (parameterOf (processor, "fLpf1").convertFrom0to1 (parameterOf (processor, "fLpf1").getValue()),
                 632.456, 1.0e-2); // single-precision parameter storage

    rocker().button.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (parameterOf (processor, "bypass").getValue(), 1.0f);
}

TEST_F (EditorTest, ReopeningShowsTheCurrentValues)
{
    setUserValue (processor, "mix_gui", 25.0f);
    setUserValue (processor, "bypass", 1.0f);
    // Closed in a step of its own. Passing a new editor straight to reset() would build it while
    // the old one was still open.
    editor.reset();

    editor.reset (processor.createEditor());
    EXPECT_EQ (valueBoxOf (knob (8).slider).getText(), "25.000 %");
    EXPECT_EQ (knobFrame (8), 25);
    EXPECT_TRUE (rocker().button.getToggleState());
    EXPECT_EQ (rockerFrame(), 1);
}

TEST_F (EditorTest, ClosingDeletesTheWidgetsLastFirstWhileTheirLookAndFeelsLive)
{
    // Notes each control as it is deleted. The callback comes from the Component destructor, when
    // the slider or button part is already gone, so controls are recognised by their address and
    // not by a cast.
    struct Watcher : juce::ComponentListener
    {
        std::vector<juce::String> deleted;
        std::vector<juce::String> withoutFilmstrip;
        std::map<juce::Component*, juce::String> ids;

        void componentBeingDeleted (juce::Component& c) override
        {
            deleted.push_back (ids[&c]);

            // A component holds its look-and-feel by weak reference. Had the filmstrip one been
            // destroyed first, this call would return an inherited or the default one, and the
            // cast would give null.
            if (dynamic_cast<FilmstripLookAndFeel*> (&c.getLookAndFeel()) == nullptr)
                withoutFilmstrip.push_back (ids[&c]);
        }
    } watcher;

    for (int i = 0; i < 12; ++i)
    {
        // The cast gives both branches a common type, as a button and a slider share only base
        // classes.
        juce::Component& control = i == 9 ? static_cast<juce::Component&> (rocker().button) : knob (i).slider;
        watcher.ids[&control] = layout[i].id;
        control.addComponentListener (&watcher);
    }

    // Closes the editor while the watcher still exists; the fixture would do so only after the
    // test body, when the local watcher is gone.
    editor.reset();

    const std::vector<juce::String> expected { "modDepth_gui", "modFreq", "bypass", "mix_gui",  "gDiff_dB", "gEarly_dB",
                                               "gDriveIn_gui", "damp",    "fLpf1",  "tLateDel", "tPre",     "t60" };
    EXPECT_EQ (watcher.deleted, expected);
    EXPECT_TRUE (watcher.withoutFilmstrip.empty());
}

TEST_F (EditorTest, TooltipAppearsAfterTheMouseRestsOverAKnob)
{
    // Moves the window away from the screen's corner before it is shown.
    editor->setTopLeftPosition (100, 100);
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_TRUE (runMessagesUntil ([this] { return editor->isShowing() && editor->getPeer() != nullptr; }, 5000));
    // Tips show only while one of the process's windows has the focus.
    editor->toFront (true);
    ASSERT_TRUE (runMessagesUntil ([] { return juce::Process::isForegroundProcess(); }, 5000));

    auto* tooltip = dynamic_cast<juce::TooltipWindow*> (editor->getChildComponent (26));
    ASSERT_NE (tooltip, nullptr);

    // Move the pointer there, and tell the window about it as the X server would.
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    // That is (50, 40) in the slider, which starts at (10, 70), and so well inside the frame drawn
    // from row 15 to 114.
    const juce::Point<int> over { 60, 110 }; // inside the "t60" knob's rotary area
    mouse.setScreenPosition (editor->localPointToGlobal (over).toFloat());
    // The editor is itself the desktop window here, so its own coordinates serve as the window's.
    editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, over.toFloat(), {},
                                         juce::MouseInputSource::defaultPressure,
                                         juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    // Taken after the event, so the time measured below does not include the work of delivering
    // it.
    const auto rested = juce::Time::getMillisecondCounter();

    ASSERT_EQ (mouse.getComponentUnderMouse(), &knob (0).slider);
    EXPECT_EQ (tooltip->getTipFor (knob (0).slider), "Reverb Time");
    // Asks for the rocker's tip directly, which does not depend on where the pointer is.
    EXPECT_EQ (tooltip->getTipFor (rocker().button), "Master Bypass");

    // Not before 700 ms of rest (less a tick of the approximate clock); the upper bound is the
    // machine's business, so it only has to come eventually.
    EXPECT_TRUE (runMessagesUntil ([&] { return tooltip->isVisible(); }, 10000));
    // 650 is the delay of 700 less 50 for the coarse clock.
    EXPECT_GE (juce::Time::getMillisecondCounter() - rested, 650u);

    editor->removeFromDesktop();
}
