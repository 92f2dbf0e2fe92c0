// Program entry: the single-instance rule, then the main form.
#include "game/uMain.h"

int main() {
    return game::ProgramMain();
}
