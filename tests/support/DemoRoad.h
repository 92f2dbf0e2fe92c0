// The demo's road as named pieces of input script, so scene tests reach their places the one way the demo
// offers and say where they go rather than which buttons they press. A piece starts at a given frame and says
// where it ends: the last frame of its input and waits, after which its place is reached, no transition runs and
// the scene takes input from the next frame on (a picture or dump of the end frame shows the place). Pieces hold
// for any seed: where a transition is drawn at random, the piece waits for the longer one.
//
// Every change to how the demo reaches a place updates its piece here, with what the piece assumes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kvtest::road {

// Controller 1's pad buttons as the demo's scenes read them: the menus confirm and cancel with 0 and 1, and on
// a map button 1 opens the camp menu.
constexpr int32_t Confirm = 0;
constexpr int32_t Cancel = 1;
constexpr int32_t MenuButton = 1;
// The map's run button (while held, with the default DashMode 1).
constexpr int32_t RunButton = 2;
// The map's action button, which takes the gate and speaks to people.
constexpr int32_t ActionButton = 0;
// The key-down that leaves a map for the title, and closes the game on the title.
constexpr int32_t F12 = 123;

struct TPiece {
    std::string Script;
    int64_t End = 0; // the piece's last frame
};
using TPieceAt = std::function<TPiece(int64_t start)>;

// ---- places ----

// On the title with the cursor on "new game" (no readable save slot): confirm. The title's sweep ends in the
// town (map 1), where the player stands at the new game's start (400, 400) facing 2.
TPiece NewGame(int64_t start);
// On the town at its arrival point (400, 400) facing down, as a new game or ChangeMap leaves it: the gate to
// the dungeon, then south until the dungeon's random encounter meets a party (slimes or goblins, whichever the
// seed draws, on stage 1; within 12 steps: the seeds 1, 3, 4, 6, 7, 9, 10 and 12 draw the lone slime). Ends in
// the battle, Will at his slot-1 place facing left and taking input from the battle's 60th frame; the battle
// gives the dungeon back, the player facing down a few steps south of its arrival point, where ChangeMap still
// finds the gate.
TPiece WalkIntoBattle(int64_t start);
// On the town just after NewGame (the town's name holds the player for its first 60 frames), the travelling girl
// not yet met: down to her row and east until she stops the player, her word, and she joins (character 2, switch
// 25) and steps out to his right. Ends with the player at (498, 600) facing right and her beside him.
TPiece CompanionJoins(int64_t start);
// On the town just after NewGame, at the new game's start (400, 400): down to the main road, east along it past
// the chest and down to the harbour master, whose word sends the first ship to the world map's harbour (switch
// 66), then east of the townswoman's round (timed from the new game) up to the road's east end and out onto the
// world map just south of the town, on the town's strip of coast, where no party meets the walker. Ends on the
// world map with the walker at (848, 649.25) facing up.
TPiece OutByTheHarbourMaster(int64_t start);
// In the battle against the lone slime, as WalkIntoBattle leaves it: Will walks up to it and beats it with his
// chain, the result screen lays out his experience and the treasure, and confirm ends it. Ends back on the map
// the battle was asked from. (A larger party outlasts the chain; the result screen would then still be open.)
TPiece WinBattle(int64_t start);
// On the town or the dungeon at its arrival point (400, 400) facing down (on the dungeon also up to 16 steps
// south of it): the action button on the gate at the player's feet: the screen fades to black, the map changes (town 1
// to dungeon 2 and back) and the screen fades back. The player enters at (400, 400) facing 2 on layer 1, and the map
// takes input from the frame after the piece.
TPiece ChangeMap(int64_t start);
// On the dungeon at its arrival point: up into the guard north of it (five steps, too few for an encounter),
// whose event battle (enemy party 1 on stage 2, escape allowed, a defeat goes on) begins. Ends in the battle. After
// it the guard's script goes on in its branch for the outcome: variable 20 is 1 won, 2 lost, 3 escaped.
TPiece EventBattle(int64_t start);
// On the town just after NewGame, at the new game's start (400, 400): west to the sign beside it, its word, and
// its event battle against Will's opponent copy alone (enemy party 6 on stage 1, song 11, no escape, a defeat goes
// on) begins. Ends in the battle, the player at (352, 400) facing left. After it the sign's word for the outcome
// waits on the map.
TPiece DuelWithTheCopy(int64_t start);
// On the town just after NewGame, at the new game's start (400, 400): west past the duel's sign to the one beyond
// it, its word, and its event battle of type 1 against the same copy (enemy party 6 on stage 1, song 11, no
// escape, a defeat goes on) begins. Ends in the battle, its opening scene showing its first message; the player
// stands at (288, 400) facing left.
TPiece ShadowsOpening(int64_t start);
// On the town or the dungeon: the menu button opens the camp menu in the frame it is pressed; its entries slide
// in while it fades in from black, and it takes input from the next frame on.
TPiece OpenCampMenu(int64_t start);
// On the camp menu with its cursor on entry 1, as on its first opening in a run, and the option SaveConfirm 1 (the
// default): up (wrapping to entry 8), confirm, and once the camp menu has faded out the system screen shows its
// tab strip on the save tab; confirm gives the save list the input with its cursor on slot 1 (as on its first
// opening in a run), confirm opens the overwrite confirmation on "保存しない", up moves to "保存する", confirm saves.
// Ends on the save list.
TPiece SaveToSlot1(int64_t start);
// On the system screen's save list opened from the map (as SaveToSlot1 leaves it): cancel gives the tab strip the
// input, cancel closes the screen (it fades out and gives the camp menu back after 8 frames), cancel closes the
// camp menu (8 frames), back on the map.
TPiece LeaveCampMenu(int64_t start);
// On a map or the camp menu: F12 returns to the title.
TPiece ReturnToTitle(int64_t start);
// On the title with the cursor on "continue" (a readable save slot exists): confirm opens the system screen's load
// list, whose cursor is on slot 1 on its first opening in a run and stays where the save list or the load list
// last left it; confirm loads that slot. Ends on the loaded game's map, which takes input from the frame after.
TPiece ContinueFromSlot1(int64_t start);
// On the title with the cursor on "new game" (no readable save slot): up wraps to "コンフィグ", confirm opens the
// system screen's option list alone. Ends with the list taking input, its cursor where it was last left (on the
// heading "システム" on its first opening in a run).
TPiece OpenConfigFromTitle(int64_t start);
// On the title: F12 closes the game before the frame it is given for: a run ends after frame start - 1.
TPiece QuitFromTitle(int64_t start);

// ---- plain input, for what a test does at a place ----

// Nothing pressed for `frames` frames.
TPieceAt Wait(int64_t frames);
// The direction (keypad digit) held for `frames` frames, then neutral.
TPieceAt Walk(int32_t direction, int64_t frames);
// A button pressed for two frames; the piece lasts `frames` frames.
TPieceAt Tap(int32_t button, int64_t frames);

// A button held down while the direction is held for `frames` frames, the button released on the frame after the
// direction (the shop's paging and its status window's switches).
TPieceAt WalkHolding(int32_t button, int32_t direction, int64_t frames);

// Pieces one after another, the first starting at `start`, each next one on the frame after the last one's end.
class TRoad {
public:
    explicit TRoad(int64_t start = 10) : Frame(start - 1) {}
    TRoad& Then(const TPieceAt& piece);
    TRoad& Then(TPiece (*piece)(int64_t)) { return Then(TPieceAt(piece)); }

    std::string Script;
    // The end of the last piece: the frame after which the road has reached its place.
    int64_t Frame;
};

} // namespace kvtest::road
