// The member's side of its party slot's target selector: prepared when a chant ends, opened to choose, fed the
// controller while it is open, and closed when the spell is cast or dropped.
#include "battle/uBPlayer.h"

#include "battle/uBSubManage.h"
#include "battle/uBWindow.h"
#include "game/uPlayerData.h"

namespace battle {

void TBPlayerObject::PrepareSelector(const game::TMagicDataObject& magic) {
    TBSMSelectCharacter* selector = TargetSelector;
    if (!selector) return;
    if (magic.TargetKind != 2) {
        // A spell that picks its own target: opening the selector shows nothing and takes no input.
        selector->Shown = false;
        return;
    }
    selector->Shown = true;
    selector->Member = this;
    selector->Side = magic.TargetMode;
    if (selector->TopName) selector->TopName->Show(this, magic.NameTexture.get(), magic.IconTexture(), magic.Name);
    // One ally or enemy of the spell's side, the member itself and the fallen included; a spell of the whole
    // side lights every candidate.
    selector->SetFilter(false, true, magic.TargetFlag == 2, true, true, true);
}

void TBPlayerObject::OpenSelector(bool autoSelect) {
    if (!TargetSelector) return;
    if (autoSelect) TargetSelector->AutoSelect(Ailments[AilmentSelectedMagic]);
    TargetSelector->Open();
}

void TBPlayerObject::SelectorInput() {
    if (!TargetSelector || !TargetSelector->Active) return;
    TargetSelector->Input();
    if (TBCharaObject* target = TargetSelector->SelectedTarget()) SupportTarget = target;
}

void TBPlayerObject::CloseSelector() {
    if (TargetSelector) TargetSelector->Close();
}

} // namespace battle
