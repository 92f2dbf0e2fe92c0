// One running copy of the program per user. The first start holds a local socket named after the executable's
// file name; a later start asks it to bring its window to the front and ends. The name disappears with the
// process that holds it, so a copy that died never blocks a start.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class TSingleInstance {
public:
    enum class TResult {
        First,         // this process holds the name
        OtherRaised,   // another copy runs and was asked to show its window: end this one
        OtherNoWindow, // the name is taken but nobody answers: start anyway
        Failed         // the name could not be taken
    };

    explicit TSingleInstance(std::string_view name);
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    TResult Result() const { return Outcome; }
    // True once for each request of a later start to bring the window to the front; never blocks.
    bool TakeRaiseRequest();

private:
    TResult Outcome = TResult::Failed;
    int Listener = -1;
};

} // namespace platform
