// The shop's windows beside its list: the money window (money now, the total of the chosen counts and the money
// afterwards), the number window (how many of the item under the cursor the party owns and wears) and the status
// window (four party members a page, with what their battle values would become with the item), and the prices
// and count limits the shop's list keeps to.
#pragma once

#include "core/uObject.h"
#include "game/uWindow.h"
#include "menu/uStCommon.h"
#include "render/uSurfaceSets.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <memory>

namespace game {
class TItemDataObject;
class TPlayerDataObject;
} // namespace game

namespace menu {

// ListMode and the shop's Mode.
inline constexpr int32_t ShopBuying = 1;
inline constexpr int32_t ShopSelling = 2;

// Frames of "status\object1" on the status window's panels.
inline constexpr int32_t ShopWornFrame = 20, ShopUnusableFrame = 21, ShopKnownFrame = 22;

// The item of number `item`, or null when the tables lack it.
const game::TItemDataObject* ShopItem(int32_t item);
// What the shop pays for one: half the price, cut towards zero; 0 means the item cannot be sold.
int32_t SellPrice(int32_t price);
// The price of one in `mode`: the table's price when buying, SellPrice when selling.
int32_t ShopPrice(int32_t item, int32_t mode);
// The most that may be chosen of an item of which the box holds `owned`: 99 - owned when buying (`elsewhere`
// counts what other entries of the list already choose of the same item), owned when selling, 0 when its sell
// price is 0.
int32_t CountLimit(int32_t mode, int32_t owned, int32_t elsewhere, int32_t sellPrice);

// Money that would be left, 10 digits of the "16i" font at (x, y) in white; below 0 with its sign in 9 digits,
// light red.
void DrawMoneyAfter(int32_t x, int32_t y, int32_t value);

// A window with its picture from "map\map.spr" drawn at its top-left and a flag for its contents.
class TSpPictureWindow : public game::TWindowObject {
public:
    TSpPictureWindow(int32_t x, int32_t y, int32_t width, int32_t height, const char* picture);
    ~TSpPictureWindow() override;

    void Step() override;
    void Update() override {}
    // The frame; the picture and the contents only while ContentShown.
    void Draw() override;

    std::unique_ptr<Texture> Picture;
    bool ContentShown = false;

protected:
    virtual void DrawContent() {}
};

class TSpMoneyWindow : public TSpPictureWindow {
public:
    TSpMoneyWindow();

    int32_t Now = 0, Total = 0, After = 0;

protected:
    // A negative money afterwards is drawn with its sign in light red.
    void DrawContent() override;
};

class TSpNumberWindow : public TSpPictureWindow {
public:
    TSpNumberWindow();

    int32_t Owned = 0, Equipped = 0;

protected:
    void DrawContent() override;
};

// One member's panel: the values now and with the item, and the marks.
struct TSpStatusPanel {
    game::TPlayerDataObject* PlayerData = nullptr;
    core::TStatBlock Current, After;
    bool Usable = false, Learned = false, Equipped = false;
};

class TSpStatusWindow : public TSpPictureWindow {
public:
    static constexpr int32_t PanelCount = 4;

    TSpStatusWindow();

    // The panels for `item` (0 none) and the members of page Page: for equipment each usable member's values
    // with the item put into its slot for the call only (differences with EquipCompareMode 2), worn and unusable
    // marks; for an item that carries a magic who knows it.
    void Refresh(int32_t item);
    // (members - 1) div 4 + 1, at least 1.
    static int32_t PageCount();

    int32_t Page = 1;
    int32_t Item = 0;
    rtl::Array1<TSpStatusPanel, 1, PanelCount> Panels;
    render::TGraphicSetHandle Sprites = render::TGraphicSetHandle::OfSlot(render::TSetSlot::MenuObjects);

protected:
    void DrawContent() override;

private:
    void DrawValues(int32_t x, const TSpStatusPanel& panel) const;
};

} // namespace menu
