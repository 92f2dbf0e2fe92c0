// The scenes field events open, as the root game object sees them: the shop (TShopInfo, in uShopInfo.h), the
// technique training screen (TTrainingInfo) and the party screen (TPartyInfo). Each has a finished flag and the
// scene to return to (ReturnTo), which the root object polls.
#pragma once

#include "core/uObject.h"

namespace menu {

class TEventScene : public core::TManagementObject {
public:
    void Step() override {}
    void Update() override {}
    void Draw() override {}

    bool Finished = false;
};

class TTrainingInfo : public TEventScene {};
class TPartyInfo : public TEventScene {};

} // namespace menu
