// The commands of battle events: the list that runs them frame by frame, the line they read their fields from,
// and the 22 command classes. The codes and line layouts are the map event script's; in battle a message speaks
// in the map's borrowed message windows, the field-side commands act on the map scene kept under the battle, and
// the commands that only make sense on the map (choice, walking, sub-programs) store their numbers and do nothing.
// The groups act in files of their own (uBattleEventScript.cpp, uBattleEventField.cpp).
#pragma once

#include "game/uFieldWindow.h"
#include "rtl/Array1.h"
#include "rtl/Object.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace battle {

class TBEventSourceManager;

// One command line of a battle event file; field 1 is the code. A field the line leaves out keeps its text of
// the line before, and a number a field leaves out keeps the value last read at its place (0 before the file's
// first line gives one).
class TBEventLine {
public:
    static constexpr size_t MaxFields = 256;
    static constexpr size_t KeptFields = 8, KeptNumbers = 8;

    // The next line of the file.
    void Take(std::string_view line);
    // Field 1 as a decimal number (EConvertError when it is none, an empty line too).
    int32_t Code() const;
    // The fields the line itself has, the code's included.
    size_t FieldCount() const { return Present; }
    // The text of field `field` (1..), empty when no line gave it.
    const std::string& Text(size_t field) const;
    // The numbers of field `field` into `into`, in order.
    void Numbers(size_t field, std::initializer_list<int32_t*> into);

private:
    std::vector<std::string> Fields;
    size_t Present = 0;
    std::array<std::array<int32_t, KeptNumbers>, KeptFields> Kept{};
};

class TBEventScriptObject : public rtl::TObject {
public:
    // This frame's run with the list that holds the command: true = done, the list goes on with the next command
    // in the same frame; false = run again next frame.
    virtual bool Execute(TBEventSourceManager& manager) = 0;
    virtual void Read(TBEventLine& /*line*/) {}
};

class TBEventSourceManager : public rtl::TObject {
public:
    // Runs commands from ProgramCounter on; true once the list is finished.
    bool Run();
    void Reset() { ProgramCounter = 0; }

    std::vector<std::unique_ptr<TBEventScriptObject>> Commands;
    int32_t ProgramCounter = 0;
    // Set by a message that must run again next frame.
    uint8_t Stop = 0;
};

// The command of `code`, or none for a code that makes no command.
std::unique_ptr<TBEventScriptObject> MakeBattleEventCommand(int32_t code);

// ---- messages and flags ----

// Texts are cut to these many bytes.
constexpr size_t EventNameBytes = 24, EventLineBytes = 64;

// A message in message window 1 or 2 (Window 2; any other value window 1). A wait of n >= 0 shows it at least n
// frames and then waits for the confirm; -1 ends it in its first frame, -n (n >= 2) after n frames by itself.
// Shown counts its frames (-1 when it binds its window); the window animates the prompt from it and sets Done on
// the confirm.
class TBevtMessage : public TBEventScriptObject, public game::TMessageBinding {
public:
    bool Execute(TBEventSourceManager& manager) override;
    void Read(TBEventLine& line) override;

    std::string Name;
    int32_t Face = 0;
    rtl::Array1<std::string, 1, game::TMessageWindow::LineCount> Lines;
    uint8_t Window = 1;
    int32_t Wait = 0;
    uint8_t AutoClose = 0;
};

// Operation 0 clears battle flag Flag, 1 sets it, 2 toggles it.
class TBevtSwitch : public TBEventScriptObject {
public:
    bool Execute(TBEventSourceManager& manager) override;
    void Read(TBEventLine& line) override;
    int32_t Flag = 0;
    uint8_t Operation = 0;
};

// A choice: its branches are read but never run in battle.
class TBevtSelect : public TBEventScriptObject {
public:
    static constexpr int32_t MaxChoices = 4;
    bool Execute(TBEventSourceManager&) override { return true; }
    void Read(TBEventLine& line) override;
    rtl::Array1<std::string, 1, MaxChoices> Texts;
    rtl::Array1<int32_t, 1, MaxChoices> Values{};
    int32_t Count = 0;
    rtl::Array1<TBEventSourceManager, 1, MaxChoices> Branches;
};

// Kind 1: game switch A is off (B 0) or on (B 1); kind 2: the party holds item A exactly B times (C 0), at most
// (C 1) or at least (C 2). Branch 1 runs when the condition holds, else branch 2; the branch chosen goes on over
// the frames until it is finished.
class TBevtAlter : public TBEventScriptObject {
public:
    bool Execute(TBEventSourceManager& manager) override;
    void Read(TBEventLine& line) override;
    bool Holds() const;
    TBEventSourceManager* ActiveBranch = nullptr;
    int32_t Kind = 0, A = 0, B = 0, C = 0;
    rtl::Array1<TBEventSourceManager, 1, 2> Branches;
};

// ---- sound, screen and fighters ----

// Song 0 stops the music; the second number does nothing in battle.
class TBevtBGM : public TBEventScriptObject {
public:
    bool Execute(TBEventSourceManager& manager) override;
    void Read(TBEventLine& line) override;
    int32_t Song = 0;
};

// Plays sound Sound on channel 0; a sound that was not loaded is loaded for it and released again at once.
class TBevtSound : public TBEventScriptObject {
public:
    bool Execute(TBEventSourceManager& manager) override;
    void Read(TBEventLine& line) override;
    int32_t Sound = 0;
};

// Starts the battle's screen fade (kind 1 white, else black) towards Alpha by Step.
class TBevtFadeOut : public TBEventScriptObject {
public:
    bool Execute(TBEventSourceManager& manager) override;
    void Read(TBEventLine& line) override;
    int32_t Kind = 0, Alpha = 0, Step = 0;
};

// Party member Slot (Side 1) or enemy Slot (Side 2) shows itself and starts action Action.
class TBevtRunScript : public TBEventScriptObject {
public:
    bool Execute(TBEventSourceManager& manager) override;
    void Read(TBEventLine& line) override;
    int32_t Side = 0, Slot = 0, Action = 0;
};

// Waits for the confirm button.
class TBevtWaitKey : public TBEventScriptObject {
public:
    bool Execute(TBEventSourceManager& manager) override;
};

// Holds the script for Frames frames; it goes on in the frame after.
class TBevtRunLimit : public TBEventScriptObject {
public:
    bool Execute(TBEventSourceManager& manager) override;
    void Read(TBEventLine& line) override;
    int32_t Frames = 0;
    int32_t Counter = 0;
};

// Ends the messages of both windows and hides them.
class TBevtCloseWindow : public TBEventScriptObject {
public:
    bool Execute(TBEventSourceManager& manager) override;
};

// ---- the map scene under the battle; actor 0 is the map's player, n event n ----

class TBevtTeleport : public TBEventScriptObject {
public:
    bool Execute(TBEventSourceManager& manager) override;
    void Read(TBEventLine& line) override;
    int32_t Object = 0, X = 0, Y = 0;
    uint8_t Layer = 0, Facing = 0;
};

// Speed in tenths of a pixel per frame.
class TBevtWalkSpeed : public TBEventScriptObject {
public:
    bool Execute(TBEventSourceManager& manager) override;
    void Read(TBEventLine& line) override;
    int32_t Object = 0, Speed = 0;
};

// Mode 0 the view follows the player; 1 it moves to centre (X, Y) in Frames frames (at once for 0 or less);
// 2 it scrolls by (X, Y) a frame for Frames frames.
class TBevtMoveView : public TBEventScriptObject {
public:
    bool Execute(TBEventSourceManager& manager) override;
    void Read(TBEventLine& line) override;
    uint8_t Mode = 0;
    int32_t X = 0, Y = 0, Frames = 0;
};

// The actor blocks others again when Blocking, else it passes through them.
class TBevtSetConflict : public TBEventScriptObject {
public:
    bool Execute(TBEventSourceManager& manager) override;
    void Read(TBEventLine& line) override;
    int32_t Object = 0;
    uint8_t Blocking = 0;
};

// The map's move limit.
class TBevtMoveLimit : public TBEventScriptObject {
public:
    bool Execute(TBEventSourceManager& manager) override;
    void Read(TBEventLine& line) override;
    uint8_t Limited = 0;
};

// ---- map commands that do nothing in battle; they keep their numbers ----

class TBevtNothing : public TBEventScriptObject {
public:
    bool Execute(TBEventSourceManager&) override { return true; }
};

class TBevtRunProgram : public TBevtNothing {
public:
    void Read(TBEventLine& line) override;
    int32_t Program = 0;
};

class TBevtRunEvent : public TBevtNothing {
public:
    void Read(TBEventLine& line) override;
    int32_t Event = 0;
};

class TBevtWalking : public TBevtNothing {
public:
    void Read(TBEventLine& line) override;
    int32_t Object = 0, Mode = 0, Value = 0;
};

class TBevtWalkingDest : public TBevtNothing {
public:
    void Read(TBEventLine& line) override;
    int32_t Object = 0, X = 0, Y = 0;
};

class TBevtWalkingChase : public TBevtNothing {
public:
    void Read(TBEventLine& line) override;
    int32_t Object = 0, Mode = 0;
};

class TBevtElimination : public TBevtNothing {};

} // namespace battle
