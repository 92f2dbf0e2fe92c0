// The millisecond clock the frame pacer waits on. The program uses the system's monotonic clock; tests and the
// headless runner put a virtual clock in its place.
#pragma once

#include <cstdint>

namespace platform {

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary start; never goes back and never wraps.
    virtual uint64_t NowMs() = 0;
    // Called by busy-waits between two readings; a virtual clock advances here.
    virtual void Idle() {}
};

// Installs a clock (nullptr restores the system clock) and returns the one in use.
void SetClock(IClock* clock);
IClock& Clock();
inline uint64_t TimeGetTime() {
    return Clock().NowMs();
}

// A clock that only moves when told to, or by `StepPerIdle` ms each time a wait idles.
class TVirtualClock : public IClock {
public:
    uint64_t NowMs() override { return Now; }
    void Idle() override { Now += StepPerIdle; }
    void Advance(uint64_t ms) { Now += ms; }

    uint64_t Now = 0;
    uint64_t StepPerIdle = 1;
};

} // namespace platform
