// The folder strings of the data tree, set once at start by the main form: the executable's folder and the
// "data", "spr", "wave" and "data/music" folders below it, each with a trailing "/".
#pragma once

#include <string>
#include <string_view>

namespace core {

extern std::string ExeDir;
extern std::string DataDir;
extern std::string SprDir;
extern std::string WaveDir;
extern std::string MusicDir;

// Sets all five from the executable's folder (with or without a trailing "/").
void SetFolders(std::string_view exeDir);

} // namespace core
