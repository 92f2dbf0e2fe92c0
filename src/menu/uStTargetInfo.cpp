/*
 * Lays out a panel for each offered character, moves a cursor over them and records the player's
 * decision. The manager owns twelve panels for its whole life; SetTargets only points Targets at
 * some of them, places those and resets the cursor. EnableAll and MarkKnown work on that list, so
 * they belong after SetTargets, which leaves Enabled and Mark as they were. Input then moves the
 * cursor, sets Decided or hands the focus back, and Draw shows the outcome within the same Step.
 */
#include "menu/uStTargetInfo.h"

#include "core/uGeometry.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "menu/uStatusInfo.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"

#include <algorithm>

namespace menu {

using render::ColorBlack;

namespace {
constexpr int32_t PanelWidth = 462, PanelHeight = 96;
constexpr int32_t LearnedMarkFrame = 22;
// Item kind of the books that teach a spell.
constexpr int32_t SpellBookKind = 2;
} // namespace

TStTargetInfo::TStTargetInfo(int32_t x, int32_t y, TMenuPictures& pictures)
    : game::TWindowObject(x, y, PanelWidth, PanelHeight, false) {
    TargetPicture = pictures.Load("window_target");
}

TStTargetInfo::~TStTargetInfo() = default;

void TStTargetInfo::DrawTarget(bool highlighted) const {
    if (!PlayerData) return;
    const game::TPlayerDataObject& c = *PlayerData;
    // A disabled target under the cursor gets 196, the same grey as an enabled one elsewhere; the
    // 16 pixel raise tells them apart.
    const uint8_t g = highlighted ? (Enabled ? 255 : 196) : (Enabled ? 196 : 128);
    const core::TBlendColor colour{1, 255, g, g, g};
    const int32_t y0 = Y + (highlighted ? -16 : 0);
    render::DrawTexture2D(X, y0, TargetPicture.get(), 0.0f, colour);
    render::DrawLabel2D(X + 64, y0 + 4, NamePicture, colour, ColorBlack);
    // Points are stored tenfold and shown whole: a stored 1234 prints as 123, and 9 prints as 0.
    render::DrawNumber(X + 83, y0 + 24, c.HP / 10, 5, NumberFont12, colour);
    render::DrawNumber(X + 140, y0 + 24, c.MaxHP() / 10, 5, NumberFont12, colour);
    render::DrawNumber(X + 83, y0 + 43, c.MP / 10, 5, NumberFont12, colour);
    render::DrawNumber(X + 140, y0 + 43, c.MaxMP() / 10, 5, NumberFont12, colour);
    // These gauges divide the stored values.
    DrawGauge(Sprites, 1, X + 84, y0 + 38, GaugeWidth(c.HP, c.MaxHP(), 100), 2, colour);
    DrawGauge(Sprites, 2, X + 84, y0 + 57, GaugeWidth(c.MP, c.MaxMP(), 100), 2, colour);
    render::DrawTextureStretch2D(core::TRect{X + 8, y0 + 8, X + 56, y0 + 56}, FacePicture, colour, 0.0f, false, true);
    if (Mark == MarkLearned)
        render::DrawTexture2D(X + 112, y0 + 32, SetFrameTexture(Sprites, LearnedMarkFrame), 0.0f,
                              core::TBlendColor{1, 255, g, g, 0});
}

TStTargetInfoManager::TStTargetInfoManager(TStatusInfo& root) {
    const auto* play = game::PlayInfo;
    TMenuPictures pictures(render::WindowPieceArchive);
    for (int32_t c = 1; c <= PanelCount; ++c) {
        auto panel = std::make_unique<TStTargetInfo>(24, 104 * c - 88, pictures);
        // The panel borrows the character and both pictures, so the play data and the root must
        // keep them alive as long as the manager draws. Without play data the pointer is null and
        // DrawTarget draws nothing.
        panel->PlayerData = play ? play->Characters[c].get() : nullptr;
        panel->NamePicture = root.NamePictures[c];
        panel->FacePicture = root.FacePictures[c].get();
        CharacterPanels[c] = std::move(panel);
    }
    Cursor = 1;
    Decided = false;
}

TStTargetInfoManager::~TStTargetInfoManager() = default;

void TStTargetInfoManager::SetTargets(std::span<const int32_t> characters) {
    const int32_t count = int32_t(std::min(characters.size(), size_t(PanelCount)));
    const int32_t rowWidth = std::min(count, 4);
    Targets.Fill(nullptr);
    TargetCharacters.Fill(0);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t c = characters[size_t(i)];
        TargetCharacters[i + 1] = c;
        TStTargetInfo* panel = CharacterPanels.InRange(c) ? CharacterPanels[c].get() : nullptr;
        // A number outside 1..12 still takes its place with a null panel and counts in
        // TargetCount, so the loops over Targets have to test for null.
        Targets[i + 1] = panel;
        if (!panel) continue;
        // The first row's width centres every row: 3 targets stand at x 90, 222 and 354. With 6,
        // the first row starts at 24, and the fifth and sixth sit under its left end at 24 and
        // 156, on y 264.
        panel->X = (i % 4) * 132 - (rowWidth - 1) * 66 + 222;
        panel->Y = 200 + 64 * (i / 4);
    }
    TargetCount = count;
    Cursor = 1;
    Decided = false;
}

void TStTargetInfoManager::EnableAll() {
    for (int32_t i = 1; i <= TargetCount; ++i)
        if (TStTargetInfo* t = Targets[i]) {
            t->Enabled = true;
            t->Mark = 0;
        }
}

void TStTargetInfoManager::MarkKnown(int32_t item) {
    EnableAll();
    const auto* play = game::PlayInfo;
    if (!play || !play->Items.InRange(item) || !play->Items[item] || play->Items[item]->Kind != SpellBookKind) return;
    const auto* book = dynamic_cast<const game::TMagicItemDataObject*>(play->Items[item].get());
    if (!book) return;
    for (int32_t i = 1; i <= TargetCount; ++i) {
        TStTargetInfo* t = Targets[i];
        if (t && t->PlayerData && t->PlayerData->FindMagic(book->MagicId) != 0) {
            t->Enabled = false;
            t->Mark = MarkLearned;
        }
    }
}

void TStTargetInfoManager::Step() {
    Input();
    Draw();
    Update();
}

void TStTargetInfoManager::Input() {
    input::TInputData* in = PollMenuInput();
    if (!in) return;
    if (TargetCount >= 1 && in->DirectionRepeat(40, 2)) {
        if (core::CycleHorizontal(Cursor, 1, TargetCount, in->Direction)) {
            PlayMenuSound(SoundCursor);
        } else if (in->Direction == 2) {
            Cursor += 4;
            PlayMenuSound(SoundCursor);
        } else if (in->Direction == 8) {
            Cursor -= 4;
            PlayMenuSound(SoundCursor);
        }
        // Up from the first row lands in the last row's column (or past it), down past the end in the first row.
        if (Cursor < 1) Cursor += TargetCount > 8 ? 12 : TargetCount > 4 ? 8 : 4;
        // With 6 targets, up from 2 gives -2, then 6; up from 3 gives -1, then 7, which is past
        // the end and folds back to 3. Each of these steps keeps the column the cursor started in,
        // so the result stays within TargetCount.
        if (Cursor > TargetCount) Cursor = (Cursor - 1) % 4 + 1;
    }
    // Enabled is not tested here, so Decided can be set on a grey target; within this class only
    // SetTargets clears it again.
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait)) Decided = true;
    if (in->ButtonPressed(ButtonCancel, MenuButtonWait)) {
        PlayMenuSound(SoundCancel);
        if (OwnerScreen) OwnerScreen->ActiveChild = ListWindow;
        if (ListWindow) ListWindow->InputFocus = nullptr;
    }
}

void TStTargetInfoManager::Draw() {
    for (int32_t i = TargetCount; i >= 1; --i)
        if (i != Cursor && Targets[i]) Targets[i]->DrawTarget(false);
    if (Targets.InRange(Cursor) && Targets[Cursor]) Targets[Cursor]->DrawTarget(true);
}

} // namespace menu
