/*
 * Empties the calling thread's message queue, then sleeps until new input or the deadline, and
 * repeats until the time is up.
 */
#include "MessageLoop.h"

#include "WindowsApi.h"

namespace vsthost
{

void runMessageLoopFor (std::chrono::milliseconds duration)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + duration;

    for (;;)
    {
        MSG message;

        while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }

        const auto now = Clock::now();

        if (now >= deadline)
            return;

        // Sleeps until a message arrives or the time is up.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - now).count();
        // The cast drops fractions, so 0.4 ms left gives 0; the added 1 keeps that from becoming a
        // busy loop.
        MsgWaitForMultipleObjects (0, nullptr, FALSE, static_cast<DWORD> (left + 1), QS_ALLINPUT);
    }
}

} // namespace vsthost
