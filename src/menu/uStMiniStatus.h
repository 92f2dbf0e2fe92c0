// The character strip at the top of the training, setting, equipment, skill and magic screens (level, HP, MP,
// experience and face of the shown character), and the party-slot cycling those screens share.
#pragma once

#include "game/uWindow.h"
#include "menu/uStCommon.h"
#include "render/uSurfaceSets.h"

#include <cstdint>
#include <memory>

namespace game {
class TPlayerDataObject;
}
namespace input {
class TInputData;
}

namespace menu {

class TStManagementObject;

class TStMiniStatusWindow : public game::TWindowObject {
public:
    // At (24, 16), 448 x 64, shown.
    TStMiniStatusWindow();
    ~TStMiniStatusWindow() override;

    void Step() override;
    // The arrows' pulse.
    void Update() override;
    void Draw() override;

    // PlayerData, NamePicture and FacePicture of character `character` (1..12; another shows nobody), as a
    // screen's RefreshCharacter sets them.
    void ShowCharacter(int32_t character);
    // The left and right arrows (frames 90 and 91) in ArrowColor, which the strips draw while they have the focus.
    void DrawArrows() const;

    std::unique_ptr<Texture> StripPicture;
    Texture* NamePicture = nullptr;
    Texture* FacePicture = nullptr;
    game::TPlayerDataObject* PlayerData = nullptr;
    core::TPoint LeftArrowPosition{-6, 24};
    core::TPoint RightArrowPosition{442, 24};
    bool ArrowPulseRising = true;
    core::TBlendColor ArrowColor{1, 255, 255, 255, 128};
    render::TGraphicSetHandle Sprites = render::TGraphicSetHandle::OfSlot(render::TSetSlot::MenuObjects);
};

// The strips' character change: when `controller`'s direction repeats (`first`, then every `next` frames) and
// goes left or right, PartySlot wraps through 1..party member count, the cursor sound plays and the screen shows
// that place's character (CharacterNumber, PlayerData, RefreshCharacter). True when it moved. The caller has
// polled the controller.
bool CyclePartySlot(TStManagementObject& screen, input::TInputData& controller, int32_t first, int32_t next);

} // namespace menu
