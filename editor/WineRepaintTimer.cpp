#include "WineRepaintTimer.h"

#if JUCE_WINDOWS
 #include "WindowsApi.h"
#endif

bool WineRepaintTimer::isRunningUnderWine()
{
#if JUCE_WINDOWS
    // Wine's ntdll exports wine_get_version; that of Windows does not.
    static const bool underWine = []
    {
        const auto ntdll = GetModuleHandleW (L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
    }();

    return underWine;
#else
    return false;
#endif
}

WineRepaintTimer::WineRepaintTimer (juce::Component& componentToRepaint) : component (componentToRepaint)
{
    if (isRunningUnderWine())
        startTimerHz (60);
}

WineRepaintTimer::~WineRepaintTimer()
{
    stopTimer();
}

void WineRepaintTimer::timerCallback()
{
    // The peer belongs to the outermost component on the desktop (the framework's wrapper
    // window inside the host's), which paints the whole editor.
    if (auto* peer = component.getPeer())
        peer->performAnyPendingRepaintsNow();
}
