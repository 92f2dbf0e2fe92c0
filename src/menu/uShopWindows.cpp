/*
 * Looks up item data and prices for the shop and draws its money, number and status windows. The
 * money and number windows print whatever their public fields hold, so the owner fills these
 * before Step, which updates and then draws. The status window works in two stages: Refresh
 * computes the panels of the current page, and DrawContent paints that stored result. Refresh
 * therefore has to run again after a change of page, item, worn equipment or compare mode.
 */
#include "menu/uShopWindows.h"

#include "game/uFieldWindowSkin.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "menu/uStEquipRules.h"
#include "menu/uStatusInfo.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"
#include "rtl/Numeric.h"

#include <algorithm>
#include <array>

namespace menu {

using render::ColorWhite;

namespace {
constexpr core::TBlendColor LightBlue{1, 255, 128, 192, 255};
constexpr core::TBlendColor LightRed{1, 255, 255, 128, 128};
constexpr core::TBlendColor Yellow{1, 255, 255, 255, 0};
constexpr int32_t FaceBox = 40;
// Four panels of 148 fill the status window's width of 592.
constexpr int32_t PanelStep = 148;

// Light blue above, light red below, white when equal.
const core::TBlendColor& Compared(int32_t value, int32_t reference) {
    return value > reference ? LightBlue : value < reference ? LightRed : ColorWhite;
}

// Equipment slot of an item kind: 1 for kind 10 .. 4 for kind 13, else 0.
int32_t SlotOfKind(int32_t kind) {
    return kind > EquipKindBase && kind <= EquipKindBase + EquipSlotCount ? kind - EquipKindBase : 0;
}

// A null item passes through the cast as null, so a missing item gives 0 just like one that
// carries no magic.
int32_t MagicOf(const game::TItemDataObject* item) {
    const auto* book = dynamic_cast<const game::TMagicItemDataObject*>(item);
    return book ? book->MagicId : 0;
}
} // namespace

const game::TItemDataObject* ShopItem(int32_t item) {
    const auto* play = game::PlayInfo;
    // The range check comes before the indexing; an empty table entry also comes back as null. The
    // pointer is borrowed from the table.
    return play && play->Items.InRange(item) ? play->Items[item].get() : nullptr;
}

int32_t SellPrice(int32_t price) {
    // A price of 25 gives 12.5 and so 12; a price of 1 gives 0, for which CountLimit allows no
    // sale.
    return int32_t(rtl::Trunc(price * 0.5));
}

int32_t ShopPrice(int32_t item, int32_t mode) {
    const game::TItemDataObject* data = ShopItem(item);
    if (!data) return 0;
    return mode == ShopSelling ? SellPrice(data->Price) : data->Price;
}

int32_t CountLimit(int32_t mode, int32_t owned, int32_t elsewhere, int32_t sellPrice) {
    // When buying, 95 owned and 3 chosen in other entries leave 99 - 95 - 3 = 1. The clamp keeps
    // the limit at 0 once both together exceed the maximum.
    if (mode == ShopSelling) return sellPrice == 0 ? 0 : std::max(owned, 0);
    return std::max(core::TItemBoxObject::MaxCount - owned - elsewhere, 0);
}

// ---- picture windows ----

TSpPictureWindow::TSpPictureWindow(int32_t x, int32_t y, int32_t width, int32_t height, const char* picture)
    : game::TWindowObject(x, y, width, height, false) {
    Shown = true;
    TMenuPictures pictures(game::fieldwindow::MapPictureArchive);
    // The archive reader lives only for this constructor; the window keeps the loaded picture.
    Picture = pictures.Load(picture);
}

TSpPictureWindow::~TSpPictureWindow() = default;

void TSpPictureWindow::Step() {
    Update();
    Draw();
}

void TSpPictureWindow::Draw() {
    game::TWindowObject::Draw();
    if (ContentShown) DrawContent();
}

TSpMoneyWindow::TSpMoneyWindow() : TSpPictureWindow(424, 72, 192, 104, "window_shop-money") {}

void TSpMoneyWindow::DrawContent() {
    render::DrawTexture2D(X, Y, Picture.get(), 0.0f, ColorWhite);
    render::DrawNumber(X + 51, Y + 12, Now, 10, NumberFont16i, ColorWhite);
    render::DrawNumber(X + 51, Y + 39, Total, 10, NumberFont16i, ColorWhite);
    DrawMoneyAfter(X + 51, Y + 72, After);
}

void DrawMoneyAfter(int32_t x, int32_t y, int32_t value) {
    if (value < 0)
        render::DrawSignedNumber(x, y, value, 9, NumberFont16i, LightRed);
    else
        render::DrawNumber(x, y, value, 10, NumberFont16i, ColorWhite);
}

TSpNumberWindow::TSpNumberWindow() : TSpPictureWindow(424, 176, 192, 64, "window_shop-number") {}

void TSpNumberWindow::DrawContent() {
    render::DrawTexture2D(X, Y, Picture.get(), 0.0f, ColorWhite);
    render::DrawNumber(X + 147, Y + 8, Owned, 2, NumberFont16i, ColorWhite);
    render::DrawNumber(X + 147, Y + 36, Equipped, 2, NumberFont16i, ColorWhite);
}

// ---- status window ----

TSpStatusWindow::TSpStatusWindow() : TSpPictureWindow(24, 240, 592, 156, "window_shop-status") {}

int32_t TSpStatusWindow::PageCount() {
    const auto* play = game::PlayInfo;
    const int32_t members = play ? play->Party.MemberCount : 0;
    // Four members give 3 / 4 + 1 = 1 page, five give 2. Missing play data counts as no members
    // and still gives one page.
    return members < 1 ? 1 : (members - 1) / PanelCount + 1;
}

void TSpStatusWindow::Refresh(int32_t item) {
    // Kept because DrawContent looks the item up again to choose what to paint.
    Item = item;
    auto* play = game::PlayInfo;
    const game::TItemDataObject* data = ShopItem(item);
    const int32_t slot = data ? SlotOfKind(data->Kind) : 0;
    const int32_t magic = MagicOf(data);
    const bool compareDifferences = play && play->Options.EquipCompareMode == 2;
    for (int32_t i = 1; i <= PanelCount; ++i) {
        TSpStatusPanel& panel = Panels[i];
        // Cleared first, so a place skipped below keeps a null PlayerData and DrawContent leaves
        // its panel blank.
        panel = TSpStatusPanel{};
        // Places run on across pages: panel 3 of page 2 is place 4 * 1 + 3 = 7.
        const int32_t place = PanelCount * (Page - 1) + i;
        if (!play || !play->Party.Order.InRange(place)) continue;
        const int32_t c = play->Party.Order[place];
        if (c == 0 || !play->Characters.InRange(c) || !play->Characters[c]) continue;
        game::TPlayerDataObject& member = *play->Characters[c];
        // Set before the usability test, so a member who cannot use the item still gets a face
        // and, for equipment, the unusable mark. The pointer is borrowed from the play data and
        // must not outlive the character.
        panel.PlayerData = &member;
        panel.Usable = data && play->ItemEquippableBy(item, c);
        if (!panel.Usable) continue;
        if (slot != 0) {
            // An item already worn needs no trial swap: both blocks are equal, and in difference
            // mode every value becomes 0.
            if (member.Equipment[slot] == item) {
                panel.Equipped = true;
                member.CalcEquipStatus(panel.Current);
                panel.After = panel.Current;
            } else {
                CalcWithItemInSlot(member, slot, item, panel.After, &game::TPlayerDataObject::CalcEquipStatus);
                // Last, so that what the call leaves in the character is what it wears.
                member.CalcEquipStatus(panel.Current);
            }
            // From here After holds differences while Current stays absolute, so DrawValues has to
            // run under the same compare mode as this call.
            if (compareDifferences) core::SubStatBlock(panel.After, panel.Current, panel.After);
        }
        if (magic != 0) panel.Learned = member.FindMagic(magic) != 0;
    }
}

void TSpStatusWindow::DrawContent() {
    const game::TItemDataObject* data = ShopItem(Item);
    const bool equipment = data && SlotOfKind(data->Kind) != 0;
    const bool book = MagicOf(data) != 0;
    for (int32_t i = 1; i <= PanelCount; ++i) {
        const TSpStatusPanel& panel = Panels[i];
        if (!panel.PlayerData) continue;
        // Panel 3 starts at X + 6 + 148 * 2 = X + 302.
        const int32_t x = X + 6 + PanelStep * (i - 1);
        const int32_t c = panel.PlayerData->CharacterNo;
        if (StatusInfo && StatusInfo->FacePictures.InRange(c))
            render::DrawTextureStretch2D(core::TRect{x + 44, Y + 8, x + 44 + FaceBox, Y + 8 + FaceBox},
                                         StatusInfo->FacePictures[c].get(), ColorWhite, 0.0f, false, true);
        // Without an item the panel shows just the face.
        if (!data) continue;
        if (equipment && panel.Usable) {
            render::DrawTexture2D(x, Y + 8, Picture.get(), 0.0f, ColorWhite);
            // Drawn before the worn mark, which therefore lies on top of the values.
            DrawValues(x, panel);
            if (panel.Equipped)
                render::DrawTexture2D(x + 24, Y + 35, SetFrameTexture(Sprites, ShopWornFrame), 0.0f, Yellow);
        } else if (equipment) {
            render::DrawTexture2D(x + 49, Y + 72, SetFrameTexture(Sprites, ShopUnusableFrame), 0.0f, ColorWhite);
        } else if (book && panel.Learned) {
            render::DrawTexture2D(x + 55, Y + 72, SetFrameTexture(Sprites, ShopKnownFrame), 0.0f, Yellow);
        }
    }
}

void TSpStatusWindow::DrawValues(int32_t x, const TSpStatusPanel& panel) const {
    const std::array<int16_t, 10> after = StatValues(panel.After), current = StatValues(panel.Current);
    const bool differences = game::PlayInfo && game::PlayInfo->Options.EquipCompareMode == 2;
    // Value 7 goes to the right column, x + 86, in row 7 % 5 = 2, at Y + 67 + 32 = Y + 99.
    for (int32_t k = 0; k < 10; ++k) {
        // Attack .. critical down the left column, their magic counterparts down the right one.
        const int32_t vx = x + (k < 5 ? 21 : 86), vy = Y + 67 + 16 * (k % 5);
        // With 40 now and 52 with the item, the plain mode prints 52 in light blue. In difference
        // mode the stored value is already relative, so its colour comes from comparing it with 0.
        const int32_t value = after[size_t(k)];
        if (differences)
            render::DrawSignedNumber(vx, vy, value, 3, 14, Compared(value, 0));
        else
            render::DrawNumber(vx, vy, value, 4, 14, Compared(value, current[size_t(k)]));
    }
}

} // namespace menu
