// The story programs by group, as the program table of uEvtPrograms.cpp lists them: the party programs (joining,
// the teams and parties and the switches between them), the one-off changes and screens, and the block room.
#pragma once

#include <cstdint>

namespace field {

class TEventSourceManager;
class TevtRunProgram;

// Character c joins with character 1's experience times `factor` (to the nearest integer, halves to even) unless
// variable 51 is set, healed in full; one who has joined already is left as he is. A fifth member gets no active
// place.
void JoinWithLevel(int32_t c, double factor);

// Party programs.
bool ProgramFullHeal();
bool ProgramPartyReset();
bool ProgramTwoTeams();
bool ProgramSwitchTeams();
bool ProgramThreeParties();
bool ProgramSwitchToChosenParty();
bool ProgramReunion();
bool ProgramRegroup();
bool ProgramChooseActive();
bool ProgramShowOtherTeam();
bool ProgramSaveParty();
bool ProgramRestoreParty();

// One-off programs.
bool ProgramShowObjectEvents();
bool ProgramTraining(TevtRunProgram& command);
bool ProgramRecordWindow();
bool ProgramStopSong();
bool ProgramStopEventThree();
bool ProgramTrainCharacterThree();
bool ProgramWidenEventTen();

// The block room.
bool ProgramPushBlock();
bool ProgramCheckBlocks();

} // namespace field
