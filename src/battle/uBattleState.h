// The battle's section of the state dump: the scene's clock and end, the focus, and each fighter in the order of
// the fighter list.
#pragma once

namespace core {
class TStateWriter;
}

namespace battle {

// Writes nothing while no battle exists.
void WriteBattleState(core::TStateWriter& out);

} // namespace battle
