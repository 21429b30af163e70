// wait.h -- waiting for a state that comes in real time (the X server's events, the music
// thread's output) by polling it with a generous deadline, instead of sleeping a fixed time
// that a loaded machine can overrun. Header only: tests of any area include it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "platform/platform.h"

// Far beyond any wait on an idle machine: only a state that never comes runs into it.
constexpr std::chrono::seconds Wait_Deadline{20};

// Polls `done` every 2 ms until it is true (true) or the deadline passes (false).
inline bool WaitUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + Wait_Deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Takes every message off the queue until each of `codes` has been among them (false when
// one did not come). A window just shown gets its expose (WM_PAINT) and, with no window
// manager as under Xvfb, the focus SDL gives it (WM_SETFOCUS) from the X server a moment
// later; tests that count messages wait for both, so that only their own remain. With no
// codes it takes what is queued now.
inline bool TakeMessagesUntil(std::vector<uint32_t> codes)
{
    return WaitUntil([&] {
        WindowMessage m;
        while (PlatformPeekMessage(&m))
            codes.erase(std::remove(codes.begin(), codes.end(), m.Code), codes.end());
        return codes.empty();
    });
}
