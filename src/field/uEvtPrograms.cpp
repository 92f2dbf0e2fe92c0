/*
 * Maps a story program's number to a function through one constant table and hands that function's
 * answer back unchanged. The programs take different arguments, so small adapters give them all
 * the signature the table stores. No progress is kept here: a program that answers false has to
 * find its state again in the command or the game's objects when it is next run.
 */
#include "field/uEvtPrograms.h"

#include "field/uEventCommands.h"
#include "field/uEvtArena.h"
#include "field/uEvtProgramGroups.h"
#include "game/uPlayInfo.h"

namespace field {

namespace {

using TProgram = bool (*)(TEventSourceManager& script, TevtRunProgram& command);

template <int32_t Mode> bool ArenaProgram(TEventSourceManager& script, TevtRunProgram&) {
    return RunArenaMode(Mode, script);
}

// The share is a whole percentage: JoinProgram<2, 80> passes 0.8, so 1000 experience of character
// 1 gives 800.
template <int32_t Character, int32_t Percent> bool JoinProgram(TEventSourceManager&, TevtRunProgram&) {
    JoinWithLevel(Character, double(Percent) / 100.0);
    return true;
}

// Drops both arguments, so it suits only programs that keep their progress elsewhere, as
// ProgramTwoTeams does in PlayInfo's PartyScreen.
template <bool (*Program)()> bool Plain(TEventSourceManager&, TevtRunProgram&) {
    return Program();
}

// Needs the command itself, because ProgramTraining remembers in its Started flag that the screen
// was opened.
bool TrainingProgram(TEventSourceManager&, TevtRunProgram& command) {
    return ProgramTraining(command);
}

bool ResetKeepingGrowth() {
    if (game::PlayInfo) game::PlayInfo->ResetKeepingGrowth();
    return true;
}

// Number is searched for, not used as an index, so gaps are harmless, but of two equal numbers
// only the first would run.
struct TProgramEntry {
    int32_t Number;
    TProgram Run;
};

// The arena's four modes are programs 5 to 8; 100 to 112 are the characters joining.
constexpr TProgramEntry Programs[] = {
    {1, Plain<ProgramShowObjectEvents>},
    {2, Plain<ProgramFullHeal>},
    {3, TrainingProgram},
    {4, Plain<ProgramRecordWindow>},
    {5, ArenaProgram<1>},
    {6, ArenaProgram<2>},
    {7, ArenaProgram<3>},
    {8, ArenaProgram<4>},
    {90, Plain<ResetKeepingGrowth>},
    {99, Plain<ProgramStopSong>},
    {100, JoinProgram<2, 80>},
    {101, Plain<ProgramStopEventThree>},
    {102, JoinProgram<4, 90>},
    {103, JoinProgram<3, 90>},
    {104, Plain<ProgramPartyReset>},
    {105, JoinProgram<11, 80>},
    {106, JoinProgram<5, 80>},
    {107, JoinProgram<6, 85>},
    {108, JoinProgram<8, 88>},
    {109, JoinProgram<9, 85>},
    {110, JoinProgram<7, 90>},
    {111, JoinProgram<10, 95>},
    {112, JoinProgram<12, 5>},
    {113, Plain<ProgramTwoTeams>},
    {114, Plain<ProgramSwitchTeams>},
    {115, Plain<ProgramThreeParties>},
    {116, Plain<ProgramSwitchToChosenParty>},
    {117, Plain<ProgramReunion>},
    {118, Plain<ProgramPushBlock>},
    {119, Plain<ProgramCheckBlocks>},
    {120, Plain<ProgramRegroup>},
    {121, Plain<ProgramChooseActive>},
    {122, Plain<ProgramTrainCharacterThree>},
    {123, Plain<ProgramShowOtherTeam>},
    {124, Plain<ProgramWidenEventTen>},
    {125, Plain<ProgramSaveParty>},
    {126, Plain<ProgramRestoreParty>},
};

} // namespace

bool RunStoryProgram(int32_t number, TEventSourceManager& script, TevtRunProgram& command) {
    for (const TProgramEntry& p : Programs)
        if (p.Number == number) return p.Run(script, command);
    return true;
}

} // namespace field
