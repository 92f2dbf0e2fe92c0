// The field windows' pictures of the demo tree, painted by program: the skins of "map\map.spr", two faces of
// "face\face.spr", and of the field sprite set "map\object1" the message prompt's frames 1..6 and the field's
// frames 10, 20 and 30.
#pragma once

#include "core/QDAPack.h"

#include <string>
#include <vector>

namespace mkdemo::windows {

using TMembers = std::vector<core::TQDAPackEntry>;

// Writes spr/map/map.spr and spr/face/face.spr below `outputTree`, and spr/map/object1.spr with its frame
// table data/map/object1.dat unless the demo sources below `sourceTree` have that table (a full field sprite set
// wins; it is copied with the sources). A table left in the output by an earlier build is written anew.
void BuildDemoWindowPictures(const std::string& outputTree, const std::string& sourceTree = {});

TMembers MapWindowMembers(); // the message, name plate, choice, notice and money skins, and the shop's pictures
// "window_shop-money", "window_shop-number", "window_shop-status" and the training screen's "window_skill-money".
void AddShopPictures(TMembers& members);
TMembers FaceMembers();   // "1" and "2": 128 x 128 on magenta, which the face loader keys out
TMembers CursorMembers(); // "1" .. "6", "10", "20" and "30", each with its one-column margin
// The frame table of those frames (frame lines, then "*"), Shift-JIS with CRLF line ends.
std::string CursorFrameTable();

} // namespace mkdemo::windows
