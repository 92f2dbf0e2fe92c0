/*
 * Fills a field actor from the lines of a character file and carries out the commands found there.
 * ReadCharaFile takes the collision line, the frame table and the action blocks in that order, and
 * ReadCommand turns each command line into an object. A block's commands become a script kept in
 * the actor under the block's number. Executing a command changes the actor directly, and the
 * result says whether the next one follows at once.
 */
#include "field/uChrScript.h"

#include "core/uDataTextFile.h"
#include "field/uAct.h"
#include "field/uFieldText.h"
#include "render/uSurfaceSets.h"
#include "rtl/Exceptions.h"
#include "rtl/Numeric.h"

#include <string>

namespace field {

bool TscrAction::Execute(TActionObject& actor) {
    if (Frame != -1) actor.Frame = Frame;
    actor.FrameDuration = Duration;
    actor.FrameCounter = 0;
    return Duration == 0;
}

// A jump to step 0 stores -1, which the caller's increment turns into 0. When the action has no
// script nothing changes, and the run goes on with the command after this one.
bool TscrGoto::Execute(TActionObject& actor) {
    if (actor.Script(uint32_t(Action))) {
        actor.Action = uint32_t(Action);
        // The caller steps on by one.
        actor.ActionStep = Step - 1;
    }
    return true;
}

bool TscrAlphaBlend::Execute(TActionObject& actor) {
    actor.Color = Color;
    return true;
}

namespace {

[[noreturn]] void Fail(const std::string& line, const char* what) {
    throw rtl::EConvertError("'" + line + "' is not " + what);
}

// "0", "1 x y radius" or "2 x y w h".
void ReadCollisionLine(TActionObject& actor, const std::string& line) {
    const std::vector<int32_t> n = core::SplitToInts(line, " ");
    if (n.empty()) Fail(line, "a collision line");
    const uint8_t kind = uint8_t(n[0]);
    if (kind == ShapeCircle) {
        if (n.size() < 4) Fail(line, "a circle");
        actor.ShapeX = n[1];
        actor.ShapeY = n[2];
        actor.ShapeRadius = n[3];
    } else if (kind == ShapeRectangle) {
        if (n.size() < 5) Fail(line, "a rectangle");
        // The file gives a width and height, the rectangle holds its far edges: "2 10 20 30 40"
        // becomes 10, 20, 40, 60.
        actor.ShapeRect = core::TRect{n[1], n[2], n[1] + n[3], n[2] + n[4]};
        actor.ShapeX = n[1];
        actor.ShapeY = n[2];
    }
    // Set last, so a line too short for its shape raises before the kind changes.
    actor.Shape = kind;
}

// "code|numbers".
std::unique_ptr<TScriptObject> ReadCommand(const std::string& line) {
    const std::vector<std::string> fields = core::SplitString(line, "|");
    if (fields.size() < 2) Fail(line, "a command line");
    const int32_t code = rtl::StrToInt(fields[0]);
    // An unknown code returns before its numbers are parsed, so they may have any form, but the
    // "|" is still required.
    if (code != ScriptCodeAction && code != ScriptCodeGoto && code != ScriptCodeAlphaBlend)
        return std::make_unique<TscrNothing>(code);
    const std::vector<int32_t> n = core::SplitToInts(fields[1], " ");
    if (n.size() < (code == ScriptCodeAlphaBlend ? 5u : 2u)) Fail(line, "a command line");
    if (code == ScriptCodeAction) return std::make_unique<TscrAction>(n[0], n[1]);
    if (code == ScriptCodeGoto) return std::make_unique<TscrGoto>(n[0], n[1]);
    return std::make_unique<TscrAlphaBlend>(
        core::TBlendColor{int8_t(n[0]), uint8_t(n[1]), uint8_t(n[2]), uint8_t(n[3]), uint8_t(n[4])});
}

} // namespace

void ReadCharaFile(TActionObject& actor, render::TGraphicSet* frames, const core::TDataTextFile& lines) {
    actor.FreeActionScripts();
    if (frames) frames->FreeFrames();
    TFieldTextReader reader(lines);
    if (!reader.SkipComments()) return;
    ReadCollisionLine(actor, reader.NextLine());

    // Without a set of its own the frame table is read into a scratch one, so its lines are checked all the same.
    std::unique_ptr<render::TGraphicSet> scratch;
    if (!frames) {
        scratch = std::make_unique<render::TGraphicSet>("");
        frames = scratch.get();
    }
    TFieldTextReader actions(lines, render::ReadFrameLines(*frames, lines, reader.Position(), false));

    std::string line;
    while (actions.NextRecord(line)) {
        const int32_t number = rtl::StrToInt(line);
        auto script = std::make_unique<TActionScript>();
        // Every line up to "/" is a command, "#" or not.
        while (!actions.AtEnd()) {
            const std::string& command = actions.NextLine();
            if (!command.empty() && command[0] == '/') break;
            script->push_back(ReadCommand(command));
        }
        // A later block of the same number replaces the earlier one.
        if (actor.ActionScripts.InRange(number)) actor.ActionScripts[number] = std::move(script);
    }
}

} // namespace field
