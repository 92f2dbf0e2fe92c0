// The enemy status window: one active enemy's level, HP and MP, parameters, battle values, element and ailment
// resistances and drops, with two pulsing arrows; left and right step through the active enemies.
#include "battle/uBEnemy.h"
#include "battle/uBSubManage.h"
#include "battle/uBattleInfo.h"
#include "game/uFieldWindowSkin.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"

#include <string>

namespace battle {

namespace {

constexpr int32_t NumberFont = 14;
// Slots are numbered from 1, so this is both the count and the last valid index.
constexpr int32_t EnemySlots = 32;
// The arrows' frames in the battle's status-object set.
constexpr int32_t LeftArrowFrame = 101, RightArrowFrame = 102;

// Counts the characters of the printed number: 0 gives 1 and 120 gives 3. A minus sign would count
// as well.
int32_t DecimalDigits(int32_t value) {
    return int32_t(std::to_string(value).size());
}

} // namespace

TBSMEnemyStatus::TBSMEnemyStatus(int32_t x, int32_t y, int32_t width, int32_t height)
    : TBSubManagementObject(x, y, width, height) {
    game::fieldwindow::TSkinLoader pictures(render::SelectFrameArchive);
    FramePicture = pictures.Load("window_status_frame");
    BasePicture = pictures.Load("window_status_base");
}

TBSMEnemyStatus::~TBSMEnemyStatus() = default;

// Starting on the last slot makes the first step wrap round to slot 1. Enemy is cleared first so
// that an enemy from an earlier opening is not shown, and so that a failed search closes the
// window.
void TBSMEnemyStatus::Open() {
    Shown = true;
    Slot = EnemySlots;
    Enemy = nullptr;
    NextEnemy();
}

// The digit counts are taken once here and reused by Draw, so a new enemy must be set through this
// method and not by writing Enemy directly.
void TBSMEnemyStatus::SetEnemy(TBCharaObject* enemy) {
    Enemy = enemy;
    if (!enemy) return;
    LevelDigits = DecimalDigits(enemy->Level);
    MaxHPDigits = DecimalDigits(enemy->Vitals.MaxHP);
    MaxMPDigits = DecimalDigits(enemy->Vitals.MaxMP);
}

// Walks from the current slot in the given direction, wrapping at both ends, until it finds an
// active enemy or is back where it began. From slot 2 with step -1 it tries 1, 32, 31 and so on
// down to 3. The step must be 1 or -1, as a larger one could jump over the starting slot and never
// stop.
void TBSMEnemyStatus::FindEnemy(int32_t step) {
    const auto wrap = [](int32_t i) { return i > EnemySlots ? 1 : i < 1 ? EnemySlots : i; };
    for (int32_t i = wrap(Slot + step); i != Slot; i = wrap(i + step)) {
        TBCharaObject* enemy = BattleInfo ? BattleInfo->Enemies[i] : nullptr;
        if (enemy && enemy->Active) {
            SetEnemy(enemy);
            Slot = i;
            return;
        }
    }
    // With an enemy already on show a fruitless search changes nothing. Only when there is none
    // does the window close, by unhooking itself from its parent.
    if (!Enemy && Parent) Parent->Child = nullptr;
}

void TBSMEnemyStatus::NextEnemy() {
    FindEnemy(1);
}

void TBSMEnemyStatus::PrevEnemy() {
    FindEnemy(-1);
}

// Green swings between about 128 and 255 in steps of 8, and blue follows at half of it. Falling
// from 255 it reaches 127, is set to 128 and turns; rising it reaches 240, is set to 255 and
// turns. The limits keep the value within a byte.
void TBSMEnemyStatus::Update() {
    int32_t g = ArrowColor.G;
    if (Rising) {
        if (g < 240) {
            g += 8;
        } else {
            g = 255;
            Rising = 0;
        }
    } else if (g >= 128) {
        g -= 8;
    } else {
        g = 128;
        Rising = 1;
    }
    ArrowColor.G = uint8_t(g);
    ArrowColor.B = uint8_t(g / 2);
}

void TBSMEnemyStatus::Draw() {
    render::DrawTextureStretch2D(core::TRect{X, Y, X + Width, Y + Height}, BasePicture.get(),
                                 core::TBlendColor{1, 210, 255, 255, 255}, 0.0f);
    render::DrawTexture2D(X, Y, FramePicture.get(), 0.0f, render::ColorWhite);
    if (Enemy) {
        const TBCharaObject& e = *Enemy;
        const auto number = [&](int32_t x, int32_t y, int32_t value, int32_t cells) {
            render::DrawNumber(X + x, Y + y, value, cells, NumberFont, render::ColorWhite);
        };
        const auto signedNumber = [&](int32_t x, int32_t y, int32_t value) {
            render::DrawSignedNumber(X + x, Y + y, value, 3, NumberFont, render::ColorWhite);
        };
        render::DrawLabel(X + 16, Y + 16, e.NameTexture.get(), render::ColorWhite, render::ColorBlack);
        // Each of these fields is one cell wider than its number, so a two-digit level gets three
        // cells.
        number(54, 40, e.Level, LevelDigits + 1);
        number(54, 76, e.Vitals.MaxHP, MaxHPDigits + 1);
        number(54, 94, e.Vitals.MaxMP, MaxMPDigits + 1);
        // The fifth parameter is not shown.
        const int32_t params[] = {1, 2, 3, 4, 6};
        for (int32_t k = 0; k < 5; ++k)
            number(180, 40 + 18 * k, e.Vitals.Params[params[k]], 4);
        const core::TStatBlock& s = e.Stats;
        const int32_t physical[] = {s.Attack, s.Defence, s.Accuracy, s.Evasion, s.Critical};
        const int32_t magical[] = {s.MagicAttack, s.MagicDefence, s.MagicAccuracy, s.MagicEvasion, s.MagicCritical};
        // Both arrays keep the same order, so each line pairs a physical value with its magical
        // counterpart, such as accuracy with magic accuracy.
        for (int32_t k = 0; k < 5; ++k) {
            number(306, 40 + 18 * k, physical[k], 4);
            number(432, 40 + 18 * k, magical[k], 4);
        }
        // The elements in the order of the status screens, then the seven ailments.
        const int32_t elements[] = {3, 2, 1, 4, 5, 6};
        // The array gives the resistance index for each line: the top line, at 166, shows index 3
        // and the last, at 256, index 6.
        for (int32_t k = 0; k < 6; ++k)
            signedNumber(72, 166 + 18 * k, e.Resistances[elements[k]]);
        for (int32_t r = 7; r <= 13; ++r)
            signedNumber(216, 166 + 18 * (r - 7), e.Resistances[r]);
        // Only enemy objects carry drops, so for another kind of character this column stays
        // empty.
        if (const auto* enemy = dynamic_cast<const TBEnemyObject*>(Enemy); enemy && game::PlayInfo) {
            int32_t y = 166;
            for (int32_t item : enemy->DropItems) {
                // An empty drop takes no line, so the names close up: drops of 0, 5 and 9 put item
                // 5 at 166 and item 9 at 186.
                if (item == 0) continue;
                if (game::PlayInfo->Items.InRange(item) && game::PlayInfo->Items[item])
                    game::PlayInfo->Items[item]->DrawNameWithIcon(X + 306, Y + y, render::ColorWhite,
                                                                  render::ColorBlack);
                y += 20;
            }
        }
    }
    if (BattleInfo && BattleInfo->StatusObjectSet.SpriteSet) {
        const render::TGraphicSet& set = *BattleInfo->StatusObjectSet.SpriteSet;
        render::DrawTexture(X - 4, Y + 144, set.Textures[LeftArrowFrame], 0.0f, ArrowColor);
        render::DrawTexture(X + Width - 8, Y + 144, set.Textures[RightArrowFrame], 0.0f, ArrowColor);
    }
}

void TBSMEnemyStatus::Input() {
    input::TInputData* in = TakeInput();
    if (!in) return;
    if (in->DirectionRepeat(60, 5)) {
        if (in->Direction == 6) {
            PlayMenuSound(MenuSoundCursor);
            NextEnemy();
        } else if (in->Direction == 4) {
            PlayMenuSound(MenuSoundCursor);
            PrevEnemy();
        }
    }
    // Both buttons are read before the test, so a press of the first does not keep the second from
    // being polled. Button 3 also opens this window from the command window, so it works as a
    // toggle.
    const bool cancel = in->ButtonPressed(1, 3600);
    const bool back = in->ButtonPressed(3, 3600);
    if ((cancel || back) && Parent) {
        PlayMenuSound(MenuSoundCancel);
        Parent->Child = nullptr;
    }
}

} // namespace battle
