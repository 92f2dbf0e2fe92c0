// The field windows' pictures of the demo tree, painted by program: the skins of "map\map.spr", two faces of
// "face\face.spr" and the message prompt's frames 1..6 of the field sprite set "map\object1".
#pragma once

#include "core/QDAPack.h"

#include <string>
#include <vector>

namespace mkdemo::windows {

using TMembers = std::vector<core::TQDAPackEntry>;

// Writes spr/map/map.spr and spr/face/face.spr below `outputTree`, and spr/map/object1.spr with its frame
// table data/map/object1.dat unless the tree has that table already (a full field sprite set wins).
void BuildDemoWindowPictures(const std::string& outputTree);

TMembers MapWindowMembers(); // the message, name plate, choice, notice and money skins
TMembers FaceMembers();      // "1" and "2": 128 x 128 on magenta, which the face loader keys out
TMembers CursorMembers();    // "1" .. "6", each with its one-column margin
// The frame table of frames 1..6 (frame lines, then "*"), Shift-JIS with CRLF line ends.
std::string CursorFrameTable();

} // namespace mkdemo::windows
