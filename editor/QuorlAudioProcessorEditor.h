#pragma once

#include "FilmstripLookAndFeel.h"
#include "ParamWidget.h"
#include "TesselLookAndFeel.h"
#include "WineRepaintTimer.h"

#include <juce_audio_processors/juce_audio_processors.h>

class QuorlAudioProcessor;

// The plug-in's window: 560 x 725 pixels on 0xFFEFEFEF, eleven filmstrip knobs and the bypass
// rocker, each bound by ID to a parameter of the processor's value-tree state. Built, painted and
// destroyed on the message thread; it has no lock or state of its own, and no timer but the one
// that repaints it under Wine.
class QuorlAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    QuorlAudioProcessorEditor (QuorlAudioProcessor&, juce::AudioProcessorValueTreeState&);
    ~QuorlAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;

    // In creation order: the nine knobs of rows 1 and 2, the rocker, then "modFreq" and "modDepth_gui".
    const juce::OwnedArray<ParamWidget>& getWidgets() const noexcept { return widgets; }

private:
    QuorlAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& valueTreeState;

    // Declaration order is construction order. The look-and-feels come before the widgets so that
    // every component that draws with one is destroyed before it.
    juce::TooltipWindow tooltipWindow;
    TesselLookAndFeel panelLookAndFeel;
    FilmstripLookAndFeel knobLookAndFeel;
    FilmstripLookAndFeel rockerLookAndFeel;
    juce::OwnedArray<ParamWidget> widgets;
    // Idle everywhere but under Wine; declared last, so it stops before anything it repaints goes.
    WineRepaintTimer wineRepaintTimer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorlAudioProcessorEditor)
};
