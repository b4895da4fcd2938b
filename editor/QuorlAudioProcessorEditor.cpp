#include "QuorlAudioProcessorEditor.h"

#include "ParameterTable.h"
#include "QuorlAudioProcessor.h"
#include "SliderKnob.h"
#include "ToggleRocker.h"

#include <BinaryData.h>

QuorlAudioProcessorEditor::QuorlAudioProcessorEditor (QuorlAudioProcessor& p, juce::AudioProcessorValueTreeState& state)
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

    // Each control takes its parameter's ID, and a knob its mapping, from the parameter table.
    auto knob = [this] (ReverbParam index, int x, int y)
    {
        const auto& info = parameterInfo (index);
        widgets.add (new SliderKnob (*this, valueTreeState, info.id, "above", "rotaryknob", "editbelow",
                                     info.curve == ParameterCurve::logarithmic, { x, y + 180, 100, 15 },
                                     { x, y, 100, 150 }, &knobLookAndFeel));
    };

    // Columns at x = 10, 120, 230, 340, 450; rows at y = 70, 295, 520; labels 180 below the control.
    knob (kParamT60, 10, 70);
    knob (kParamTPre, 120, 70);
    knob (kParamTLate, 230, 70);
    knob (kParamLpf, 340, 70);
    knob (kParamDamp, 450, 70);
    knob (kParamDrive, 10, 295);
    knob (kParamEarly, 230, 295);
    knob (kParamTail, 340, 295);
    knob (kParamMix, 450, 295);

    widgets.add (new ToggleRocker (*this, valueTreeState, parameterInfo (kParamBypass).id, "above", bypassChoices(),
                                   { 450, 700, 100, 15 }, { 450, 520, 100, 150 }, &rockerLookAndFeel));

    knob (kParamModFreq, 10, 520);
    knob (kParamModDepth, 120, 520);

    setSize (560, 725);
}

QuorlAudioProcessorEditor::~QuorlAudioProcessorEditor() = default;

void QuorlAudioProcessorEditor::paint (juce::Graphics& g)
{
    // 0.9375 of 255 is 239: ARGB 0xFFEFEFEF.
    g.fillAll (juce::Colour::fromFloatRGBA (0.9375f, 0.9375f, 0.9375f, 1.0f));
}
