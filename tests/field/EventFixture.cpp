/*
 * Sets up a headless game with its map emptied of events and scripts, then feeds that map from the
 * test: event lines are parsed into it, scripts are put into numbered slots, and frames are
 * stepped without the event pass.
 */
#include "EventFixture.h"

#include "FieldFixture.h"
#include "field/uEventFile.h"
#include "game/uPlayInfo.h"

namespace fieldtest {

void EventMap::SetUp() {
    THeadlessGame::SetUp();
    Start(&Pad, 7);
    game::PlayInfo->NewGame();
    field::TMapInfo& map = Map();
    map.ClearActors();
    for (auto& s : map.Scripts)
        s.reset();
    map.MakePlayerAndFollowers();
    map.RunningEvent = 0;
}

void EventMap::Read(const std::vector<std::string>& lines) {
    field::ReadEventFile(Map(), Lines(lines));
}

void EventMap::ReadEvents(const std::vector<std::string>& lines) {
    std::vector<std::string> file = lines;
    file.insert(file.end(), {"*", "*"});
    Read(file);
}

field::TEventSourceManager& EventMap::Script(int32_t n, TCommands commands) {
    auto script = std::make_unique<field::TEventSourceManager>();
    script->Commands = std::move(commands);
    // Frees the script that was in slot n, so a reference from an earlier call for the same n
    // dangles.
    Map().Scripts[n] = std::move(script);
    return *Map().Scripts[n];
}

void EventMap::Move(int32_t frames) {
    for (int32_t f = 0; f < frames; ++f) {
        // Orders come first: the velocity they set moves the actor in the same frame, so ten
        // frames at speed 2 cover 20 pixels.
        Map().ProcessWalkQueues();
        Map().Update();
    }
}

} // namespace fieldtest
