// The commands of map event scripts, each holding the fields of its line. The code-to-class table makes the
// command of a code, and each class reads its own fields. Until the commands act, each is done at once (the
// choice and the condition already own the scripts of their branches).
#pragma once

#include "field/uEventScript.h"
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
    // Done at once until the command acts.
    bool Execute(TEventSourceManager&) override { return true; }
    virtual void Read(const TCommandLine& line) = 0;
};

// Texts are cut to these many bytes.
constexpr size_t NameBytes = 24, NoticeBytes = 40, LineBytes = 64;

class TevtMessage : public TEventCommand {
public:
    static constexpr int32_t MaxLines = 4;
    void Read(const TCommandLine& line) override;
    std::string Name;
    int32_t Face = 0, Window = 0, Wait = 0;
    bool Frameless = false;
    rtl::Array1<std::string, 1, MaxLines> Lines;
    int32_t LineCount = 0;
};

class TevtSwitch : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Switch = 0, Mode = 0;
};

class TevtVariable : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Variable = 0, Operation = 0;
    int8_t Value = 0; // the file's number as a signed byte
};

class TevtSelect : public TEventCommand {
public:
    static constexpr int32_t MaxChoices = 4;
    void Read(const TCommandLine& line) override;
    bool Cancelable = false;
    rtl::Array1<std::string, 1, MaxChoices> Choices;
    int32_t ChoiceCount = 0;
    rtl::Array1<TEventSourceManager, 1, MaxChoices> Branches;
};

class TevtNotice : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Duration = 0;
    std::string Text;
};

class TevtTeleport : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Object = 0, X = 0, Y = 0, Layer = 0, Facing = 0;
};

class TevtMapChange : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Map = 0, X = 0, Y = 0, Layer = 0, Facing = 0;
};

class TevtAlter : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Kind = 0, Index = 0, Value = 0, Compare = 0;
    TEventSourceManager Holds, Fails;
};

class TevtBattle : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Type = 0, Party = 0, Stage = 0, Music = 0;
    bool Escape = false, Continue = false;
};

class TevtItem : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Item = 0, Count = 0;
};

class TevtMoney : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Amount = 0;
};

class TevtMagic : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Character = 0, Magic = 0;
    bool Learn = false;
};

class TevtSkill : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Character = 0, Skill = 0;
    bool On = false;
};

class TevtEquip : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Character = 0, Slot = 0, Item = 0;
};

class TevtParty : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Character = 0;
    bool Join = false;
};

class TevtBGM : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Song = 0;
};

class TevtSound : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Sound = 0;
};

class TevtShop : public TEventCommand {
public:
    static constexpr size_t MaxItems = 32;
    void Read(const TCommandLine& line) override;
    std::vector<int32_t> Items;
};

class TevtInn : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Price = 0;
};

class TevtFadeOut : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Colour = 0, Target = 0, Step = 0;
};

class TevtRunScript : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Object = 0, Action = 0;
};

class TevtRunProgram : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    // The story program Program; a number without a program is done at once.
    bool Execute(TEventSourceManager& script) override;
    int32_t Program = 0;
};

class TevtRunEvent : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Script = 0;
};

class TevtChangeChara : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Object = 0, Graphic = 0;
};

class TevtDispChara : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Follower = 0, Dx = 0, Dy = 0, Speed = 0;
    bool Show = false;
};

class TevtWalking : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Object = 0, Direction = 0, Frames = 0;
};

class TevtWalkingDest : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Object = 0, X = 0, Y = 0;
};

class TevtWalkSpeed : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Object = 0, Speed = 0;
};

class TevtMoveView : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Mode = 0, X = 0, Y = 0, Frames = 0;
};

class TevtSetConflict : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Object = 0;
    bool Collide = false;
};

class TevtRunDir : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Event = 0, Mode = 0;
};

class TevtWalkingChase : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Object = 0, Target = 0;
};

class TevtSetShow : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Object = 0;
    bool Visible = false;
};

// The commands without fields.
class TevtWaitKey : public TEventCommand {
public:
    void Read(const TCommandLine&) override {}
};

class TevtMoveLimit : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    bool On = false;
};

class TevtRunLimit : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Frames = 0;
};

class TevtCloseWindow : public TEventCommand {
public:
    void Read(const TCommandLine&) override {}
};

class TevtLocation : public TEventCommand {
public:
    void Read(const TCommandLine& line) override;
    int32_t Duration = 0;
    std::string Name;
};

class TevtElimination : public TEventCommand {
public:
    void Read(const TCommandLine&) override {}
};

// The command of `code`, its fields not yet read; null for a code the table lacks.
std::unique_ptr<TEventCommand> MakeEventCommand(int32_t code);

} // namespace field
