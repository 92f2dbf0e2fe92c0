// The title's pictures of the demo's "system\system.spr", painted by program: the title background (a night
// landscape under the game's name) and the transitions' tile "fade1".
#pragma once

#include "core/QDAPack.h"

#include <vector>

namespace mkdemo::title {

using TMembers = std::vector<core::TQDAPackEntry>;

// "title-back" (640 x 480) and "fade1" (32 x 32, no black pixel, so a covered screen turns wholly dark), as
// 24-bit BMP members.
TMembers TitlePictures();

// Puts the title's pictures into an archive's member list: a member of the same name is replaced where it
// stands, the others are appended.
void MergeTitlePictures(TMembers& members);

} // namespace mkdemo::title
