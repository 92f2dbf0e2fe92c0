#include "field/uEvtPrograms.h"

#include "field/uEventCommands.h"
#include "field/uEvtArena.h"

namespace field {

namespace {

using TProgram = bool (*)(TEventSourceManager& script, TevtRunProgram& command);

template <int32_t Mode> bool ArenaProgram(TEventSourceManager& script, TevtRunProgram&) {
    return RunArenaMode(Mode, script);
}

struct TProgramEntry {
    int32_t Number;
    TProgram Run;
};

// The arena's four modes are programs 5 to 8.
constexpr TProgramEntry Programs[] = {
    {5, ArenaProgram<1>},
    {6, ArenaProgram<2>},
    {7, ArenaProgram<3>},
    {8, ArenaProgram<4>},
};

} // namespace

bool RunStoryProgram(int32_t number, TEventSourceManager& script, TevtRunProgram& command) {
    for (const TProgramEntry& p : Programs)
        if (p.Number == number) return p.Run(script, command);
    return true;
}

} // namespace field
