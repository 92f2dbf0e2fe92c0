/*
 * Defines the shared battle host pointer, null until a battle sets it.
 */
#include "menu/uStBattleHost.h"

namespace menu {

TBattleScreenHost* BattleScreenHost = nullptr;

} // namespace menu
