/*
 * Binds the party's characters to twelve panels, draws them as a stack of three pages of four, and
 * turns controller input into a character handed to another screen. RefreshMembers fills the
 * panels from the party order, and Draw and DrawPanel then read those bindings each frame. Input
 * moves Cursor and Page within the limits that Update derives from the member count. On decide it
 * writes the chosen character into TargetManager and makes the root active again. The money and
 * play-time window at the end is independent of the panels and reads the play data directly.
 */
#include "menu/uStPlayerInfo.h"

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
constexpr int32_t PanelWidth = 462, PanelHeight = 96;
constexpr int32_t OncePerPress = 4000;
// The controller icons: frame 91 + n for controller n.
constexpr int32_t ControllerIconBase = 91;

// Grey is used for red, green and blue alike, so it sets the panel's brightness; DX and DY are
// added to the panel's own position.
struct TPanelLook {
    uint8_t Grey;
    int32_t DX, DY;
};

// The further back a page lies, the darker it is and the further right and down it moves. A panel
// at (24, 16) is drawn at (88, 32) in mode -2, at (56, 24) in mode -1 and at (8, 16) under the
// cursor.
TPanelLook LookOf(int32_t mode) {
    switch (mode) {
    case -2:
        return {96, 64, 16};
    case -1:
        return {160, 32, 8};
    case 1:
        return {255, -16, 0};
    default:
        return {255, 0, 0};
    }
}

} // namespace

// ---- one panel ----

TStPlayerInfo::TStPlayerInfo(int32_t x, int32_t y, TMenuPictures& pictures)
    : game::TWindowObject(x, y, PanelWidth, PanelHeight, false) {
    PanelPicture = pictures.Load("window_player");
}

TStPlayerInfo::~TStPlayerInfo() = default;

void TStPlayerInfo::DrawPanel(int32_t mode, bool multiPlayer, bool frontPageIsLast, int32_t memberCount) const {
    const auto* play = game::PlayInfo;
    if (!PlayerData || !play) return;
    const game::TPlayerDataObject& c = *PlayerData;
    const TPanelLook look = LookOf(mode);
    const core::TBlendColor colour{1, 255, look.Grey, look.Grey, look.Grey};
    const int32_t x0 = X + look.DX, y0 = Y + look.DY;
    render::DrawTexture2D(x0, y0, PanelPicture.get(), 0.0f, colour);
    // A panel behind a short last page shows its details where no front panel covers it.
    const bool details = mode >= 0 || (frontPageIsLast && (PlaceNumber - 1) % 4 >= memberCount % 4);
    // With six members and page 2 in front, 6 % 4 is 2: places 1 and 2 lie behind the panels of
    // places 5 and 6 and stay bare, while places 3 and 4 have nothing before them and show their
    // details.
    if (details) {
        render::DrawLabel2D(x0 + 8, y0 + 8, NamePicture, colour, ColorBlack);
        render::DrawNumber(x0 + 138, y0 + 8, c.Level, 2, NumberFont16i, colour);
        // HP and MP are held at ten times the shown value, and the integer division drops the last
        // digit: 1239 appears as 123. The gauges use the same divided values, so bar and number
        // agree.
        render::DrawNumber(x0 + 40, y0 + 36, c.HP / 10, 5, NumberFont16i, colour);
        render::DrawNumber(x0 + 112, y0 + 36, c.MaxHP() / 10, 5, NumberFont16i, colour);
        DrawGauge(Sprites, 1, x0 + 41, y0 + 54, GaugeWidth(c.HP / 10, c.MaxHP() / 10, 130), 2, colour);
        const TExperienceShown experience = ExperienceShown(c, 106);
        render::DrawNumber(x0 + 204, y0 + 58, experience.Needed, 9, NumberFont16i, colour);
        DrawGauge(Sprites, 4, x0 + 204, y0 + 76, experience.Width, 4, colour);
        render::DrawNumber(x0 + 40, y0 + 66, c.MP / 10, 5, NumberFont16i, colour);
        render::DrawNumber(x0 + 112, y0 + 66, c.MaxMP() / 10, 5, NumberFont16i, colour);
    }
    // The MP gauge and the face lie outside the details condition, so a covered panel behind draws
    // them too.
    DrawGauge(Sprites, 2, x0 + 41, y0 + 84, GaugeWidth(c.MP / 10, c.MaxMP() / 10, 130), 2, colour);
    render::DrawTextureStretch2D(core::TRect{x0 + 323, y0 + 8, x0 + 403, y0 + 88}, FacePicture, colour, 0.0f, false,
                                 true);
    // The range test comes before the lookup, so Control is indexed with 1 to 4 only, although
    // places run to 12. The icon is drawn in plain white and is not dimmed with its panel.
    if (multiPlayer && PlaceNumber >= 1 && PlaceNumber <= 4 && play->Party.Control[PlaceNumber] == 1)
        render::DrawTexture2D(x0 + 370, y0 + 8, SetFrameTexture(Sprites, ControllerIconBase + PlaceNumber), 0.0f,
                              ColorWhite);
}

// ---- the panel choice ----

TStPlayerInfoManager::TStPlayerInfoManager(TStatusInfo& root) : Root(root) {
    TMenuPictures pictures(render::WindowPieceArchive);
    for (int32_t i = 1; i <= PanelCount; ++i) {
        // Panels 1, 5 and 9 share the position (24, 16), panels 2, 6 and 10 share (24, 120), and
        // so on; only the offsets from LookOf set the pages apart.
        PanelPositions[i] = core::TPoint{24, ((i - 1) % PageSize) * 104 + 16};
        Panels[i] = std::make_unique<TStPlayerInfo>(PanelPositions[i].X, PanelPositions[i].Y, pictures);
    }
    // Must follow the loop above, because RefreshMembers dereferences all twelve panels.
    RefreshMembers();
    Cursor = 1;
    Page = 1;
}

TStPlayerInfoManager::~TStPlayerInfoManager() = default;

void TStPlayerInfoManager::RefreshMembers() {
    const auto* play = game::PlayInfo;
    // Counts filled places only, so a gap in the order closes up: with the order 3, 0, 5 the third
    // panel gets PlaceNumber 2.
    int32_t k = 1;
    for (int32_t place = 1; place <= PanelCount; ++place) {
        TStPlayerInfo& panel = *Panels[place];
        const int32_t c = play ? play->Party.Order[place] : 0;
        // The number is checked before it indexes Characters; without play data it is 0 and every
        // panel is emptied.
        if (c >= 1 && c <= 12 && play->Characters[c]) {
            panel.PlayerData = play->Characters[c].get();
            panel.PlaceNumber = k++;
            panel.NamePicture = Root.NamePictures32[c];
            panel.FacePicture = Root.FacePictures[c].get();
        } else {
            // An empty place shows nobody rather than whoever stood there before.
            panel.PlayerData = nullptr;
            // PlaceNumber keeps its old value here; DrawPanel returns on the missing PlayerData
            // before reading it.
            panel.NamePicture = nullptr;
            panel.FacePicture = nullptr;
        }
    }
}

// Five members give (5 - 1) / 4 + 1 = 2 pages. An empty party gives -1 / 4, which truncates to 0,
// and so still one page.
void TStPlayerInfoManager::Update() {
    const int32_t members = game::PlayInfo ? game::PlayInfo->Party.MemberCount : 0;
    // The panels hold three pages.
    PageCount = std::clamp((members - 1) / PageSize + 1, 1, PanelCount / PageSize);
    if (PageCount < Page) Page = 1;
}

// Gives 1, 5 and 9 for pages 1 to 3. The 3 is PageSize - 1 written out, here and in Draw, so a
// different page size must change both.
int32_t TStPlayerInfoManager::FirstOfPage() const {
    return PageSize * Page - 3;
}

// With six members page 1 ends at 4 and page 2 at 6. An empty party gives 0, which is below
// FirstOfPage; callers must allow for that.
int32_t TStPlayerInfoManager::LastOfPage() const {
    const int32_t members = game::PlayInfo ? game::PlayInfo->Party.MemberCount : 0;
    return Page < PageCount ? PageSize * Page : std::min(members, PanelCount);
}

// The panels' own Update comes last, so Input and the root's drawing work with the page count left
// by the Update before.
void TStPlayerInfoManager::Step() {
    Input();
    Root.Update();
    Root.Draw();
    Update();
}

void TStPlayerInfoManager::Input() {
    input::TInputData* in = game::MainInput;
    auto* play = game::PlayInfo;
    if (!in || !play) return;
    in->PollWithKeyboard();
    in->UpdateDirection();
    in->UpdateButtons();
    if (in->DirectionRepeat(20, 2)) {
        if (core::CycleHorizontal(Page, 1, PageCount, in->Direction)) {
            PlayMenuSound(SoundCursor);
            const int32_t first = FirstOfPage(), last = LastOfPage();
            // Keeps the row across the page turn, limited to the members there: from panel 4 to
            // page 2 of six members, 3 % 4 + 5 gives 8, which is cut to 6.
            Cursor = std::max(first, std::min((Cursor - 1) % PageSize + first, last));
            // A page turn takes the whole frame: a decide in it is not seen.
            return;
        }
        // The comparison keeps the cursor still for an empty party, where last is 0 and first is
        // 1.
        const int32_t first = FirstOfPage(), last = LastOfPage();
        if (last >= first && core::CycleVertical(Cursor, first, last, in->Direction)) PlayMenuSound(SoundCursor);
    }
    if (in->ButtonPressed(ButtonDecide, MenuButtonWait)) {
        // An out-of-range cursor becomes character 0, which the next test refuses together with a
        // missing record or a missing target.
        const int32_t c = play->Party.Order.InRange(Cursor) ? play->Party.Order[Cursor] : 0;
        if (c < 1 || c > 12 || !play->Characters[c] || !TargetManager) {
            // A place without a character has nobody to hand over.
            PlayMenuSound(SoundRefusal);
            return;
        }
        PlayMenuSound(SoundDecide);
        // The three fields describe one character and are set together: the place in the party
        // order, the character's number and a pointer to the record that the play data owns.
        TargetManager->PartySlot = Cursor;
        TargetManager->CharacterNumber = c;
        TargetManager->PlayerData = play->Characters[c].get();
        Root.CloseTowards(Root.EntryCursor);
        Root.ActiveChild = &Root;
    } else if (in->ButtonPressed(ButtonCancel, OncePerPress)) {
        // Cancel leaves TargetManager's character as it was.
        PlayMenuSound(SoundCancel);
        Root.ActiveChild = &Root;
    }
}

void TStPlayerInfoManager::Draw() {
    const auto* play = game::PlayInfo;
    if (!play) return;
    const int32_t members = play->Party.MemberCount;
    const core::TManagementObject* current = Root.ActiveChild;
    // The panel choice and the screens that show the panels' cursor.
    const bool focused = current == this || current == Root.ManagerOfEntry(MagicEntry) ||
                         current == Root.ManagerOfEntry(SkillEntry) || current == Root.ManagerOfEntry(EquipEntry);
    const bool lastPage = Page == PageCount;
    // Back to front: the page two on (cyclically), the next page, the page shown.
    const int32_t pages = PanelCount / PageSize;
    // The cycle runs over all three pages, not over PageCount: page 1 has 2 and then 3 behind it,
    // page 3 has 1 and then 2. Pages without members drop out in drawPage.
    const int32_t behindTwo = (Page + 1) % pages + 1, behindOne = Page % pages + 1;
    // Takes the mode as a function of the panel number, because on the front page the panel under
    // the cursor differs from its neighbours.
    auto drawPage = [&](int32_t page, auto modeOf) {
        for (int32_t i = PageSize * page - 3; i <= PageSize * page; ++i)
            if (i <= members) Panels[i]->DrawPanel(modeOf(i), Root.MultiPlayer, lastPage, members);
    };
    drawPage(behindTwo, [](int32_t) { return -2; });
    drawPage(behindOne, [](int32_t) { return -1; });
    drawPage(Page, [&](int32_t i) { return focused && i == Cursor ? 1 : 0; });
}

// ---- money and play time ----

TStPlayInfoWindow::TStPlayInfoWindow(int32_t x, int32_t y, TMenuPictures& pictures)
    : game::TWindowObject(x, y, 144, 88, false) {
    Picture = pictures.Load("info");
}

TStPlayInfoWindow::~TStPlayInfoWindow() = default;

// The background is drawn even without play data; only the numbers are left out.
void TStPlayInfoWindow::Draw() {
    const auto* play = game::PlayInfo;
    render::DrawTextureRect(core::TRect{X, Y, X + Width, Y + Height}, Picture.get(), ColorWhite, 0.0f);
    if (!play) return;
    render::DrawNumber(X + 18, Y + 24, play->Money, 8, NumberFont16i, ColorWhite);
    const int32_t y = Y + 64;
    render::DrawNumber(X + 36, y, play->PlayTime.Hours, 3, NumberFont16i, ColorWhite);
    render::DrawNumber(X + 80, y, play->PlayTime.Minutes, 2, NumberFont16i, ColorWhite, true);
    render::DrawNumber(X + 112, y, play->PlayTime.Seconds, 2, NumberFont16i, ColorWhite, true);
}

} // namespace menu
