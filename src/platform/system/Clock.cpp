#include "platform/system/Clock.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {
class TSystemClock : public IClock {
public:
    uint64_t NowMs() override {
        auto t = std::chrono::steady_clock::now() - Start;
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(t).count());
    }
    // The pacer busy-waits on the clock; giving the core away for a moment keeps it from spinning hot.
    void Idle() override { std::this_thread::sleep_for(std::chrono::microseconds(200)); }

private:
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
};

TSystemClock SystemClock;
IClock* Current = &SystemClock;
} // namespace

void SetClock(IClock* clock) {
    Current = clock ? clock : &SystemClock;
}
IClock& Clock() {
    return *Current;
}

} // namespace platform
