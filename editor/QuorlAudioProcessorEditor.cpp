#include "QuorlAudioProcessorEditor.h"

#include "QuorlAudioProcessor.h"
#include "SliderKnob.h"
#include "ToggleRocker.h"

#include <BinaryData.h>

QuorlAudioProcessorEditor::QuorlAudioProcessorEditor (QuorlAudioProcessor& p,
                                                      juce::AudioProcessorValueTreeState& state)
    : juce::AudioProcessorEditor (p),
      processor (p),
      valueTreeState (state),
      tooltipWindow (this, 700),
      knobLookAndFeel (QuorlBinaryData::knob_filmstrip_png, QuorlBinaryData::knob_filmstrip_pngSize, 100, 100),
      rockerLookAndFeel (QuorlBinaryData::rocker_filmstrip_png, QuorlBinaryData::rocker_filmstrip_pngSize, 40, 90)
{
    juce::ignoreUnused (processor);

    // Held by the three look-and-feels from here on. None of them is the default look-and-feel,
    // which resolves every font, so the embedded face reaches no drawn text.
    juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (
        QuorlBinaryData::NotoSansRegular_ttf, (size_t) QuorlBinaryData::NotoSansRegular_ttfSize);

    panelLookAndFeel.setDefaultSansSerifTypeface (typeface);
    knobLookAndFeel.setDefaultSansSerifTypeface (typeface);
    rockerLookAndFeel.setDefaultSansSerifTypeface (typeface);

    // Reserved up front so that appending a built widget cannot fail and leak it.
    widgets.ensureStorageAllocated (12);

    auto knob = [this] (const char* paramID, bool logarithmic, int x, int y)
    {
        widgets.add (new SliderKnob (*this, valueTreeState, paramID, "above", "rotaryknob", "editbelow", logarithmic,
                                     { x, y + 180, 100, 15 }, { x, y, 100, 150 }, &knobLookAndFeel));
    };

    // Columns at x = 10, 120, 230, 340, 450; rows at y = 70, 295, 520; labels 180 below the control.
    knob ("t60", false, 10, 70);
    knob ("tPre", false, 120, 70);
    knob ("tLateDel", false, 230, 70);
    knob ("fLpf1", true, 340, 70);
    knob ("damp", false, 450, 70);
    knob ("gDriveIn_gui", false, 10, 295);
    knob ("gEarly_dB", false, 230, 295);
    knob ("gDiff_dB", false, 340, 295);
    knob ("mix_gui", false, 450, 295);

    widgets.add (new ToggleRocker (*this, valueTreeState, "bypass", "above", juce::StringArray { "In", "Out" },
                                   { 450, 700, 100, 15 }, { 450, 520, 100, 150 }, &rockerLookAndFeel));

    knob ("modFreq", true, 10, 520);
    knob ("modDepth_gui", true, 120, 520);

    setSize (560, 725);
}

QuorlAudioProcessorEditor::~QuorlAudioProcessorEditor() = default;

void QuorlAudioProcessorEditor::paint (juce::Graphics& g)
{
    // 0.9375 of 255 is 239: ARGB 0xFFEFEFEF.
    g.fillAll (juce::Colour::fromFloatRGBA (0.9375f, 0.9375f, 0.9375f, 1.0f));
}
