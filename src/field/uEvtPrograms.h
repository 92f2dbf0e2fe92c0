// The story programs that event scripts run by number. Each takes the running script (whose program counter is at
// the command that runs it) and the command, and answers as a command does: true when it has completed. A number
// without a program completes at once.
#pragma once

#include <cstdint>

namespace field {

class TEventSourceManager;
class TevtRunProgram;

bool RunStoryProgram(int32_t number, TEventSourceManager& script, TevtRunProgram& command);

} // namespace field
