// The camp menu's status screen (entry 5): one party member over a full-screen picture of the character, in three
// pages that the sub-menu button cycles (1 values and equipment, 2 the attribute and resistance charts, 0 the
// picture alone); left and right step through the party.
#pragma once

#include "core/uObject.h"
#include "game/uWindow.h"
#include "menu/uStCommon.h"
#include "menu/uStList.h"
#include "menu/uStRadarChart.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game {
class TPlayerDataObject;
}

namespace menu {

// A window of the status screen: "window_base" stretched over it at alpha 210, then its own picture at its origin,
// then its values; it keeps the character record it shows.
class TStStatusWindow : public game::TWindowObject {
public:
    TStStatusWindow(int32_t x, int32_t y, int32_t width, int32_t height, TMenuPictures& pictures, const char* picture,
                    Texture* basePicture);
    ~TStStatusWindow() override;

    void Step() override {}
    void Update() override {}
    void Draw() override;

    game::TPlayerDataObject* PlayerData = nullptr;
    std::unique_ptr<Texture> Picture;
    Texture* BasePicture = nullptr;

protected:
    virtual void DrawValues() const {}
};

// Level, HP and MP with their gauges and maxima, the experience and what the next level needs.
class TStStatusBasicWindow : public TStStatusWindow {
public:
    TStStatusBasicWindow(TMenuPictures& pictures, Texture* basePicture);
    render::TGraphicSetHandle Sprites = render::TGraphicSetHandle::OfSlot(render::TSetSlot::MenuObjects);

protected:
    void DrawValues() const override;
};

// Parameters 1..4 and 6 with the equipment.
class TStStatusBParaWindow : public TStStatusWindow {
public:
    TStStatusBParaWindow(TMenuPictures& pictures, Texture* basePicture);
    void Refresh();
    core::TVitalBlock Vital;

protected:
    void DrawValues() const override;
};

// The ten battle values with the equipment.
class TStStatusEParaWindow : public TStStatusWindow {
public:
    TStStatusEParaWindow(TMenuPictures& pictures, Texture* basePicture);
    // Also fills the character's equipment attribute and resistance values, which the charts read.
    void Refresh();
    core::TStatBlock Stats;

protected:
    void DrawValues() const override;
};

// The four equipped items.
class TStStatusEquipWindow : public TStStatusWindow {
public:
    TStStatusEquipWindow(TMenuPictures& pictures, Texture* basePicture);

protected:
    void DrawValues() const override;
};

class TStStatusChartWindow : public TStStatusWindow {
public:
    TStStatusChartWindow(int32_t x, int32_t y, TMenuPictures& pictures, const char* picture, Texture* basePicture,
                         const TRadarChartLook& look);
    TRadarChart Chart;
    const TRadarChartLook& Look;

protected:
    void DrawValues() const override;
};

// The six attribute values of the equipment.
class TStStatusElementWindow : public TStStatusChartWindow {
public:
    TStStatusElementWindow(TMenuPictures& pictures, Texture* basePicture);
    void Refresh();
};

// The first seven resistance values of the equipment.
class TStStatusResistanceWindow : public TStStatusChartWindow {
public:
    TStStatusResistanceWindow(TMenuPictures& pictures, Texture* basePicture);
    void Refresh();
};

// The character's second name in the 24-pixel font over "window_name_base", as wide as the name.
class TStStatusNameWindow : public game::TWindowObject {
public:
    explicit TStStatusNameWindow(TMenuPictures& pictures);
    ~TStStatusNameWindow() override;

    void Step() override {}
    void Update() override {}
    void Draw() override;
    void Refresh();

    game::TPlayerDataObject* PlayerData = nullptr;
    std::unique_ptr<Texture> BasePicture;
    std::unique_ptr<Texture> NameTexture;
};

class TStStatusManager : public TStManagementObject {
public:
    static constexpr int32_t PageCount = 3;

    TStStatusManager();
    ~TStStatusManager() override;

    void Step() override;
    void Update() override;
    void Draw() override;
    // Controller 1: left and right step through the party, cancel closes, the sub-menu button turns the page.
    void Input() override;
    // Page 1, the character refreshed, the guide and the fade reset.
    void Open() override;
    // Every window takes PlayerData; the picture "chr<CharacterNumber>" (transparent for a number outside 1..12);
    // then the parameters, the battle values, the two charts (which read what the battle values filled) and the
    // name, in that order.
    void RefreshCharacter() override;
    // <prefix>: the base's keys and .page and .player_data (the character whose data the windows show).
    void DumpState(const std::string& prefix, core::TStateWriter& out) const override;

    std::unique_ptr<Texture> BasePicture;
    std::unique_ptr<TStStatusBasicWindow> BasicWindow;
    std::unique_ptr<TStStatusBParaWindow> BParaWindow;
    std::unique_ptr<TStStatusEParaWindow> EParaWindow;
    std::unique_ptr<TStStatusEquipWindow> EquipWindow;
    std::unique_ptr<TStStatusElementWindow> ElementWindow;
    std::unique_ptr<TStStatusResistanceWindow> ResistanceWindow;
    std::unique_ptr<TStStatusNameWindow> NameWindow;
    std::unique_ptr<Texture> BackPicture;
    std::unique_ptr<Texture> CharacterPicture;
    // 0, 1 or 2.
    int32_t Page = 1;
};

} // namespace menu
