#pragma once

#include <chrono>
#include <thread>

// Asks `ready` every `every` until it holds or `within` has passed; whether
// it held. Tests against real processes wait so for what they need (a file,
// a socket, a process's state), never for a fixed time.
template <typename Ready>
bool WaitUntil(std::chrono::milliseconds within, Ready&& ready,
               std::chrono::milliseconds every = std::chrono::milliseconds(50)) {
    const auto until = std::chrono::steady_clock::now() + within;
    for (;;) {
        if (ready()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(every);
    }
}
