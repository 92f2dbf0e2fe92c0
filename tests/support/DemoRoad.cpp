#include "support/DemoRoad.h"

namespace kvtest::road {

namespace {
// A press the scenes see once: down for two frames.
std::string Press(int64_t frame, int32_t button) {
    const std::string b = std::to_string(button);
    return std::to_string(frame) + " 1 button " + b + " down\n" + std::to_string(frame + 2) + " 1 button " + b +
           " up\n";
}

std::string Direction(int64_t frame, int32_t digit) {
    return std::to_string(frame) + " 1 dir " + std::to_string(digit) + "\n";
}

std::string KeyDown(int64_t frame, int32_t code) {
    return std::to_string(frame) + " key " + std::to_string(code) + "\n";
}

// The cover transition before and after a battle is drawn at random: 62 or 77 frames.
constexpr int64_t kCover = 77;
// The uncovering transition after a battle begins or ends.
constexpr int64_t kUncover = 62;
} // namespace

TPiece NewGame(int64_t start) {
    // The sweep takes 94 frames; the map takes input from its second frame.
    return {Press(start, Confirm), start + 100};
}

// The gate's fade out, the map change and the arrival's fade back, each of 8 frames and a wait of 8.
constexpr int64_t kGate = 30;
// Twelve steps meet a party in the dungeon: its countdown is at most 36, three a step.
constexpr int64_t kEncounterSteps = 13;

TPiece WalkIntoBattle(int64_t start) {
    const TPiece gate = ChangeMap(start);
    const int64_t walk = gate.End + 1;
    return {gate.Script + Direction(walk, 2) + Direction(walk + kEncounterSteps, 5),
            walk + kEncounterSteps + kCover + kUncover + 5};
}

TPiece CompanionJoins(int64_t start) {
    // Her word and her joining each take a press once the message's input delay of 20 frames is over.
    TRoad road(start);
    road.Then(Wait(60)).Then(Walk(2, 50)).Then(Walk(6, 30)).Then(Tap(Confirm, 22)).Then(Tap(Confirm, 4)).Then(Wait(70));
    return {road.Script, road.Frame};
}

TPiece OutByTheHarbourMaster(int64_t start) {
    TRoad road(start);
    road.Then(Walk(2, 17)).Then(Walk(6, 195)).Then(Walk(2, 100)).Then(Wait(2));
    // His word, then the ship is sent.
    road.Then(Tap(Confirm, 25)).Then(Tap(Confirm, 25));
    // The walk north goes on a few frames past the arrival.
    road.Then(Walk(6, 13)).Then(Walk(8, 100)).Then(Wait(10));
    return {road.Script, road.Frame};
}

TPiece WinBattle(int64_t start) {
    // Will takes input from his 60th battle frame: a second's walk left to the slime, then his chain for 100
    // frames, then he comes to rest; 120 frames after the slime fell the result screen starts and lays itself out
    // 90 frames later; confirm ends it.
    std::string script = Direction(start, 4) + Direction(start + 60, 5);
    const int64_t attack = start + 65, rest = attack + 100;
    for (int64_t f = attack; f < rest; f += 8)
        script += Press(f, Confirm);
    const int64_t confirm = rest + 240;
    return {script + Press(confirm, Confirm), confirm + kCover + kUncover + 5};
}

TPiece ChangeMap(int64_t start) {
    return {Press(start, ActionButton), start + kGate};
}

TPiece EventBattle(int64_t start) {
    return {Direction(start, 8) + Direction(start + 5, 5), start + 5 + kCover + kUncover + 5};
}

TPiece DuelWithTheCopy(int64_t start) {
    // The town's name holds the player for 60 frames; the sign's word takes a press once the message's input
    // delay of 20 frames is over.
    TRoad road(start);
    road.Then(Wait(60)).Then(Walk(4, 12)).Then(Tap(Confirm, 22)).Then(Tap(Confirm, kCover + kUncover + 5));
    return {road.Script, road.Frame};
}

TPiece ShadowsOpening(int64_t start) {
    // As the duel, 16 steps farther west.
    TRoad road(start);
    road.Then(Wait(60)).Then(Walk(4, 28)).Then(Tap(Confirm, 22)).Then(Tap(Confirm, kCover + kUncover + 5));
    return {road.Script, road.Frame};
}

TPiece OpenCampMenu(int64_t start) {
    return {Press(start, MenuButton), start + 5};
}

TPiece SaveToSlot1(int64_t start) {
    // Up once wraps from entry 1 to entry 8; the fade-out after confirm opens the system screen 8 frames later.
    // Then the tab strip's confirm, the save list's, up on the confirmation and its confirm.
    return {Direction(start, 8) + Direction(start + 2, 5) + Press(start + 10, Confirm) + Press(start + 30, Confirm) +
                Press(start + 40, Confirm) + Direction(start + 50, 8) + Direction(start + 52, 5) +
                Press(start + 60, Confirm),
            start + 65};
}

TPiece LeaveCampMenu(int64_t start) {
    // The tab strip has the input from start; each fade-out takes 8 frames: the camp menu is back from start + 18,
    // the map from start + 38.
    return {Press(start, Cancel) + Press(start + 10, Cancel) + Press(start + 30, Cancel), start + 40};
}

TPiece ReturnToTitle(int64_t start) {
    return {KeyDown(start, F12), start + 10};
}

TPiece ContinueFromSlot1(int64_t start) {
    // The sweep to the load screen takes 46 frames.
    return {Press(start, Confirm) + Press(start + 50, Confirm), start + 55};
}

TPiece OpenConfigFromTitle(int64_t start) {
    // The sweep to the option list takes 46 frames, as to the load list.
    return {Direction(start, 8) + Direction(start + 2, 5) + Press(start + 5, Confirm), start + 55};
}

TPiece QuitFromTitle(int64_t start) {
    return {KeyDown(start, F12), start};
}

TPieceAt Wait(int64_t frames) {
    return [=](int64_t start) { return TPiece{"", start + frames - 1}; };
}

TPieceAt Walk(int32_t direction, int64_t frames) {
    return [=](int64_t start) {
        return TPiece{Direction(start, direction) + Direction(start + frames, 5), start + frames};
    };
}

TPieceAt Tap(int32_t button, int64_t frames) {
    return [=](int64_t start) { return TPiece{Press(start, button), start + frames - 1}; };
}

TPieceAt WalkHolding(int32_t button, int32_t direction, int64_t frames) {
    return [=](int64_t start) {
        const std::string b = std::to_string(button);
        return TPiece{std::to_string(start) + " 1 button " + b + " down\n" + Direction(start, direction) +
                          Direction(start + frames, 5) + std::to_string(start + frames + 1) + " 1 button " + b +
                          " up\n",
                      start + frames + 1};
    };
}

TRoad& TRoad::Then(const TPieceAt& piece) {
    TPiece p = piece(Frame + 1);
    Script += p.Script;
    Frame = p.End;
    return *this;
}

} // namespace kvtest::road
