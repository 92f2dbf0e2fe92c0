/*
 * Lists a member's learned spells and starts the chant of the one chosen. OpenMagicMenu binds the
 * list to the member, gives it the battle's focus and pauses the fight; choosing or cancelling
 * ends the visit. Entries come from the character record that SetPlayer stores, so the list is
 * empty until a member has been set. Nothing is spent here: the MP cost only affects the colour.
 */
#include "battle/uBList.h"

#include "battle/uBPlayer.h"
#include "battle/uBattleInfo.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "input/uInput.h"
#include "render/uSurface.h"

namespace battle {

namespace {
const std::string NoText;
// The list shows the first half of the 64 magic slots.
constexpr int32_t ListedSlots = 32;
} // namespace

TBMagicList::TBMagicList(int32_t x, int32_t y, int32_t width, int32_t height) : TBListObject(x, y, width, height) {
    // Row 12 starts the last page, which ends at entry 12 x 2 + 8 = 32, the same limit as
    // ListedSlots.
    MaxTop = 12;
    SetColumnCaptions("MP");
    MakeScrollBar(25);
}

TBMagicList::~TBMagicList() = default;

const game::TMagicDataObject* TBMagicList::MagicAt(int32_t entry) const {
    // The bounds are tested before the slot array is indexed; entries past 32 count as empty.
    if (!CharacterRecord || entry < 1 || entry > ListedSlots || !game::PlayInfo) return nullptr;
    const int32_t id = CharacterRecord->Magic[entry].MagicId;
    return game::PlayInfo->Magics.InRange(id) ? game::PlayInfo->Magics[id].get() : nullptr;
}

void TBMagicList::DrawItems(const core::TBlendColor& enabled, const core::TBlendColor& disabled) {
    for (int32_t p = 1; p <= EntriesPerPage; ++p) {
        const game::TMagicDataObject* magic = MagicAt(EntryAt(p));
        if (!magic) continue;
        // Without a member there is no MP to compare, so the spells are drawn enabled.
        const bool mpShort = ListMember && ListMember->Vitals.MP < magic->MPCost;
        const core::TBlendColor& colour = mpShort ? disabled : enabled;
        const int32_t x = X + EntryPositions[p].X, y = Y + EntryPositions[p].Y;
        magic->DrawNameWithIcon(x, y, colour, render::ColorBlack);
        render::DrawNumber(x + 206, y + 1, magic->MPCost, 2, 14, colour);
    }
}

bool TBMagicList::CanChoose() const {
    // Tests only that the slot holds a spell number; a shortage of MP does not stop the choice.
    return SelectedId() != 0;
}

int32_t TBMagicList::SelectedId() const {
    const int32_t entry = EntryAt(Cursor);
    if (!CharacterRecord || entry < 1 || entry > ListedSlots) return 0;
    return CharacterRecord->Magic[entry].MagicId;
}

void TBMagicList::Choose() {
    // Must come before CloseAll, while the cursor still stands on the chosen entry.
    if (ListMember) ListMember->SelectMagicFromList(SelectedId());
    CloseAll();
}

// Replaces the base version: this list is opened by the battle and not by a parent window, so it
// releases the focus and the pause itself.
void TBMagicList::Cancel() {
    Shown = false;
    if (BattleInfo) {
        BattleInfo->Focus = nullptr;
        BattleInfo->Paused = 0;
    }
    HoldPressedButtons(ListMember);
}

const std::string& TBMagicList::HelpText() const {
    const game::TMagicDataObject* magic = MagicAt(EntryAt(Cursor));
    return magic ? magic->Text : NoText;
}

void TBattleInfo::OpenMagicMenu(TBPlayerObject& member) {
    if (!MagicList) return;
    // Comes before the list is shown, so that the first draw already reads this member's spells
    // and MP.
    MagicList->SetPlayer(member);
    MagicList->Shown = true;
    Focus = MagicList.get();
    Paused = 1;
    // The menu is open by now; only the holding back of buttons needs a controller.
    if (!member.Input) return;
    // The direction and the button 1 that opened the list do not act in it until they are let go.
    input::TInputData& in = *member.Input;
    if (in.Direction != 5 && in.Direction != 0) {
        in.DirectionWait = 3600;
        in.DirectionReady = false;
    }
    if (in.Logical[1]->Down) {
        in.Logical[1]->Wait = 3600;
        in.Logical[1]->Ready = false;
    }
}

} // namespace battle
