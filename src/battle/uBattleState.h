// The battle's section of the state dump: the scene's clock and end, the focus, each fighter in the order of
// the fighter list, and the floating numbers of damage and healing now up.
#pragma once

namespace core {
class TStateWriter;
}

namespace battle {

// Writes nothing while no battle exists.
void WriteBattleState(core::TStateWriter& out);

} // namespace battle
