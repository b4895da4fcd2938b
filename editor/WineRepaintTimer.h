#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Repaints a component's window from a timer, under Wine only.
//
// JUCE 7 on Windows holds every repaint request back until the display's next vertical blank,
// which it learns of from DXGI (IDXGIOutput::WaitForVBlank). Wine offers no DXGI output to wait
// on, so there a window would never repaint after its first paint. Under Wine this timer hands
// the held-back requests to the window at 60 Hz; on Windows itself, and on every other system,
// it never starts.
//
// Message thread only: construct, destroy and run it there. Declare it after everything that the
// component paints, so that it stops first.
class WineRepaintTimer : private juce::Timer
{
public:
    explicit WineRepaintTimer (juce::Component& componentToRepaint);
    ~WineRepaintTimer() override;

    // True in a Windows process run by Wine. Cached after the first call; any thread.
    static bool isRunningUnderWine();

    bool isActive() const noexcept { return isTimerRunning(); }

private:
    void timerCallback() override;

    juce::Component& component;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WineRepaintTimer)
};
