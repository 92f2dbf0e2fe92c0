// The base of the scenes an event opens that report themselves finished to the root game object and name the scene
// they return to (ReturnTo): the shop (TShopInfo, in uShopInfo.h). The training screen (TTrainingInfo, uTraining.h)
// keeps the same Finished and ReturnTo on the camp screens' base; the party screen (TPartyInfo, uPartyInfo.h) makes
// the map current itself.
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

} // namespace menu
