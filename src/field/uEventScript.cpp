/*
 * Steps a script through its commands, moving the counter on only after a finished one.
 */
#include "field/uEventScript.h"

#include "field/uMapInfo.h"

namespace field {

bool TEventSourceManager::Run(TCharaObject* event) {
    Event = event;
    const int32_t count = int32_t(Commands.size());
    if (ProgramCounter < 0 || ProgramCounter > count - 1) {
        ProgramCounter = 0;
        return true;
    }
    for (;;) {
        const bool done = Commands[size_t(ProgramCounter)]->Execute(*this);
        // A finished command that left Waiting raised also stops here, before the counter moves,
        // so it is executed again.
        if (!done || Waiting) return false;
        ++ProgramCounter;
        if (ProgramCounter >= count || (CurrentMap && CurrentMap->ScriptAbort)) {
            ProgramCounter = 0;
            return true;
        }
    }
}

} // namespace field
