// The action scripts of field actors, and the character file "map\chr\chr<N>" they come from: a collision line,
// a frame table and numbered actions of commands that show a frame for a time, jump within the scripts or set
// the actor's colour.
#pragma once

#include "core/uObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace core {
class TDataTextFile;
}
namespace render {
class TGraphicSet;
}

namespace field {

class TActionObject;

// The command codes of a character file.
constexpr int32_t ScriptCodeAction = 1;
constexpr int32_t ScriptCodeGoto = 6;
constexpr int32_t ScriptCodeAlphaBlend = 40;

// One command of an action.
class TScriptObject : public rtl::TObject {
public:
    // Runs the command on the actor; true when the next command runs in the same frame.
    virtual bool Execute(TActionObject& actor) = 0;
    // The number of the actor's SetAction run that executed the command last; a run that comes back to a
    // command it has executed stops there.
    uint64_t LastRun = 0;
};

// Shows Frame (-1 keeps the frame shown) for Duration frames; a duration of 0 goes on at once.
class TscrAction : public TScriptObject {
public:
    TscrAction(int32_t frame, int32_t duration) : Frame(frame), Duration(duration) {}
    bool Execute(TActionObject& actor) override;
    int32_t Frame, Duration;
};

// Goes on at step Step of action Action; ignored when that action has no script.
class TscrGoto : public TScriptObject {
public:
    TscrGoto(int32_t action, int32_t step) : Action(action), Step(step) {}
    bool Execute(TActionObject& actor) override;
    int32_t Action, Step;
};

// Sets the actor's Color.
class TscrAlphaBlend : public TScriptObject {
public:
    explicit TscrAlphaBlend(core::TBlendColor color) : Color(color) {}
    bool Execute(TActionObject& actor) override;
    core::TBlendColor Color;
};

// A command of a code the game does not know: it does nothing and goes on, and it keeps its place so that the
// later commands keep the step numbers the file gives them.
class TscrNothing : public TScriptObject {
public:
    explicit TscrNothing(int32_t code) : Code(code) {}
    bool Execute(TActionObject&) override { return true; }
    int32_t Code;
};

using TActionScript = std::vector<std::unique_ptr<TScriptObject>>;
constexpr int32_t MaxActionNumber = 256;

// Reads the lines of a character file into the actor and the frames of `frames` (which may be null: the frame
// table is then passed over). The actor's scripts and the set's frames are freed first. The collision line
// gives the shape (kind 0 none, 1 a circle "1 x y radius", 2 a rectangle "2 x y w h"), the frame lines up to
// "*" the frames 0..512 without the side margin, and the action blocks up to the next "*" the actions 0..256:
// a line with the action's number, its command lines "code|numbers" and a "/" line. A section that lacks its
// closing line ends with the file; a frame or action number outside its range is passed over. A word where a
// number belongs, a collision or command line short of its numbers and a command line without "|" raise
// EConvertError.
void ReadCharaFile(TActionObject& actor, render::TGraphicSet* frames, const core::TDataTextFile& lines);

} // namespace field
