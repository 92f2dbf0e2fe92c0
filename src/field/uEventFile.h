// The map's event file "map\event\event<N>": its event section (each event line with its page lines up to "/")
// and its script section (each script header with its command lines up to "/"), each closed by "*".
#pragma once

#include "core/uDataTextFile.h"

namespace field {

class TMapInfo;

// Reads `lines` into the map's Events (new actors listed in Actors) and Scripts, which the caller has emptied.
// The end of the file is tested only after the line that follows a page line, an event's "/", a comment passed
// over or a command line: a last line read there is not interpreted. A line missing where the file must go on
// ends the reading. The reader keeps at most 8 pages, 4 conditions, 4 message lines, 4 choices and 32 shop items;
// an event or script whose number lies outside 1..256 is passed over and a second one of a number replaces the
// first; a branch mark of the other kind than the innermost open block is ignored. A piece that is not a number
// where one belongs, a missing code and a block opened beyond depth 15 raise EConvertError.
void ReadEventFile(TMapInfo& map, const core::TDataTextFile& lines);

} // namespace field
