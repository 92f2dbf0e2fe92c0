/*
 * Turns the lines of a screen's guide table into button hints that are rendered once and drawn on
 * every Step. Show does the whole refill: it empties the texts, fills entries from index 1 and
 * lays them out, while Draw only reads the stored result. An empty Text marks an unused entry for
 * both layout and drawing.
 */
#include "menu/uStControlGuide.h"

#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"
#include "rtl/SjisText.h"

namespace menu {

TStControlGuide* ControlGuide = nullptr;

namespace {
constexpr int32_t TextWidth = 256, TextHeight = 16;
// Font14 advances seven pixels per byte.
constexpr int32_t GuideAdvance = 7;
constexpr int32_t RowHeight = 18;
} // namespace

TStControlGuide::TStControlGuide(int32_t x, int32_t y, render::TGraphicSetHandle sprites) : Sprites(sprites) {
    X = x;
    Y = y;
    for (TGuideEntry& entry : GuideEntries)
        entry.TextTexture = NewMenuTexture(TextWidth, TextHeight);
}

TStControlGuide::~TStControlGuide() = default;

void TStControlGuide::Clear() {
    // The textures keep their old pixels; they do not show, since Draw skips an entry without text
    // and SetEntry renders it anew.
    for (TGuideEntry& entry : GuideEntries)
        entry.Text.clear();
}

void TStControlGuide::SetEntry(int32_t index, const std::string& text, int32_t iconFrame, int32_t x, int32_t row) {
    if (!GuideEntries.InRange(index)) return;
    TGuideEntry& entry = GuideEntries[index];
    entry.IconFrame = iconFrame;
    entry.EntryX = x;
    // Two rows only: any other row number is drawn and arranged as the first.
    entry.Row = row == 1 ? 1 : 0;
    entry.Text = text;
    // Needed before the text is rendered, because the text starts this many pixels into its own
    // texture.
    entry.IconWidth = iconFrame > 0 ? SetFrameWidth(Sprites, iconFrame) : 0;
    RenderMenuText(*entry.TextTexture, game::Font14, entry.IconWidth, 0, text);
}

void TStControlGuide::Arrange() {
    int32_t next[2] = {0, 16};
    for (TGuideEntry& entry : GuideEntries) {
        if (entry.Text.empty()) continue;
        int32_t& x = next[entry.Row];
        entry.EntryX = x;
        // A 20-pixel icon with 8 bytes of text takes 20 + 7 x 8 + 16 = 92 pixels, so the entry
        // after it in row 0 starts at 92.
        x += entry.IconWidth + GuideAdvance * int32_t(entry.Text.size()) + 16;
    }
}

void TStControlGuide::AttachIcons() {
    for (TGuideEntry& entry : GuideEntries)
        if (entry.IconFrame > 0) entry.IconWidth = SetFrameWidth(Sprites, entry.IconFrame);
}

void TStControlGuide::Show(int32_t state, std::span<const TGuideLine> table) {
    Clear();
    int32_t index = 1;
    for (const TGuideLine& line : table)
        if (line.State == state) SetEntry(index++, rtl::SJ(line.Text), line.IconFrame, 0, line.Row);
    Arrange();
}

void TStControlGuide::Step() {
    Update();
    Draw();
}

void TStControlGuide::Draw() {
    if (!game::PlayInfo || game::PlayInfo->Options.ShowControlGuide != 1) return;
    for (const TGuideEntry& entry : GuideEntries) {
        if (entry.Text.empty()) continue;
        const int32_t x = X + entry.EntryX, y = Y + RowHeight * entry.Row;
        if (Texture* icon = entry.IconFrame > 0 ? SetFrameTexture(Sprites, entry.IconFrame) : nullptr)
            render::DrawTexture(x, y, icon, 0.0f, render::ColorWhite);
        // Same x as the icon: the texture already leaves the icon's width free.
        render::DrawLabel2D(x, y, entry.TextTexture.get(), render::ColorWhite, render::ColorBlack);
    }
}

} // namespace menu
