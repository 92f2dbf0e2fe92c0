// The commands of map event scripts, each holding the fields of its line. The code-to-class table makes the
// command of a code, and each class reads its own fields. The groups act in files of their own (uEvtMessage-,
// uEvtState-, uEvtCharaCommands.cpp, uEvtFlowCommands.cpp); a command without an Execute of its own is done at once.
// The choice and the condition own the scripts of their branches.
#pragma once

#include "field/uEventScript.h"
#include "game/uFieldWindowEvents.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace field {

// The fields of one command line, F0 its code.
class TCommandLine {
public:
    explicit TCommandLine(std::vector<std::string> fields) : Fields(std::move(fields)) {}
    // Field i, empty when the line has fewer.
    const std::string& Field(size_t i) const;
    size_t FieldCount() const { return Fields.size(); }
    // The numbers of field i into `into` in order; EConvertError when it has fewer. Gives all its numbers.
    std::vector<int32_t> Numbers(size_t i, std::initializer_list<int32_t*> into) const;
    std::string Text(size_t i, size_t maxBytes) const;

private:
    std::vector<std::string> Fields;
};

class TEventCommand : public TEventScriptObject {
public:
    // Done at once, for a command that does not act.
    bool Execute(TEventSourceManager&) override { return true; }
    virtual void Read(const TCommandLine& line) = 0;
};

// Texts are cut to these many bytes.
constexpr size_t NameBytes = 24, NoticeBytes = 40, LineBytes = 64;

// Name, Face, Window, Lines and Frameless come from the line; the wait number gives Duration and AutoClose.
// While it waits for the player it raises the script's Waiting.
class TevtMessage : public TEventCommand, public game::TFieldMessage {
public:
    static constexpr int32_t MaxLines = 4;
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Wait = 0;
    int32_t LineCount = 0;
};

class TevtSwitch : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Switch = 0, Mode = 0;
};

class TevtVariable : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Variable = 0, Operation = 0;
    int8_t Value = 0; // the file's number as a signed byte
};

// Cancelable, Choices and their count (the choice's ChoiceCount is the window binding's Count) come from the
// line; the chosen choice's branch runs, a cancelled choice (Answer 0) runs none.
class TevtSelect : public TEventCommand, public game::TFieldSelect {
public:
    static constexpr int32_t MaxChoices = 4;
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    rtl::Array1<TEventSourceManager, 1, MaxChoices> Branches;
    // The branch that runs across frames, or none.
    TEventSourceManager* CurrentBranch = nullptr;
};

// Text from the line; the wait number gives Duration and AutoClose. The text "battle2result" shows the count of
// defeated enemies in variable 100.
class TevtNotice : public TEventCommand, public game::TFieldNotice {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    std::string ShownText() const override;
    int32_t Wait = 0;
};

// -100 for X, Y or Layer takes the player's; facing 5 (or any other but 1..4 and 6..9) keeps the actor's.
class TevtTeleport : public TEventCommand {
public:
    bool Execute(TEventSourceManager& script) override;
    void Read(const TCommandLine& line) override;
    int32_t Object = 0, X = 0, Y = 0, Layer = 0, Facing = 0;
};

// Asks the root object for the map change at the end of the frame and never completes: the new map's load
// replaces the script.
class TevtMapChange : public TEventCommand {
public:
    bool Execute(TEventSourceManager& script) override;
    void Read(const TCommandLine& line) override;
    int32_t Map = 0, X = 0, Y = 0, Layer = 0, Facing = 0;
};

class TevtAlter : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Kind = 0, Index = 0, Value = 0, Compare = 0;
    // Branches 1 (the condition holds) and 2 (it fails).
    TEventSourceManager Holds, Fails;
    // The branch that runs across frames, or none.
    TEventSourceManager* CurrentBranch = nullptr;
};

// Asks for the battle and waits; the pass after the battle completes it, LastBattleResult telling the outcome.
class TevtBattle : public TEventCommand {
public:
    bool Execute(TEventSourceManager& script) override;
    void Read(const TCommandLine& line) override;
    int32_t Type = 0, Party = 0, Stage = 0, Music = 0;
    bool Escape = false, Continue = false;
    bool Requested = false;
};

class TevtItem : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Item = 0, Count = 0;
};

class TevtMoney : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Amount = 0;
};

class TevtMagic : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Character = 0, Magic = 0;
    bool Learn = false;
};

class TevtSkill : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Character = 0, Skill = 0;
    bool On = false;
};

class TevtEquip : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Character = 0, Slot = 0, Item = 0;
};

class TevtParty : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Character = 0;
    bool Join = false;
};

class TevtBGM : public TEventCommand {
public:
    bool Execute(TEventSourceManager& script) override;
    void Read(const TCommandLine& line) override;
    int32_t Song = 0;
};

// A sound not loaded is loaded for the call and freed again after it starts.
class TevtSound : public TEventCommand {
public:
    bool Execute(TEventSourceManager& script) override;
    void Read(const TCommandLine& line) override;
    int32_t Sound = 0;
};

class TevtShop : public TEventCommand {
public:
    static constexpr size_t MaxItems = 32;
    // Opens the shop and waits; the pass after the shop has closed completes it.
    bool Execute(TEventSourceManager& script) override;
    void Read(const TCommandLine& line) override;
    std::vector<int32_t> Items;
    bool Opened = false;
};

class TevtInn : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Price = 0;
};

class TevtFadeOut : public TEventCommand {
public:
    bool Execute(TEventSourceManager& script) override;
    void Read(const TCommandLine& line) override;
    int32_t Colour = 0, Target = 0, Step = 0;
};

class TevtRunScript : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Object = 0, Action = 0;
};

// Runs a story program (uEvtPrograms.h); its result is the command's.
class TevtRunProgram : public TEventCommand {
public:
    bool Execute(TEventSourceManager& script) override;
    void Read(const TCommandLine& line) override;
    int32_t Program = 0;
    // For the programs that wait: set while one waits.
    bool Started = false;
};

// Runs the map's script `Script` for the same event until it has finished. A script the map lacks, or one that
// is already running (the caller's own or one that runs it), completes at once.
class TevtRunEvent : public TEventCommand {
public:
    bool Execute(TEventSourceManager& script) override;
    void Read(const TCommandLine& line) override;
    int32_t Script = 0;
    TEventSourceManager* SubScript = nullptr;
};

class TevtChangeChara : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Object = 0, Graphic = 0;
};

class TevtDispChara : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Follower = 0, Dx = 0, Dy = 0, Speed = 0;
    bool Show = false;
};

class TevtWalking : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Object = 0, Direction = 0, Frames = 0;
};

class TevtWalkingDest : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Object = 0, X = 0, Y = 0;
};

class TevtWalkSpeed : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Object = 0, Speed = 0;
};

class TevtMoveView : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Mode = 0, X = 0, Y = 0, Frames = 0;
};

class TevtSetConflict : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Object = 0;
    bool Collide = false;
};

class TevtRunDir : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Event = 0, Mode = 0;
};

class TevtWalkingChase : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Object = 0, Target = 0;
};

class TevtSetShow : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Object = 0;
    bool Visible = false;
};

// The commands without fields. The wait for a key is done on a new press of button 0.
class TevtWaitKey : public TEventCommand {
public:
    void Read(const TCommandLine&) override {}
    bool Execute(TEventSourceManager& script) override;
};

class TevtMoveLimit : public TEventCommand {
public:
    bool Execute(TEventSourceManager& script) override;
    void Read(const TCommandLine& line) override;
    bool On = false;
};

// Waits `Frames` frames with the player held, completing on the call after the last.
class TevtRunLimit : public TEventCommand {
public:
    bool Execute(TEventSourceManager& script) override;
    void Read(const TCommandLine& line) override;
    int32_t Frames = 0;
    int32_t Counter = 0;
};

// Ends and hides both message windows and the notice.
class TevtCloseWindow : public TEventCommand {
public:
    void Read(const TCommandLine&) override {}
    bool Execute(TEventSourceManager& script) override;
};

// The place name for Duration frames; done at once.
class TevtLocation : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool Execute(TEventSourceManager& script) override;
    int32_t Duration = 0;
    std::string Name;
};

// Ends the script and every script that runs it, in the same frame.
class TevtElimination : public TEventCommand {
public:
    bool Execute(TEventSourceManager& script) override;
    void Read(const TCommandLine&) override {}
};

// The command of `code`, its fields not yet read; null for a code the table lacks.
std::unique_ptr<TEventCommand> MakeEventCommand(int32_t code);

} // namespace field
