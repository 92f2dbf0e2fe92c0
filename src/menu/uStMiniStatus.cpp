/*
 * Draws the strip of one character's values and moves a screen from one party member to the next.
 * ShowCharacter stores pointers to data and pictures kept by the play data and the camp menu, and
 * Draw reads the values through them in each frame, so a changed HP shows without another call.
 * Step moves the arrows' pulse before it draws; the arrows themselves need the separate call
 * DrawArrows.
 */
#include "menu/uStMiniStatus.h"

#include "core/uGeometry.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "menu/uStList.h"
#include "menu/uStatusInfo.h"
#include "platform/gfx/Texture.h"
#include "render/uSurface.h"

#include <algorithm>

namespace menu {

using render::ColorBlack;
using render::ColorWhite;

namespace {
constexpr int32_t LeftArrowFrame = 90, RightArrowFrame = 91;
constexpr int32_t ControllerIconBase = 91;
} // namespace

TStMiniStatusWindow::TStMiniStatusWindow() : game::TWindowObject(24, 16, 448, 64, false) {
    Shown = true;
    StripPicture = LoadStatusPicture("window_ministatus");
}

TStMiniStatusWindow::~TStMiniStatusWindow() = default;

void TStMiniStatusWindow::ShowCharacter(int32_t character) {
    const auto* play = game::PlayInfo;
    // The range is tested before the number is used as an index. Without the camp menu the
    // character's data is still set, but both pictures become null.
    const bool known = play && character >= 1 && character <= 12 && play->Characters[character];
    PlayerData = known ? play->Characters[character].get() : nullptr;
    NamePicture = known && StatusInfo ? StatusInfo->NamePictures32[character] : nullptr;
    FacePicture = known && StatusInfo ? StatusInfo->FacePictures[character].get() : nullptr;
}

void TStMiniStatusWindow::Step() {
    Update();
    Draw();
}

void TStMiniStatusWindow::Update() {
    PulseArrow(ArrowColor, ArrowPulseRising);
}

void TStMiniStatusWindow::Draw() {
    const auto* play = game::PlayInfo;
    game::TWindowObject::Draw();
    render::DrawTexture2D(X, Y, StripPicture.get(), 0.0f, ColorWhite);
    // Frame and strip are already drawn here, so with no character the strip stays on screen
    // without values.
    if (!PlayerData || !play) return;
    // Whole division drops the last digit: 1239 HP is shown as 123, and the gauges are computed
    // from these shortened values too.
    const game::TPlayerDataObject& c = *PlayerData;
    // The shown units of the character data.
    const int32_t hp = c.HP / 10, mp = c.MP / 10, maxHP = c.MaxHP() / 10, maxMP = c.MaxMP() / 10;
    render::DrawLabel2D(X + 8, Y + 8, NamePicture, ColorWhite, ColorBlack);
    render::DrawNumber(X + 44, Y + 35, c.Level, 2, NumberFont16i, ColorWhite);
    render::DrawNumber(X + 138, Y + 8, hp, 5, NumberFont16i, ColorWhite);
    render::DrawNumber(X + 210, Y + 8, maxHP, 5, NumberFont16i, ColorWhite);
    render::DrawNumber(X + 138, Y + 34, mp, 5, NumberFont16i, ColorWhite);
    render::DrawNumber(X + 210, Y + 34, maxMP, 5, NumberFont16i, ColorWhite);
    DrawGauge(Sprites, 1, X + 139, Y + 26, GaugeWidth(hp, maxHP, 130), 2, ColorWhite);
    DrawGauge(Sprites, 2, X + 139, Y + 52, GaugeWidth(mp, maxMP, 130), 2, ColorWhite);
    const TExperienceShown experience = ExperienceShown(c, 70);
    render::DrawNumber(X + 303, Y + 29, experience.Needed, 6, NumberFont16i, ColorWhite);
    DrawGauge(Sprites, 4, X + 305, Y + 47, experience.Width, 4, ColorWhite);
    render::DrawTextureStretch2D(core::TRect{X + 392, Y + 8, X + 440, Y + 56}, FacePicture, ColorWhite, 0.0f, false,
                                 true);
    // Controller 1 gets no icon. Controller 2 takes frame 91 + 2 = 93, drawn from the face's
    // top-left corner.
    if (game::MenuController != 1)
        render::DrawTexture2D(X + 392, Y + 8, SetFrameTexture(Sprites, ControllerIconBase + game::MenuController), 0.0f,
                              ColorWhite);
}

void TStMiniStatusWindow::DrawArrows() const {
    render::DrawTexture2D(X + LeftArrowPosition.X, Y + LeftArrowPosition.Y, SetFrameTexture(Sprites, LeftArrowFrame),
                          0.0f, ArrowColor);
    render::DrawTexture2D(X + RightArrowPosition.X, Y + RightArrowPosition.Y, SetFrameTexture(Sprites, RightArrowFrame),
                          0.0f, ArrowColor);
}

bool CyclePartySlot(TStManagementObject& screen, input::TInputData& controller, int32_t first, int32_t next) {
    const auto* play = game::PlayInfo;
    const int32_t members = play ? std::min<int32_t>(play->Party.MemberCount, 12) : 0;
    if (members < 1 || !controller.DirectionRepeat(first, next)) return false;
    // CycleHorizontal changes PartySlot itself; when it returns false no sound plays and the shown
    // character stays.
    if (!core::CycleHorizontal(screen.PartySlot, 1, members, controller.Direction)) return false;
    PlayMenuSound(SoundCursor);
    // A place that names no character from 1 to 12 still counts as a move; PlayerData is then null
    // when RefreshCharacter runs.
    const int32_t c = play->Party.Order[std::clamp(screen.PartySlot, 1, 12)];
    screen.CharacterNumber = c;
    screen.PlayerData = c >= 1 && c <= 12 ? play->Characters[c].get() : nullptr;
    screen.RefreshCharacter();
    return true;
}

} // namespace menu
