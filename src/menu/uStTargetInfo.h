// The target choice of the item and magic screens: up to twelve characters in rows of four, the one under the
// cursor raised on top; its owner reads Decided and applies the use to the character under the cursor.
#pragma once

#include "game/uWindow.h"
#include "menu/uStCommon.h"
#include "render/uSurfaceSets.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>
#include <span>

namespace game {
class TPlayerDataObject;
}

namespace menu {

class TStatusInfo;

// Mark of a target that already knows the spell a book teaches.
inline constexpr int32_t MarkLearned = 10;

// One character's target panel, 462 x 96; its window frame is never drawn.
class TStTargetInfo : public game::TWindowObject {
public:
    TStTargetInfo(int32_t x, int32_t y, TMenuPictures& pictures);
    ~TStTargetInfo() override;

    void Step() override {}
    void Update() override {}
    void Draw() override {}
    // Grey by Enabled and the highlight, raised 16 pixels under the cursor; nothing without PlayerData.
    void DrawTarget(bool highlighted) const;

    std::unique_ptr<Texture> TargetPicture;
    Texture* NamePicture = nullptr;
    Texture* FacePicture = nullptr;
    game::TPlayerDataObject* PlayerData = nullptr;
    bool Enabled = true;
    int32_t Mark = 0;
    render::TGraphicSetHandle Sprites = render::TGraphicSetHandle::OfSlot(render::TSetSlot::MenuObjects);
};

class TStTargetInfoManager : public core::TManagementObject {
public:
    static constexpr int32_t PanelCount = 12;

    // Panel c (1..12) bound to character c with the root's name and face pictures.
    explicit TStTargetInfoManager(TStatusInfo& root);
    ~TStTargetInfoManager() override;

    // Input, Draw, Update.
    void Step() override;
    void Update() override {}
    // The targets from the last to the first, the cursor's last and raised.
    void Draw() override;
    // The menu controller: left and right wrap through the targets, up and down jump a row; decide sets
    // Decided, cancel gives the focus back to ListWindow.
    void Input() override;

    // The characters offered, in choice order (at most twelve; numbers outside 1..12 are not offered), laid out
    // in centred rows of four from y 200; cursor on the first.
    void SetTargets(std::span<const int32_t> characters);
    // Every target enabled, unmarked.
    void EnableAll();
    // EnableAll; for a book that teaches a spell, targets who know it are grey with the learned mark.
    void MarkKnown(int32_t item);

    rtl::Array1<std::unique_ptr<TStTargetInfo>, 1, PanelCount> CharacterPanels;
    rtl::Array1<TStTargetInfo*, 1, PanelCount> Targets{};
    int32_t Cursor = 1;
    core::TManagementObject* OwnerScreen = nullptr;
    core::TManagementObject* ListWindow = nullptr;
    rtl::Array1<int32_t, 1, PanelCount> TargetCharacters{};
    int32_t TargetCount = 0;
    bool Decided = false;
};

} // namespace menu
