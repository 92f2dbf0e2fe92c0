#include "game/uMain.h"

namespace game {
int ProgramMain() { return 0; }
} // namespace game
