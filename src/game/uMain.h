// The main form and the frame loop: start-up, the frame pacer, one frame per idle call, shut-down.
#pragma once

namespace game {
int ProgramMain();
}
