// The story programs that event scripts run by number.
#include "field/uEventCommands.h"
#include "field/uFieldInfo.h"

namespace field {

namespace {
constexpr int32_t BoardShipProgram = 10;
} // namespace

bool TevtRunProgram::Execute(TEventSourceManager&) {
    switch (Program) {
    case BoardShipProgram:
        EventProgramBoardShip();
        return true;
    default:
        return true;
    }
}

} // namespace field
