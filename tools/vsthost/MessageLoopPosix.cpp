/*
 * Sleeps the calling thread for at least the given duration.
 */
#include "MessageLoop.h"

#include <thread>

namespace vsthost
{

void runMessageLoopFor (std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for (duration);
}

} // namespace vsthost
