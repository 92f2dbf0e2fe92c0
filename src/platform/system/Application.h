// The application object: the idle handler that runs frames, the message pump that serves window events and
// the one-second timer between frames, and the end of the program.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Where window events come from; the SDL window installs one, tests and the headless runner their own.
class IMessageSource {
public:
    virtual ~IMessageSource() = default;
    // Handles every pending window event (key-downs, close, pad changes); never blocks.
    virtual void ProcessMessages() = 0;
};

class TApplication {
public:
    // Runs one frame; the handler sets `done` false to be called again at once (the game always does).
    std::function<void(bool& done)> OnIdle;
    // Detached while a failure report is shown, so no frame runs behind the box.
    bool IdleAttached = true;

    // Called from inside the frame pacer's wait and by Run between idle calls.
    void ProcessMessages();
    // Calls OnIdle until Terminate (or the message source closes the program).
    void Run();
    void Terminate() { Terminated = true; }
    bool IsTerminated() const { return Terminated; }
    void Restart() { Terminated = false; }

    void SetMessageSource(IMessageSource* source) { Source = source; }

    // The one timer of the main form: `OnTimer` every `IntervalMs` of the clock while enabled, delivered only
    // from ProcessMessages. Ticks that fall due together are delivered once, as the system's timer messages are.
    std::function<void()> OnTimer;
    bool TimerEnabled = false;
    uint32_t TimerIntervalMs = 1000;
    void EnableTimer(bool enable);
    // Runs a modal box. The box's own message loop goes on delivering the timer: a tick already due is
    // delivered first, and every tick that falls due while the box is open is delivered when it closes.
    void RunModal(const std::function<void()>& modal);

private:
    void ServeTimer();

    IMessageSource* Source = nullptr;
    bool Terminated = false;
    uint64_t TimerDue = 0;
};

TApplication& Application();

} // namespace platform
