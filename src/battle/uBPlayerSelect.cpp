// The member's side of its party slot's target selector: prepared when a chant ends, opened to choose, fed the
// controller while it is open, and closed when the spell is cast or dropped.
#include "battle/uBPlayer.h"

namespace battle {

// The selector of the slot is not built yet: a member chooses no target with it and keeps its SupportTarget.
void TBPlayerObject::PrepareSelector(const game::TMagicDataObject&) {}
void TBPlayerObject::OpenSelector(bool) {}
void TBPlayerObject::SelectorInput() {}
void TBPlayerObject::CloseSelector() {}

} // namespace battle
