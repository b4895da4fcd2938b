#pragma once

#include <chrono>

namespace vsthost
{

// Gives the plug-in's framework `duration` to run its messages (timers, asynchronous updates),
// on the calling thread, which must be the host's main thread. On Windows that thread is the
// plug-in's message thread, and its window messages run only while the host dispatches them; on
// Linux the plug-in runs a message thread of its own, and this only waits.
void runMessageLoopFor (std::chrono::milliseconds duration);

} // namespace vsthost
