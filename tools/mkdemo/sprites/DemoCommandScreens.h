// The pictures of the camp menu's magic and skill screens: the frames they draw from the camp-menu set (the range
// and attribute plates, the marker of an entry the behaviour rules may not use, the input letters and command
// glyphs) and their detail and shortcut windows of "status\status.spr". The training screen shows the same skill
// pictures.
#pragma once

#include "DemoPaint.h"
#include "DemoSprites.h"

#include <cstdint>
#include <vector>

namespace mkdemo::sprites {

struct TCommandScreenFrame {
    int32_t Index;
    const char* Name;
    Surface Picture; // as drawn, without the margin
};

// Frames 50..56 (ranges), 59 (the marker), 60..62 (attributes and kinds) and 70..89 (letters and glyphs).
std::vector<TCommandScreenFrame> CommandScreenFrames();
// "window_magic-detail", "window_magic-useset", "window_skill-detail" and "window_skill-useset".
void AddCommandScreenPictures(TMembers& members);

} // namespace mkdemo::sprites
