// The demo tree's sprite archives, painted by program: the six number fonts, the window skins, the icons,
// the battle's select frame, the system pictures, one battle character's sheet with its frame table, and the
// battle's shared sets and the first spell's. Tests build the same archives for their fixtures.
#pragma once

#include "core/QDAPack.h"

#include <string>
#include <vector>

namespace mkdemo::sprites {

using TMembers = std::vector<core::TQDAPackEntry>;

// Writes spr/system/number.spr, spr/status/status.spr, spr/system/icon.spr, spr/battle/battle.spr,
// spr/system/system.spr, spr/battle/chr/chr1.spr, spr/battle/status-object.spr, spr/battle/effect1.spr and
// spr/battle/magic/magic1.spr below `outputTree`, and the character's frame table as data/battle/chr/chr1.dat
// unless the tree has that file already (a full action script from the demo sources wins). Raises on a file
// that cannot be written.
void BuildDemoSprites(const std::string& outputTree);

// The members of each archive (BMP pictures).
TMembers NumberFontMembers();  // "5-0" .. "16i-12"
TMembers WindowPieceMembers(); // "window_common-n", "window_common_base", "window_list-n", "window_list-nw"
TMembers IconMembers();        // "item-1" .. "item-29", "magic-1" .. "magic-9"
TMembers BattleMembers();      // "window_select_frame", "window_select_base"
TMembers SystemMembers();      // "title-item1", "title-back", "fade1"
TMembers CharacterMembers();   // "0" .. "7", each the frame's picture with its one-column margin
// The frames of the scripts "battle\status-object" (no margin), "battle\effect1" and "battle\magic\magic1"
// (with the margin), each member named by its frame number.
TMembers StatusObjectMembers();
TMembers EffectMembers();
TMembers RecoveryMembers();

// The frame table of the character (frame lines, then "*"), Shift-JIS with CRLF line ends.
std::string CharacterFrameTable();

} // namespace mkdemo::sprites
