// The rows shared by the command window and its settings submenu, and the command window itself: items,
// battle settings, the party screen and escape.
#include "battle/uBChr.h"
#include "battle/uBList.h"
#include "battle/uBPlayer.h"
#include "battle/uBSubManage.h"
#include "battle/uBattleInfo.h"
#include "core/uGeometry.h"
#include "game/uFieldWindowSkin.h"
#include "game/uMain.h"
#include "game/uPlayInfo.h"
#include "input/uInput.h"
#include "menu/uStPartyManager.h"
#include "menu/uStatusInfo.h"
#include "render/uSurface.h"
#include "render/uSurfaceSets.h"
#include "rtl/SjisText.h"

namespace battle {

namespace {

// The values double as caption indexes: DrawRows looks up Captions with the entries of
// RowCommands, so they must follow the order of the captions given to the constructor below.
enum TBCommand : int32_t { CommandItems = 1, CommandSettings = 2, CommandParty = 3, CommandEscape = 4 };

constexpr int32_t GreyedAlpha = 80;

} // namespace

// ---- the rows ----

TBSMCommandRows::TBSMCommandRows(int32_t x, int32_t y, int32_t width, int32_t height, const char* frame,
                                 const char* base, const rtl::Array1<const char*, 1, MaxRows>& captions)
    : TBSubManagementObject(x, y, width, height) {
    game::fieldwindow::TSkinLoader pictures(render::SelectFrameArchive);
    FramePicture = pictures.Load(frame);
    BasePicture = pictures.Load(base);
    // The captions are rendered to textures once here, so drawing a row only picks a texture.
    for (int32_t r = 1; r <= MaxRows; ++r)
        game::RenderTextTexture(Captions[r], 128, 16, game::Font16, 0, rtl::SJ(captions[r]));
}

TBSMCommandRows::~TBSMCommandRows() = default;

void TBSMCommandRows::Update() {
    PulseCursor(CursorColor, Rising, Child != nullptr);
}

// captionOf maps a row on screen to its caption, which lets a window leave out a command without a
// gap. Without the party row, for example, the third row shows caption 4.
void TBSMCommandRows::DrawRows(int32_t rows, int32_t barWidth,
                               const rtl::Array1<int32_t, 1, MaxRows>& captionOf) const {
    // An open child window darkens the whole window to 160 of 255, while the opacity of each part
    // stays as it was.
    const uint8_t a = Child ? 160 : 255;
    render::DrawTextureStretch2D(core::TRect{X, Y, X + Width, Y + Height}, BasePicture.get(),
                                 core::TBlendColor{1, 210, a, a, a}, 0.0f);
    const core::TPoint cursor = RowPositions[Cursor];
    // The bar starts 4 pixels above the row's position and ends 20 below it, so it is 24 high. It
    // goes over the base and under the frame and captions.
    const int32_t left = X + cursor.X - 6, top = Y + cursor.Y - 4;
    render::FillRect(core::TRect{left, top, left + barWidth, Y + cursor.Y + 20}, CursorColor, 0.0f);
    render::DrawTexture2D(X, Y, FramePicture.get(), 0.0f, core::TBlendColor{1, 255, a, a, a});
    for (int32_t r = 1; r <= rows; ++r) {
        const core::TPoint at = RowPositions[r];
        render::DrawLabel2D(X + at.X, Y + at.Y, Captions[captionOf[r]].get(),
                            core::TBlendColor{1, uint8_t(RowAlpha[r]), a, a, a}, render::ColorBlack);
    }
}

void TBSMCommandRows::MoveCursor(input::TInputData& in, int32_t rows) {
    if (!in.DirectionRepeat(60, 5)) return;
    if (!core::CycleVertical(Cursor, 1, rows, in.Direction)) return;
    PlayMenuSound(MenuSoundCursor);
    // A move restarts the pulse from full opacity, so the bar is easy to see on its new row.
    CursorColor.A = 255;
    Rising = 0;
}

// ---- the command window ----

TBSMSelectCommand::TBSMSelectCommand(int32_t x, int32_t y, int32_t width, int32_t height, bool partyRow)
    : TBSMCommandRows(x, y, width, height,
                      partyRow ? "window_command-select-party_frame" : "window_command-select_frame",
                      partyRow ? "window_command-select-party_base" : "window_command-select_base",
                      {{"アイテム", "戦闘設定", "パーティ", "逃走"}}) {
    PartyRow = partyRow ? 1 : 0;
    if (PartyRow) {
        RowCommands = {{CommandItems, CommandSettings, CommandParty, CommandEscape}};
        RowCount = 4;
    } else {
        // The closing 0 only fills the array. RowCount keeps the cursor and the drawing off it,
        // and it matches no command in RefreshEnabled.
        RowCommands = {{CommandItems, CommandSettings, CommandEscape, 0}};
        RowCount = 3;
    }
}

// Greying only changes how a row looks. The cursor can still stop on it, and Choose tests the same
// conditions again before it acts.
void TBSMSelectCommand::RefreshEnabled() {
    if (Member && Member->Input) Member->Input->ResetButtons();
    if (!BattleInfo) return;
    const TBattleInfo& battle = *BattleInfo;
    for (int32_t r = 1; r <= MaxRows; ++r) {
        const int32_t command = RowCommands[r];
        if ((command == CommandItems && battle.ItemsForbidden) ||
            (command == CommandParty && battle.PartyChangeForbidden) ||
            (command == CommandEscape && battle.Request.EscapeAllowed == 0))
            RowAlpha[r] = GreyedAlpha;
    }
}

void TBSMSelectCommand::Draw() {
    DrawRows(RowCount, Width - 20, RowCommands);
}

// The cursor moves before the buttons are read, so a direction and a confirm in the same frame
// choose the row just reached. Confirm wins over cancel, and cancel over the status button.
void TBSMSelectCommand::Input() {
    input::TInputData* in = TakeInput();
    if (!in) return;
    MoveCursor(*in, RowCount);
    if (in->ButtonPressed(0, 40)) {
        Choose(RowCommands[Cursor]);
    } else if (in->ButtonPressed(1, 3600)) {
        PlayMenuSound(MenuSoundCancel);
        CloseAll();
    } else if (in->ButtonPressed(3, 40)) {
        // When the status window is not available the button does nothing, without even a refusal
        // sound.
        if (!BattleInfo || !BattleInfo->EnemyStatusAllowed || !BattleInfo->EnemyStatus) return;
        PlayMenuSound(MenuSoundDecide);
        TBSMEnemyStatus& status = *BattleInfo->EnemyStatus;
        status.Member = Member;
        // The two windows must be linked before Open. If Open finds no active enemy it clears
        // Parent->Child, and a link made afterwards would leave an empty window holding the input.
        Child = &status;
        status.Parent = this;
        status.Open();
    }
}

void TBSMSelectCommand::Choose(int32_t command) {
    if (!BattleInfo) return;
    TBattleInfo& battle = *BattleInfo;
    switch (command) {
    case CommandItems:
        if (battle.ItemsForbidden) {
            PlayMenuSound(MenuSoundRefuse);
            return;
        }
        PlayMenuSound(MenuSoundDecide);
        if (battle.ItemList) {
            TBItemList& list = *battle.ItemList;
            list.Shown = true;
            Child = &list;
            list.Parent = this;
            // The list is given a player only when the member really is a player object; for
            // another kind of character it opens without that call.
            if (auto* member = dynamic_cast<TBPlayerObject*>(Member)) list.SetPlayer(*member);
        }
        return;
    case CommandSettings: {
        PlayMenuSound(MenuSoundDecide);
        TBSMSelectCommand2& settings = *battle.SettingsWindow;
        Child = &settings;
        settings.Member = Member;
        // ResetInput works on the submenu's own Member, so it has to follow the assignment above.
        settings.ResetInput();
        settings.Shown = true;
        settings.Parent = this;
        return;
    }
    case CommandParty: {
        menu::TStatusInfo* camp = menu::StatusInfo;
        // A missing camp menu is refused just like a forbidden party change, before any battle
        // state is touched.
        if (battle.PartyChangeForbidden || !camp) {
            PlayMenuSound(MenuSoundRefuse);
            return;
        }
        battle.SubMenuOpen = 1;
        camp->SnapEntries(menu::PartyEntry);
        camp->EntryCursor = menu::PartyEntry;
        menu::TStPartyManager& party = *camp->PartyManager;
        party.ScreenMode = menu::BattleScreenMode;
        party.RefreshCharacter();
        party.Open();
        // The party screen is not linked as a child; it takes the battle's focus instead. This
        // window stays shown, and the focus moves only once the screen has been set up and opened.
        battle.Focus = &party;
        return;
    }
    case CommandEscape: {
        if (battle.Request.EscapeAllowed == 0) {
            PlayMenuSound(MenuSoundRefuse);
            return;
        }
        // Unless the guard option is 2, escaping also needs logical button 2 held down during the
        // confirm. Without play data the guard counts as on, and a member without input cannot
        // pass it.
        const bool guardOff = game::PlayInfo && game::PlayInfo->Options.EscapeGuard == 2;
        if (!guardOff && !(Member && Member->Input && Member->Input->Logical[2]->Down)) {
            PlayMenuSound(MenuSoundCancel);
            return;
        }
        PlayMenuSound(MenuSoundDecide);
        // Escaping lifts the pause and gives up the focus along with hiding the window, so the
        // battle can run on while the escape takes place.
        battle.Paused = 0;
        battle.Escaping = 1;
        battle.Focus = nullptr;
        Shown = false;
        return;
    }
    default:
        return;
    }
}

} // namespace battle
