// Waiting without blocking the event loop and without taking the user's input.
#pragma once

#include <functional>

namespace platform {

// Runs this thread's event loop for `ms` milliseconds, excluding user input events: timers,
// sockets and clipboard requests from other programs are served meanwhile (the console fetches
// pasted text from us while we wait), keys and clicks wait for later.
void pauseWithoutInput(int ms);

// Like pauseWithoutInput, until `condition` holds (checked at once and every `pollMs`) or
// `timeoutMs` have passed. Returns the last value of `condition`.
bool waitWithoutInput(const std::function<bool()>& condition, int timeoutMs, int pollMs = 5);

} // namespace platform
