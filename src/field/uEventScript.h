// The scripts of map events: a list of commands with a program counter, run one command after another within a
// frame until one has to wait; the next run goes on with that same command.
#pragma once

#include "rtl/Object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace field {

class TCharaObject;
class TEventSourceManager;

// One command of an event script, holding the fields of its line and what it needs between two runs.
class TEventScriptObject : public rtl::TObject {
public:
    // True when the command is complete; false when the script must stop on it and run it again next time.
    virtual bool Execute(TEventSourceManager& script) = 0;
};

class TEventSourceManager : public rtl::TObject {
public:
    // Runs from ProgramCounter with `event` as the running event until a command waits (unfinished) or the list
    // ends or the map's ScriptAbort is raised (finished, the counter back at 0). An empty script finishes at once.
    bool Run(TCharaObject* event);

    std::vector<std::unique_ptr<TEventScriptObject>> Commands;
    // 0-based index of the next command.
    int32_t ProgramCounter = 0;
    TCharaObject* Event = nullptr;
    // Raised by a command that waits for the player; the runner never clears it.
    bool Waiting = false;
};

} // namespace field
