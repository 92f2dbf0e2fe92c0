/*
 * Lists the party's item box and turns a choice into a queued item use. The base list handles
 * paging, cursor and input, and asks this class what each entry is and what choosing it does. An
 * item with target mode 1 first opens the member's target selector as a child window, whose
 * confirmation comes back through TargetConfirmed; other items are queued at once. Queueing only
 * fills BattleInfo->QueuedItem, and the item leaves the box later, when a member carries out the
 * use.
 */
#include "battle/uBList.h"

#include "battle/uBPlayer.h"
#include "battle/uBWindow.h"
#include "battle/uBattleInfo.h"
#include "game/uPlayInfo.h"
#include "game/uPlayerData.h"
#include "render/uSurface.h"

namespace battle {

namespace {
// HelpText returns a reference, so the empty answer needs a string that outlives the call.
const std::string NoText;
// Delay before a member carries out a queued item use.
constexpr int32_t QueuedItemDelay = 60;

// Use scopes 1 (field and battle) and 3 (battle only); 2 is the field's only and other values are nowhere.
bool UsableInBattle(const game::TItemDataObject& item) {
    return item.UseScope == 1 || item.UseScope == 3;
}
} // namespace

TBItemList::TBItemList(int32_t x, int32_t y, int32_t width, int32_t height) : TBListObject(x, y, width, height) {
    // The last page starts at row 124 and ends at entry 124 x 2 + 8 = 256, the last slot of the
    // box.
    MaxTop = 124;
    SetColumnCaptions("Num.");
    MakeScrollBar(10);
}

TBItemList::~TBItemList() = default;

// Null stands for every kind of empty entry here: no play data, a slot out of range, or an item
// number without a record. Callers need only the one test.
const game::TItemDataObject* TBItemList::ItemAt(int32_t entry) const {
    if (!game::PlayInfo || !game::PlayInfo->ItemBox.Slots.InRange(entry)) return nullptr;
    const int32_t id = game::PlayInfo->ItemBox.Slots[entry].ItemId;
    // A number outside the item table shows as an empty slot.
    return game::PlayInfo->Items.InRange(id) ? game::PlayInfo->Items[id].get() : nullptr;
}

void TBItemList::DrawItems(const core::TBlendColor& enabled, const core::TBlendColor& disabled) {
    for (int32_t p = 1; p <= EntriesPerPage; ++p) {
        const game::TItemDataObject* item = ItemAt(EntryAt(p));
        // Empty slots leave a gap on the page; later items do not move up.
        if (!item) continue;
        const core::TBlendColor& colour = UsableInBattle(*item) ? enabled : disabled;
        const int32_t x = X + EntryPositions[p].X, y = Y + EntryPositions[p].Y;
        item->DrawNameWithIcon(x, y, colour, render::ColorBlack);
        render::DrawNumber(x + 206, y + 1, game::PlayInfo->ItemBox.Slots[EntryAt(p)].Count, 2, 14, colour);
    }
}

bool TBItemList::CanChoose() const {
    const game::TItemDataObject* item = ItemAt(EntryAt(Cursor));
    return item && UsableInBattle(*item);
}

int32_t TBItemList::SelectedId() const {
    const int32_t entry = EntryAt(Cursor);
    if (!game::PlayInfo || !game::PlayInfo->ItemBox.Slots.InRange(entry)) return 0;
    return game::PlayInfo->ItemBox.Slots[entry].ItemId;
}

void TBItemList::Choose() {
    const game::TItemDataObject* item = ItemAt(EntryAt(Cursor));
    if (!item) return;
    // Only target mode 1 needs a person to pick a target.
    if (item->TargetMode != 1) {
        QueueItemUse();
        CloseAll();
        return;
    }
    TBSMSelectCharacter* selector = ListMember ? ListMember->TargetSelector : nullptr;
    if (!selector) return;
    // Child and Parent must be set together: the list passes its input to Child, and closing a
    // child clears the link through Parent.
    Child = selector;
    selector->Parent = this;
    selector->Active = true;
    selector->Shown = true;
    selector->FixedPosition = 1;
    selector->Side = 1;
    selector->TopName->Show(this, item->NameTexture.get(), item->IconTexture(), item->Name);
    selector->SetFilter(false, true, item->TargetAll == 2, true, true, true);
    // Centres the selector on x 320, whatever its width.
    selector->SetPosition(320 - selector->Width / 2, Y + 156);
}

void TBItemList::TargetConfirmed() {
    QueueItemUse();
}

void TBItemList::QueueItemUse() {
    if (!BattleInfo) return;
    const TBSMSelectCharacter* selector = ListMember ? ListMember->TargetSelector : nullptr;
    // Overwrites a use still waiting in the queue. The target is null when there is no selector.
    BattleInfo->QueuedItem =
        TBQueuedItem{QueuedItemDelay, SelectedId(), selector ? selector->SelectedTarget() : nullptr};
}

const std::string& TBItemList::HelpText() const {
    const game::TItemDataObject* item = ItemAt(EntryAt(Cursor));
    return item ? item->Text : NoText;
}

} // namespace battle
