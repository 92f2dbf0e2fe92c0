// The reader of battle action scripts: the frame table, then one block per action (its number, its rule line,
// its command lines, "/"). Hurt and attack lines stand before the frame line that shows them.
#include "battle/uBChrScript.h"

#include "core/uDataTextFile.h"
#include "game/uMain.h"
#include "game/uPlayerData.h"
#include "render/uSurfaceSets.h"
#include "rtl/Exceptions.h"
#include "rtl/Numeric.h"

#include <optional>

namespace battle {

namespace {

using core::TDataTextFile;

constexpr int32_t NameTextureWidth = 256, NameTextureHeight = 16;

// Keeps the low eight bits and refuses nothing, so a number outside 0..255 wraps: 300 becomes 44
// and -1 becomes 255.
uint8_t LowByte(int32_t v) {
    return static_cast<uint8_t>(v);
}

bool Begins(const std::string& line, char c) {
    return !line.empty() && line[0] == c;
}

// Serves one script: Index walks the lines forward, List points at the block being filled, and the
// pending volumes wait for their frame line. It only borrows what it is given, so lines, name,
// lists, rules and sets must outlive it.
class TScriptReader {
public:
    TScriptReader(const TDataTextFile& lines, const std::string& fileName, TBCommandLists& lists, TBActionRules& rules,
                  render::TGraphicSet& set, game::TSoundSet& sounds)
        : Lines(lines), FileName(fileName), Lists(lists), Rules(rules), Set(set), Sounds(sounds) {}

    // Frames and command lists are emptied first, but the rules are not: an action without a block
    // in this text keeps the rule it had before. The walk ends at a line beginning with '*' or at
    // the last line of the text.
    void Read() {
        Set.FreeFrames();
        FreeCommandLists(Lists);
        // Index stays -1 until this call returns, so a report from inside the frame table carries
        // no line number.
        Index = render::ReadFrameLines(Set, Lines, 0);
        const std::string* line = &LineAt(Index);
        while (!Begins(*line, '*')) {
            // ReadBlock leaves Index on the closing "/", so the step below lands on the line after
            // the block.
            if (!core::IsCommentLine(*line)) ReadBlock();
            // Only a comment or the end of a block may end the text.
            if (Index == Lines.Count() - 1) return;
            line = &LineAt(++Index);
        }
    }

    // "<file> line <n>: " for the reports of a line; the frame table's lines go unnumbered.
    std::string Where() const {
        return FileName + (Index >= 0 ? " line " + std::to_string(Index + 1) : std::string()) + ": ";
    }

private:
    // Every step to a further line goes through here, so a text that stops too early raises an
    // error instead of reading past the end. Index goes back to -1 because no line is left to
    // name.
    const std::string& LineAt(int32_t i) {
        if (i >= Lines.Count()) {
            Index = -1;
            throw rtl::ERangeError(FileName + ": the text ends inside its frame table or an action block");
        }
        return Lines[i];
    }

    // The message starts with the file name, by which ReadBattleScript knows that the place is
    // already in it and passes the error on unchanged.
    [[noreturn]] void Fail(const std::string& what) const { throw rtl::EConvertError(Where() + what); }

    const std::string& Field(const std::vector<std::string>& fields, size_t i) const {
        if (i >= fields.size()) Fail("the line lacks field " + std::to_string(i + 1));
        return fields[i];
    }

    // The count is a minimum: further numbers are kept and the callers ignore them. Callers may
    // index up to count - 1 without a test of their own.
    std::vector<int32_t> Ints(const std::string& field, size_t count) const {
        std::vector<int32_t> v = core::SplitToInts(field, " ");
        if (v.size() < count) Fail("'" + field + "' holds fewer than " + std::to_string(count) + " numbers");
        return v;
    }

    std::vector<float> Floats(const std::string& field, size_t count) const {
        std::vector<float> v = core::SplitToFloats(field, " ");
        if (v.size() < count) Fail("'" + field + "' holds fewer than " + std::to_string(count) + " numbers");
        return v;
    }

    core::TVec3 Vec3(const std::vector<int32_t>& v, size_t first = 0) const {
        return core::TVec3{float(v[first]), float(v[first + 1]), float(v[first + 2])};
    }

    // Five numbers, each cut to its low byte. The first is then read as signed, so 255 gives -1
    // there while it stays 255 in the other four.
    core::TBlendColor Colour(const std::string& field) const {
        const std::vector<int32_t> v = Ints(field, 5);
        return core::TBlendColor{int8_t(LowByte(v[0])), LowByte(v[1]), LowByte(v[2]), LowByte(v[3]), LowByte(v[4])};
    }

    // An action number a command refers to; -1 only where it disarms.
    int32_t ActionNumber(int32_t a, bool disarm = false) const {
        if ((a < 0 || a > MaxAction) && !(disarm && a == -1))
            Fail("action " + std::to_string(a) + " lies outside 0.." + std::to_string(MaxAction));
        return a;
    }

    // Only the sign can be judged here: the action referred to may have its block further down, so
    // the length of its list is not known yet.
    int32_t CommandIndex(int32_t i) const {
        if (i < 0) Fail("command index " + std::to_string(i) + " is negative");
        return i;
    }

    void ReadBlock() {
        const int32_t action = ActionNumber(rtl::StrToInt(LineAt(Index)));
        // A second block for the same action replaces the first: the old list is freed here and
        // the rule is overwritten below.
        Lists[action] = std::make_unique<TBCommandList>();
        List = Lists[action].get();
        ReadRule(LineAt(++Index), Rules[action], action);
        // A label is a position in one list, so one left over from the block before would point a
        // repeat at the wrong command.
        Label.reset();
        for (const std::string* line = &LineAt(++Index); !Begins(*line, '/'); line = &LineAt(++Index))
            ReadCommand(*line);
        // Volumes after the block's last frame line belong to no frame.
        PendingHits.clear();
        PendingAttacks.clear();
    }

    // All three groups are read before the first assignment, so a line that fails leaves the rule
    // as it was. A line such as "1 20 3 4 0 50|2 7|1 9" gives SPCost 20, ArmorPercent 50,
    // OwnRuleValue 7 and EntryRuleValue 9.
    void ReadRule(const std::string& line, TBActionRule& rule, int32_t action) {
        const std::vector<std::string> groups = core::SplitString(line, "|");
        const std::vector<int32_t> first = Ints(Field(groups, 0), 6), own = Ints(Field(groups, 1), 2),
                                   entry = Ints(Field(groups, 2), 2);
        rule.Level = first[0];
        rule.SPCost = first[1];
        rule.CancelTiming = first[2];
        rule.JumpCancelTiming = first[3];
        rule.Stance = first[4];
        rule.ArmorPercent = first[5];
        rule.OwnRuleKind = LowByte(own[0]);
        rule.OwnRuleValue = own[1];
        rule.EntryRuleKind = LowByte(entry[0]);
        rule.EntryRuleValue = entry[1];
        // Actions 0..199 start enabled and those from 200 up start disabled: 199 gives 1, 200
        // gives 0.
        rule.Enabled = action < 200 ? 1 : 0;
    }

    // The place in the list is the command's index, counted from 0. Lines that do not come through
    // here take no index, which matters when commands are counted for a label.
    void Append(std::unique_ptr<TBScriptObject> command) { List->push_back(std::move(command)); }

    void ReadCommand(const std::string& line) {
        const std::vector<std::string> f = core::SplitString(line, "|");
        const int32_t code = rtl::StrToInt(f.empty() ? std::string() : f[0]);
        switch (code) {
        // The frame line collects the hurt and attack volumes read since the previous frame line
        // of the block, in their order of appearance, and takes over their ownership. A frame with
        // no such lines before it gets two empty lists.
        case 1: {
            auto c = std::make_unique<TBscrAction>();
            const std::vector<int32_t> shown = Ints(Field(f, 1), 2);
            c->Sprite = shown[0];
            c->Wait = shown[1];
            const std::vector<float> v = Floats(Field(f, 2), 3), a = Floats(Field(f, 3), 3), k = Floats(Field(f, 4), 3);
            c->Velocity = core::TVec3{v[0], v[1], v[2]};
            c->Acceleration = core::TVec3{a[0], a[1], a[2]};
            c->Keep = core::TVec3{k[0], k[1], k[2]};
            c->HitCommands = std::move(PendingHits);
            c->AttackCommands = std::move(PendingAttacks);
            // A moved-from vector has no promised content, so both are cleared to let the next
            // frame start from nothing.
            PendingHits.clear();
            PendingAttacks.clear();
            Append(std::move(c));
            break;
        }
        case 2: {
            auto c = std::make_unique<TBscrMove>();
            c->Offset = Vec3(Ints(Field(f, 1), 3));
            Append(std::move(c));
            break;
        }
        case 4: {
            auto c = std::make_unique<TBscrCreateCommonObject>();
            c->Offset = Vec3(Ints(Field(f, 1), 3));
            c->EffectNumber = Ints(Field(f, 2), 1)[0];
            Append(std::move(c));
            break;
        }
        case 5: {
            auto c = std::make_unique<TBscrCreateObject>();
            c->Offset = Vec3(Ints(Field(f, 1), 3));
            const std::vector<int32_t> v = Ints(Field(f, 2), 2);
            c->Action = ActionNumber(v[0]);
            c->AimFlag = v[1];
            Append(std::move(c));
            break;
        }
        case 6: {
            auto c = std::make_unique<TBscrGoto>();
            const std::vector<int32_t> v = Ints(Field(f, 1), 2);
            c->Action = ActionNumber(v[0]);
            c->CommandIndex = CommandIndex(v[1]);
            Append(std::move(c));
            break;
        }
        // The label adds no command: with three commands in the list it holds 3, the index of
        // whatever is appended next. A second label before a repeat replaces the first, so repeats
        // do not nest.
        case 7:
            Label = int32_t(List->size());
            break;
        case -7:
            // A repeat needs a label before it; each label serves one repeat.
            if (Label) {
                // With a label at 3 and two commands after it, the repeat itself becomes command 5
                // and points back to 3. Without a label the line is passed over and its count is
                // not even read.
                auto c = std::make_unique<TBscrRepeat>();
                c->Count = Ints(Field(f, 1), 1)[0];
                c->Label = *Label;
                Label.reset();
                Append(std::move(c));
            }
            break;
        case 8: {
            auto c = std::make_unique<TBscrName>();
            c->Text = Field(f, 1);
            game::RenderTextTexture(c->Texture, NameTextureWidth, NameTextureHeight, game::Font16, 0, c->Text);
            Append(std::move(c));
            break;
        }
        case 10:
            PendingHits.push_back(ReadHit(f));
            break;
        case 11:
            PendingAttacks.push_back(ReadAttack(f));
            break;
        case 12:
            Append(std::make_unique<TBscrMagicExecute>());
            break;
        case 20: {
            auto c = std::make_unique<TBscrSP>();
            c->Amount = Ints(Field(f, 1), 1)[0];
            Append(std::move(c));
            break;
        }
        // Here -1 is accepted as an action, to disarm the trigger; the command index must still be
        // 0 or more.
        case 30: {
            auto c = std::make_unique<TBscrCondition>();
            const std::vector<int32_t> v = Ints(Field(f, 1), 3);
            c->Trigger = v[0];
            c->Action = ActionNumber(v[1], true);
            c->CommandIndex = CommandIndex(v[2]);
            Append(std::move(c));
            break;
        }
        case 31: {
            auto c = std::make_unique<TBscrCancelFlag>();
            c->Value = Ints(Field(f, 1), 1)[0] == 1 ? 1 : 0;
            Append(std::move(c));
            break;
        }
        case 32:
            Append(std::make_unique<TBscrDashEnd>());
            break;
        case 33:
            Append(std::make_unique<TBscrReverseDir>());
            break;
        case 40: {
            auto c = std::make_unique<TBscrAlphaBlend>();
            c->Color = Colour(Field(f, 1));
            Append(std::move(c));
            break;
        }
        case 41: {
            auto c = std::make_unique<TBscrRunProgram>();
            c->Program = Ints(Field(f, 1), 1)[0];
            Append(std::move(c));
            break;
        }
        case 42: {
            auto c = std::make_unique<TBscrPlaySound>();
            const std::vector<int32_t> v = Ints(Field(f, 1), 2);
            c->Sound = v[0];
            c->Priority = v[1];
            // A number outside 0..255 is not marked in the sound set, though the command still
            // keeps it.
            if (c->Sound >= 0 && c->Sound <= 255) Sounds.set(size_t(c->Sound));
            Append(std::move(c));
            break;
        }
        case 43: {
            auto c = std::make_unique<TBscrShadowSprite>();
            c->Sprite = Ints(Field(f, 1), 1)[0];
            c->Color = Colour(Field(f, 2));
            Append(std::move(c));
            break;
        }
        case 45: {
            auto c = std::make_unique<TBscrMirage>();
            const std::vector<int32_t> v = Ints(Field(f, 1), 4);
            c->Life = v[0];
            c->Interval = v[1];
            c->Fade = v[2] == 1 ? 1 : 0;
            c->ScaleStep = float(v[3]) / 100.0f;
            c->Color = Colour(Field(f, 2));
            Append(std::move(c));
            break;
        }
        case 50:
            Append(std::make_unique<TBscrAttackFinishPoint>());
            break;
        case 51:
            Append(std::make_unique<TBscrMagicFinishPoint>());
            break;
        case 52:
            Append(std::make_unique<TBscrSkillFinishPoint>());
            break;
        case 53: {
            auto c = std::make_unique<TBscrInvokePoint>();
            c->Point = Vec3(Ints(Field(f, 1), 3));
            Append(std::move(c));
            break;
        }
        case 60: {
            auto c = std::make_unique<TBscrCatchControl>();
            // The offset starts at the third number, so "10 0 4 -20 1" gives action 10 and offset
            // (4, -20, 1).
            const std::vector<int32_t> v = Ints(Field(f, 1), 5);
            c->Action = ActionNumber(v[0]);
            c->Offset = Vec3(v, 2);
            Append(std::move(c));
            break;
        }
        case 61: {
            auto c = std::make_unique<TBscrCatchDamage>();
            c->Amount = Ints(Field(f, 1), 1)[0];
            Append(std::move(c));
            break;
        }
        case 62:
            Append(std::make_unique<TBscrCatchCancel>());
            break;
        // A number without a case is passed over in silence and takes no index; text that is no
        // number fails earlier, in StrToInt.
        default:
            break;
        }
    }

    // The first number picks the shape: 2 the angled cube, 3 the cylinder, anything else the plain
    // cube. The field is read twice because the kind decides how many numbers must be there: 8, 6
    // or 7.
    std::unique_ptr<TAreaData> ReadShape(const std::string& field) const {
        const int32_t kind = Ints(field, 1)[0];
        const std::vector<int32_t> v = Ints(field, kind == 2 ? 8 : kind == 3 ? 6 : 7);
        const int32_t x = v[1], y = v[2], z = v[3];
        if (kind == 3)
            return std::make_unique<TareaCylinder>(TareaCylinder::TValues{x, z, y, y + v[5], float(v[4]), 0.5f});
        // The text gives a corner and sizes, the box wants both ends: "1 -10 -40 -5 20 40 10"
        // becomes x -10..10, y -40..0 and z -5..5.
        const core::TCubeShape box{x, x + v[4], y, y + v[5], z, z + v[6]};
        if (kind == 2) return std::make_unique<TareaAngledCube>(box, v[7]);
        return std::make_unique<TareaCube>(box);
    }

    std::unique_ptr<TBscrHit> ReadHit(const std::vector<std::string>& f) const {
        auto hit = std::make_unique<TBscrHit>();
        const std::vector<int32_t> v = Ints(Field(f, 1), 2);
        hit->Kind = v[0];
        hit->ArmorValue = v[1];
        hit->Shape = ReadShape(Field(f, 2));
        return hit;
    }

    std::unique_ptr<TBscrAttack> ReadAttack(const std::vector<std::string>& f) {
        auto attack = std::make_unique<TBscrAttack>();
        const std::vector<int32_t> first = Ints(Field(f, 1), 6), second = Ints(Field(f, 2), 9);
        attack->Kind = first[0];
        attack->GuardClass = first[1];
        attack->PowerPercent = first[3];
        attack->ComboDecay = first[4];
        attack->SPGain = first[5];
        attack->HitStop = second[0];
        attack->Stun = second[1];
        attack->Force = second[2];
        // Adding 360 first turns a small negative angle positive: -90 becomes 270, and 400 becomes
        // 40.
        attack->GroundAngle = rtl::Mod(second[3] + 360, 360);
        attack->AirAngle = rtl::Mod(second[4] + 360, 360);
        attack->Sound = second[5];
        attack->HitType = second[6];
        attack->ImpactPercent = second[7];
        attack->Element = second[8];
        const std::vector<std::string> effects = core::SplitString(Field(f, 3), "*");
        // The record table holds four; a line with more is refused rather than written past it.
        if (effects.size() > size_t(TBscrAttack::MaxEffectRecords))
            Fail(std::to_string(effects.size()) + " hit effects where an attack has room for " +
                 std::to_string(TBscrAttack::MaxEffectRecords));
        attack->EffectCount = uint8_t(effects.size());
        for (size_t i = 0; i < effects.size(); ++i) {
            const std::vector<int32_t> e = Ints(effects[i], 4);
            attack->EffectRecords[int32_t(i) + 1] = TBHitEffectRecord{e[0], e[1], e[2], e[3]};
        }
        attack->Shape = ReadShape(Field(f, 4));
        if (f.size() > 5) ReadExtras(f[5], *attack);
        attack->Repeats = 1;
        // A fresh attack is its own template. The address stays right afterwards because only the
        // owning pointer is moved, into PendingAttacks and then into the frame command, never the
        // object.
        attack->Template = attack.get();
        if (attack->Sound >= 1 && attack->Sound <= 255) Sounds.set(size_t(attack->Sound));
        return attack;
    }

    // Each entry is a code and two values. Codes 1..7 and 11..17 go to two runs of neighbouring
    // places, so 13 lands at ExtraAilment1 + 2; 10 and the other unlisted codes are dropped. Two
    // entries with one code leave the later one.
    void ReadExtras(const std::string& field, TBscrAttack& attack) const {
        for (const std::string& entry : core::SplitString(field, "*")) {
            const std::vector<int32_t> e = Ints(entry, 3);
            int32_t place = -1;
            if (e[0] >= 1 && e[0] <= 7)
                place = ExtraGroundBounce + (e[0] - 1);
            else if (e[0] == 8)
                place = ExtraHPDrain;
            else if (e[0] == 9)
                place = ExtraMPDrain;
            else if (e[0] >= 11 && e[0] <= 17)
                place = ExtraAilment1 + (e[0] - 11);
            if (place >= 0) attack.Extras[size_t(place)] = TBAttackExtra{1, e[1], e[2]};
        }
    }

    const TDataTextFile& Lines;
    const std::string& FileName;
    TBCommandLists& Lists;
    TBActionRules& Rules;
    render::TGraphicSet& Set;
    game::TSoundSet& Sounds;
    // The line being read; -1 while the frame table is read.
    int32_t Index = -1;
    TBCommandList* List = nullptr;
    // The index the next command of the block will have, when a label line set it.
    std::optional<int32_t> Label;
    std::vector<std::unique_ptr<TBscrHit>> PendingHits;
    std::vector<std::unique_ptr<TBscrAttack>> PendingAttacks;
};

} // namespace

void ReadBattleScript(const TDataTextFile& lines, const std::string& fileName, TBCommandLists& commandLists,
                      TBActionRules& rules, render::TGraphicSet& spriteSet, game::TSoundSet& soundSet) {
    // The reader is made outside the try block so that the handler can still ask it where it
    // stopped. Blocks completed before an error stay in the lists.
    TScriptReader reader(lines, fileName, commandLists, rules, spriteSet, soundSet);
    try {
        reader.Read();
    } catch (const rtl::EConvertError& e) {
        // The line's own words, prefixed by where it stands.
        if (e.Message.rfind(fileName, 0) == 0) throw;
        // Errors from plain number conversion carry no place, so file and line are put in front;
        // the type stays EConvertError for the caller.
        throw rtl::EConvertError(reader.Where() + e.Message);
    }
}

void LoadBattleScript(const std::string& path, TBCommandLists& commandLists, TBActionRules& rules,
                      render::TGraphicSet& spriteSet, game::TSoundSet& soundSet) {
    // Cleared before the file is opened, so that a missing file leaves an empty set and empty
    // lists rather than those of the script loaded before.
    spriteSet.FreeFrames();
    FreeCommandLists(commandLists);
    const std::unique_ptr<TDataTextFile> lines = core::LoadTextFile(path);
    if (!lines) return;
    ReadBattleScript(*lines, path, commandLists, rules, spriteSet, soundSet);
}

namespace {
// The view follows the lists however reading ends: the blocks read before a failure stay usable.
struct TRefsFollowLists {
    TBattleScript& Script;
    // Runs on return and on an exception alike. Without it Refs would still describe the lists
    // that were freed at the start of reading.
    ~TRefsFollowLists() { Script.Refs = CommandListRefs(Script.CommandLists); }
};
} // namespace

void TBattleScript::Load(const std::string& path, render::TGraphicSet& spriteSet, game::TSoundSet& soundSet) {
    TRefsFollowLists follow{*this};
    LoadBattleScript(path, CommandLists, Rules, spriteSet, soundSet);
}

void TBattleScript::Read(const TDataTextFile& lines, const std::string& fileName, render::TGraphicSet& spriteSet,
                         game::TSoundSet& soundSet) {
    TRefsFollowLists follow{*this};
    ReadBattleScript(lines, fileName, CommandLists, Rules, spriteSet, soundSet);
}

std::unique_ptr<game::TActionScript> LoadActionScript(const std::string& path, render::TGraphicSet& spriteSet,
                                                      game::TSoundSet* sounds) {
    auto script = std::make_unique<TBattleScript>();
    // Sounds of scripts whose caller does not collect them go nowhere.
    game::TSoundSet ignored;
    // When no text can be loaded, the caller gets a script with empty lists, not a null pointer.
    script->Load(path, spriteSet, sounds ? *sounds : ignored);
    return script;
}

} // namespace battle
