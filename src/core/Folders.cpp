/*
 * Derives the folder strings from the executable's folder; an empty one becomes "/", and MusicDir
 * builds on the finished DataDir.
 */
#include "core/Folders.h"

namespace core {

std::string ExeDir;
std::string DataDir;
std::string SprDir;
std::string WaveDir;
std::string MusicDir;

void SetFolders(std::string_view exeDir) {
    ExeDir = std::string(exeDir);
    if (ExeDir.empty() || ExeDir.back() != '/') ExeDir += '/';
    DataDir = ExeDir + "data/";
    SprDir = ExeDir + "spr/";
    WaveDir = ExeDir + "wave/";
    MusicDir = DataDir + "music/";
}

} // namespace core
