// The camp menu's character panels (the party in pages of four, where entries 2 to 6 pick their character) and
// the play-info window with the money and the play time.
#pragma once

#include "game/uWindow.h"
#include "menu/uStCommon.h"
#include "render/uSurfaceSets.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>

namespace game {
class TPlayerDataObject;
}

namespace menu {

class TStatusInfo;
class TStManagementObject;

// One character's panel, 462 x 96 at its place; its window frame is never drawn.
class TStPlayerInfo : public game::TWindowObject {
public:
    TStPlayerInfo(int32_t x, int32_t y, TMenuPictures& pictures);
    ~TStPlayerInfo() override;

    void Step() override {}
    void Update() override {}
    void Draw() override {}
    // Mode -2 two pages behind, -1 one page behind, 0 in front, 1 in front under the cursor; nothing without
    // PlayerData. `frontPageIsLast` and `memberCount` decide whether a panel behind shows its details.
    void DrawPanel(int32_t mode, bool multiPlayer, bool frontPageIsLast, int32_t memberCount) const;

    std::unique_ptr<Texture> PanelPicture;
    Texture* NamePicture = nullptr;
    Texture* FacePicture = nullptr;
    game::TPlayerDataObject* PlayerData = nullptr;
    // Its place among the party members, 1..12.
    int32_t PlaceNumber = 0;
    render::TGraphicSetHandle Sprites = render::TGraphicSetHandle::OfSlot(render::TSetSlot::MenuObjects);
};

class TStPlayerInfoManager : public core::TManagementObject {
public:
    static constexpr int32_t PanelCount = 12;
    static constexpr int32_t PageSize = 4;

    // The twelve panels bound to the party; cursor and page 1.
    explicit TStPlayerInfoManager(TStatusInfo& root);
    ~TStPlayerInfoManager() override;

    // The panel choice's frame: its Input, the root's Update and Draw, its own Update.
    void Step() override;
    // The page count from the party; a page past it goes back to 1.
    void Update() override;
    // The three groups back to front: two pages on, the next page, the page shown.
    void Draw() override;
    // Controller 1: left and right turn the page (which ends the frame's input), up and down move within it,
    // decide hands the character to TargetManager, cancel gives the root back.
    void Input() override;

    // Panel i shows the character at party order place i, with the root's name and face pictures; a panel of an
    // empty place shows none. Called whenever the party changes.
    void RefreshMembers();
    // First and last panel of the page shown (the last page ends at the last member).
    int32_t FirstOfPage() const;
    int32_t LastOfPage() const;

    rtl::Array1<std::unique_ptr<TStPlayerInfo>, 1, PanelCount> Panels;
    rtl::Array1<core::TPoint, 1, PanelCount> PanelPositions;
    // The screen that receives the chosen character.
    TStManagementObject* TargetManager = nullptr;
    int32_t Cursor = 1;
    int32_t Page = 1;
    int32_t PageCount = 1;

private:
    TStatusInfo& Root;
};

// The party's money and the play time, at (488, 360).
class TStPlayInfoWindow : public game::TWindowObject {
public:
    TStPlayInfoWindow(int32_t x, int32_t y, TMenuPictures& pictures);
    ~TStPlayInfoWindow() override;

    void Step() override {}
    void Update() override {}
    void Draw() override;

    std::unique_ptr<Texture> Picture;
};

} // namespace menu
