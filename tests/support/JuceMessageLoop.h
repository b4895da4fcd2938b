#pragma once

#include <functional>

// Runs the framework's message loop on this (the message) thread: dispatches pending messages and
// timers until `done` returns true or `timeoutMs` have passed. Returns the last answer of `done`.
bool runMessagesUntil (const std::function<bool()>& done, int timeoutMs);

// Dispatches messages and timers for the given time.
void runMessagesFor (int milliseconds);
