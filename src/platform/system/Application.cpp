/*
 * Runs the main loop: messages and the polled timer are served first, then one idle call is made
 * or, with no handler attached, the clock idles.
 */
#include "platform/system/Application.h"

#include "platform/system/Clock.h"

namespace platform {

TApplication& Application() {
    static TApplication app;
    return app;
}

void TApplication::EnableTimer(bool enable) {
    TimerEnabled = enable;
    if (enable) TimerDue = TimeGetTime() + TimerIntervalMs;
}

void TApplication::ServeTimer() {
    if (!TimerEnabled || !OnTimer) return;
    uint64_t now = TimeGetTime();
    if (now < TimerDue) return;
    // The timer keeps its period; intervals missed while a frame ran long collapse into this one tick.
    TimerDue += TimerIntervalMs;
    // With a 1000 ms period, due at 1000 and now 3500: 2000 is already past, so the next tick
    // falls at 4500.
    if (TimerDue <= now) TimerDue = now + TimerIntervalMs;
    OnTimer();
}

void TApplication::RunModal(const std::function<void()>& modal) {
    ServeTimer();
    modal();
    // Unlike ServeTimer, this pays back each missed period: due at 1000 and closed at 3500 gives
    // three ticks.
    while (TimerEnabled && OnTimer && TimeGetTime() >= TimerDue) {
        TimerDue += TimerIntervalMs;
        OnTimer();
    }
}

void TApplication::ProcessMessages() {
    if (Source) Source->ProcessMessages();
    ServeTimer();
}

void TApplication::Run() {
    while (!Terminated) {
        ProcessMessages();
        if (Terminated) break;
        if (IdleAttached && OnIdle) {
            bool done = true;
            OnIdle(done);
        } else {
            Clock().Idle();
        }
    }
}

} // namespace platform
