// Screen transitions: overlays drawn over the current scene while the game changes scenes. The root game object
// steps the running one after the scene and, once it reports itself finished, frees it and calls its
// completion routine.
#pragma once

#include "core/uObject.h"

#include <functional>

namespace game {

class TTransInfo : public core::TManagementObject {
public:
    void Step() override {}
    void Update() override {}
    void Draw() override {}

    // Set by the transition's own update when it is done.
    bool Finished = false;
    // The completion routine, set by the creator after construction; empty calls nothing.
    std::function<void()> OnFinished;
};

} // namespace game
