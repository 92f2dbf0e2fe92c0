/*
 * Builds the game's data tables from "|"-separated text lines. LoadAll runs the loaders in turn;
 * each goes through LoadTable, which opens a file and hands it to the matching reader. The readers
 * wrap a record line in TRecord, which raises an error naming table and line when a field is
 * missing or too short. Blank and comment lines between records are skipped. Outside
 * ReadCharacters the first field is an id that picks the table slot, and ids out of range are
 * ignored. The experience table is computed instead of read.
 */
#include "game/uDataTables.h"

#include "core/Folders.h"
#include "rtl/Exceptions.h"
#include "rtl/Numeric.h"
#include "rtl/SjisText.h"

#include <algorithm>

namespace game {

using core::SplitString;
using core::SplitToFloats;
using core::SplitToInts;
using core::TDataTextFile;

// Each entry is the running total needed for that level, starting from 0 at level 1: level 2 takes
// 10, level 3 takes 10 + 40 = 50, level 4 takes 50 + 90 = 140. The loop stops at 99 because it
// writes the entry after the current one, the last being level 100.
TExpTable MakeExpTable() {
    TExpTable t;
    t[1] = 0;
    for (uint32_t level = 1; level < 100; ++level)
        t[level + 1] = t[level] + 10 * level * level;
    return t;
}

TDataTables::TDataTables() : ExpTable(MakeExpTable()) {}

namespace {
// The fields of one record line, with the table and line named in the errors a malformed record raises.
class TRecord {
public:
    // Only the pointer to the table name is kept, so it must outlive the record; the readers pass
    // string literals. The line index counts from 0, the number in messages from 1.
    TRecord(const char* table, int32_t lineIndex, const std::string& line)
        : Table(table), LineNo(lineIndex + 1), Fields(SplitString(line, "|")) {}

    // Fields are numbered from 1, so n must not be 0. The reference points into this record and
    // ends with it.
    const std::string& Field(size_t n) const {
        if (n > Fields.size()) Fail("has no field " + std::to_string(n));
        return Fields[n - 1];
    }
    std::string Text(size_t n, size_t maxBytes) const { return rtl::SjisCopyLimited(Field(n), maxBytes); }
    int32_t Int(size_t n) const { return rtl::StrToInt(Field(n)); }
    // At least `count` numbers of field n, separated by `separator`.
    std::vector<int32_t> Ints(size_t n, size_t count, const char* separator = " ") const {
        std::vector<int32_t> v = SplitToInts(Field(n), separator);
        // Only a shortage is an error. Extra numbers are returned too, which ReadSkills uses to
        // take an action list of open length.
        if (v.size() < count) Fail("needs " + std::to_string(count) + " numbers in field " + std::to_string(n));
        return v;
    }
    std::vector<float> Floats(size_t n, size_t count) const {
        std::vector<float> v = SplitToFloats(Field(n), " ");
        if (v.size() < count) Fail("needs " + std::to_string(count) + " numbers in field " + std::to_string(n));
        return v;
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw rtl::EDataError(std::string(Table) + " table, line " + std::to_string(LineNo) + ": record " + what);
    }

private:
    const char* Table;
    int32_t LineNo;
    std::vector<std::string> Fields;
};

bool IsRecordLine(const std::string& line) {
    return !line.empty() && !core::IsCommentLine(line);
}

// Characters allowed by each equip target code 20..27; 0 and 25 allow all, 1..12 one, others nobody.
bool EquipCodeAllows(int32_t code, int32_t member) {
    // Indexed by code - 20. The entry for code 25 is empty because that code has already returned
    // true, but it must stay to keep codes 26 and 27 in position.
    static const std::vector<int32_t> groups[8] = {{1, 4, 10},
                                                   {2, 6, 12},
                                                   {5, 8},
                                                   {1, 3, 5, 6, 7, 8, 10},
                                                   {2, 4, 9, 11, 12},
                                                   {},
                                                   {1, 3, 4, 5, 6, 7, 8, 10, 11},
                                                   {1, 3, 5, 7, 8, 10}};
    if (code == 0 || code == 25) return true;
    if (code >= 1 && code <= 12) return member == code;
    if (code < 20 || code > 27) return false;
    const auto& g = groups[code - 20];
    return std::find(g.begin(), g.end(), member) != g.end();
}

// The kind decides both the class and which extra fields are required: kind 2 needs field 5, kinds
// 10..13 need fields 5 to 8, and other kinds need none of them. The members common to all items
// are left for ReadItems to set.
std::unique_ptr<TItemDataObject> MakeItem(int32_t kind, const TRecord& r) {
    if (kind == 1) return std::make_unique<TUseItemDataObject>();
    if (kind == 2) {
        auto item = std::make_unique<TMagicItemDataObject>();
        item->MagicId = r.Ints(5, 1)[0];
        return item;
    }
    if (kind < 10 || kind > 13) return std::make_unique<TItemDataObject>();

    auto item = std::make_unique<TEquipItemDataObject>();
    auto params = r.Ints(5, 6);
    for (int k = 1; k <= 6; ++k)
        item->Bonus.Params[k] = static_cast<int16_t>(params[k - 1]);
    auto s = r.Ints(6, 13);
    core::TStatBlock& b = item->StatBonus;
    // The order of this list is the order of the numbers in field 6, so it ties the file format to
    // the members: the first number goes to Attack, the fourth to Accuracy. The thirteenth goes to
    // ExtraValue below.
    int16_t* words[12] = {&b.Attack,  &b.Defence,       &b.Spare1,       &b.Accuracy,
                          &b.Evasion, &b.Critical,      &b.MagicAttack,  &b.MagicDefence,
                          &b.Spare2,  &b.MagicAccuracy, &b.MagicEvasion, &b.MagicCritical};
    for (int i = 0; i < 12; ++i)
        *words[i] = static_cast<int16_t>(s[i]);
    b.ExtraValue = static_cast<uint8_t>(s[12]);
    // The first number is the mode and the six after it are the values, so index j fits both
    // arrays. The ailments below follow the same pattern with sixteen.
    auto attributes = r.Ints(7, 7);
    item->AttributeMode = static_cast<uint8_t>(attributes[0]);
    for (int j = 1; j <= 6; ++j)
        item->Attributes[j] = attributes[j];
    auto ailments = r.Ints(8, 17);
    item->AilmentMode = static_cast<uint8_t>(ailments[0]);
    for (int j = 1; j <= 16; ++j)
        item->Ailments[j] = ailments[j];
    return item;
}

constexpr size_t DescriptionWidth = 40;

// Byte by byte: "*" starts the next line unless the current one is empty, a full line starts the next one.
// A double-byte character that would not fit moves to the next line whole.
void FillMagicDescription(TMagicDataObject& m, const std::string& text) {
    int lines = 1;
    for (size_t pos = 0; pos < text.size() && lines < 5;) {
        if (text[pos] == '*') {
            // Leading or repeated "*" therefore give no blank lines, and a "*" right after a
            // completely full line adds nothing, as that line has already moved on.
            if (!m.Description[lines].empty()) ++lines;
            ++pos;
            continue;
        }
        size_t len = rtl::SjisCharLength(text, pos);
        if (m.Description[lines].size() + len > DescriptionWidth && ++lines == 5) break;
        m.Description[lines].append(text, pos, len);
        pos += len;
        if (m.Description[lines].size() == DescriptionWidth) ++lines;
    }
    // The number of the last line started: a description that fills all four lines counts 5.
    m.DescriptionLines = static_cast<uint8_t>(lines);
}

// Each "*" segment takes as many 40-byte lines as it needs; empty segments add nothing; at most four lines.
void FillSkillDescription(TSkillDataObject& s, const std::string& text) {
    // Counts the lines filled so far, so a full description gives 4 here, where
    // FillMagicDescription gives 5.
    int lines = 0;
    for (const std::string& segment : SplitString(text, "*")) {
        // A segment of 90 single-byte characters gives pieces of 40, 40 and 10 bytes. The next
        // segment starts on a new line even if the last piece was short.
        for (size_t pos = 0; pos < segment.size() && lines < 4;) {
            std::string piece = rtl::SjisCopyLimited(std::string_view(segment).substr(pos), DescriptionWidth);
            s.Description[++lines] = piece;
            pos += piece.size();
        }
    }
    s.DescriptionLines = static_cast<uint8_t>(lines);
}
} // namespace

void TDataTables::ReadItems(const TDataTextFile& lines) {
    for (int32_t i = 0; i < lines.Count(); ++i) {
        if (!IsRecordLine(lines[i])) continue;
        TRecord r("item", i, lines[i]);
        int32_t id = r.Int(1);
        // Tested before the other fields are parsed, so a record with an id out of range is passed
        // over even if the rest of it is malformed.
        if (!Items.InRange(id)) continue;
        auto n = r.Ints(4, 7);
        auto item = MakeItem(n[0], r);
        item->Id = id;
        item->Name = r.Text(2, 24);
        item->Text = r.Text(3, 80);
        item->Kind = n[0];
        item->UseScope = n[1];
        item->TargetMode = n[2];
        item->TargetAll = n[3];
        // Expands the one target code into a flag per character: code 21 sets the flags of 2, 6
        // and 12 only.
        for (int member = 1; member <= 12; ++member)
            item->EquipAllowed[member] = EquipCodeAllows(n[4], member);
        item->Icon = n[5];
        item->Price = n[6];
        // Stored only once complete, so a record that raises leaves its slot as it was. When an id
        // occurs twice, the later record wins.
        Items[id] = std::move(item);
    }
}

void TDataTables::ReadMagic(const TDataTextFile& lines) {
    for (int32_t i = 0; i < lines.Count(); ++i) {
        if (!IsRecordLine(lines[i])) continue;
        TRecord r("magic", i, lines[i]);
        // The description line follows whatever it holds.
        const std::string& description = lines[++i];
        int32_t id = r.Int(1);
        if (!Magics.InRange(id)) continue;
        auto m = std::make_unique<TMagicDataObject>();
        m->Id = id;
        m->Name = r.Text(2, 24);
        m->ShortName = r.Text(3, 24);
        m->Text = r.Text(4, 64);
        m->Caption = r.Text(9, 32);
        auto targets = r.Ints(5, 5);
        m->TargetKind = targets[0];
        m->TargetMode = targets[1];
        m->TargetFlag = targets[2];
        m->Icon = targets[3];
        m->Mark = static_cast<uint8_t>(targets[4]);
        auto costs = r.Ints(6, 2);
        m->MPCost = costs[0];
        m->ChantTime = costs[1];
        auto power = r.Floats(7, 2);
        // The base power is read as a float and loses its fraction, so 12.7 becomes 12; the factor
        // keeps its own.
        m->BasePower = static_cast<int32_t>(rtl::Trunc(power[0]));
        m->PowerFactor = power[1];
        auto reach = r.Ints(8, 6);
        m->Reach = core::MakeCubeShape(reach[0], reach[1], reach[2], reach[3], reach[4], reach[5]);
        FillMagicDescription(*m, description);
        Magics[id] = std::move(m);
    }
}

void TDataTables::ReadSkills(const TDataTextFile& lines) {
    for (int32_t i = 0; i < lines.Count(); ++i) {
        if (!IsRecordLine(lines[i])) continue;
        TRecord r("skill", i, lines[i]);
        const std::string& description = lines[++i];
        int32_t id = r.Int(1);
        if (!Skills.InRange(id)) continue;
        auto s = std::make_unique<TSkillDataObject>();
        s->Id = id;
        s->Name = r.Text(2, 24);
        s->ShortName = r.Text(3, 24);
        s->Text = r.Text(4, 64);
        s->Label = r.Text(7, 16);
        // The first number is the skill's main action. The whole list, the first included, then
        // goes through the range test, and those that pass set a bit counted from FirstSetAction;
        // the others leave no trace in the set.
        auto actions = r.Ints(5, 1, "*");
        s->Action = actions[0];
        for (int32_t a : actions)
            if (a >= TSkillDataObject::FirstSetAction && a <= TSkillDataObject::LastSetAction)
                s->ActionSet.set(static_cast<size_t>(a - TSkillDataObject::FirstSetAction));
        auto cost = r.Ints(6, 2);
        s->SPCost = cost[0];
        s->Kind = cost[1];
        FillSkillDescription(*s, description);
        Skills[id] = std::move(s);
    }
}

// These records carry no id: the nth record line describes character n, so their order in the file
// matters. The line indexes are collected first so that comments and blank lines do not shift the
// numbering. Records after the twelfth are ignored.
void TDataTables::ReadCharacters(const TDataTextFile& lines) {
    std::vector<int32_t> records;
    for (int32_t i = 0; i < lines.Count(); ++i)
        if (IsRecordLine(lines[i])) records.push_back(i);
    for (int32_t n = 1; n <= 12; ++n) {
        // Raised when the loop reaches the first missing character, so those before it have
        // already been reset.
        if (static_cast<size_t>(n) > records.size())
            throw rtl::ERangeError("initial table: list index out of bounds (" + std::to_string(n) + ")");
        int32_t line = records[static_cast<size_t>(n - 1)];
        TRecord r("initial", line, lines[line]);
        auto& c = Characters[n];
        // An existing character object is refilled in place, so pointers to it stay valid across a
        // reload. Name textures are created only for a new object, after both names are set.
        const bool created = !c;
        if (created) c = std::make_unique<TPlayerDataObject>(this);
        c->CharacterNo = n;
        c->Level = 1;
        c->Experience = 0;
        c->Name = r.Text(1, 16);
        c->SecondName = r.Text(2, 32);
        if (created) c->CreateNameTextures();
        auto base = r.Ints(3, 9);
        c->HP = c->MaxHPBase = base[0];
        c->MP = c->MaxMPBase = base[1];
        // The first two of the nine numbers are the HP and MP maximums, so parameter k comes from
        // position k + 2. The growth numbers in field 4 are laid out the same way.
        for (int k = 0; k <= 6; ++k)
            c->Params[k] = static_cast<int16_t>(base[k + 2]);
        auto growth = r.Ints(4, 9);
        c->Growth = core::TVitalBlock{};
        c->Growth.MaxHP = growth[0];
        c->Growth.MaxMP = growth[1];
        for (int k = 0; k <= 6; ++k)
            c->Growth.Params[k] = static_cast<int16_t>(growth[k + 2]);
        c->HpGrowthSlope = static_cast<uint16_t>(r.Ints(5, 1)[0]);
        // Spreads six numbers over the hit-related members, in list order; it serves both the base
        // values and their growth, so fields 6 and 7 share one layout.
        auto fill = [](core::TStatBlock& s, const std::vector<int32_t>& v) {
            int16_t* hits[6] = {&s.Accuracy,      &s.Evasion,      &s.Critical,
                                &s.MagicAccuracy, &s.MagicEvasion, &s.MagicCritical};
            for (int k = 0; k < 6; ++k)
                *hits[k] = static_cast<int16_t>(v[k]);
        };
        fill(c->BaseStats, r.Ints(6, 6));
        fill(c->StatGrowth, r.Ints(7, 6));
        c->BaseStats.ExtraValue = static_cast<uint8_t>(r.Ints(8, 2)[0]);
        c->GrowthAccumulator = core::TVitalBlock{};
    }
    // Done after the loop, when character 1 is certain to exist.
    for (int k = 4; k <= 6; ++k)
        Characters[1]->ResistBonus[k] = 100;
}

void TDataTables::ReadEnemyParties(const TDataTextFile& lines) {
    for (int32_t i = 0; i < lines.Count(); ++i) {
        if (!IsRecordLine(lines[i])) continue;
        TRecord r("eparty", i, lines[i]);
        int32_t n = r.Int(1);
        if (!EnemyParties.InRange(n)) continue;
        TEnemyParty party;
        party.Name = r.Text(2, 50);
        // More members than a battle has slots are left out.
        for (const std::string& member : SplitString(r.Field(3), "*")) {
            if (party.Count == decltype(party.Members)::Count) break;
            std::vector<int32_t> v = SplitToInts(member, " ");
            // The count has not been raised yet, hence the + 1 to name the member being read. An
            // error here leaves the table's old party in place, since the new one is moved in only
            // at the end.
            if (v.size() < 3) r.Fail("member " + std::to_string(party.Count + 1) + " needs 3 numbers");
            TBattleRequestSlot& slot = party.Members[++party.Count];
            // The three numbers are id, X and Z, so "7 100 120" puts enemy 7 at X 100, Z 120. Y
            // keeps its default of 0, and FillEnemySlots sets the facing later.
            slot.Id = v[0];
            slot.X = static_cast<float>(v[1]);
            slot.Z = static_cast<float>(v[2]);
        }
        EnemyParties[n] = std::move(party);
    }
}

void TDataTables::ReadEnemyTable(const TDataTextFile& lines) {
    for (int32_t i = 0; i < lines.Count(); ++i) {
        if (!IsRecordLine(lines[i])) continue;
        TRecord r("enemy", i, lines[i]);
        int32_t id = r.Int(1);
        if (EnemyTable.InRange(id)) EnemyTable[id] = r.Ints(5, 1)[0];
    }
}

namespace {
// When no file comes back, the reader is not called and the table keeps its contents. The readers
// copy what they need, because the file object goes away when this returns.
template <typename Read> void LoadTable(const char* name, Read read) {
    if (auto file = core::LoadTextFile(core::DataDir + name)) read(*file);
}
} // namespace

void TDataTables::LoadItems() {
    LoadTable("item", [this](const TDataTextFile& f) { ReadItems(f); });
}
void TDataTables::LoadMagic() {
    LoadTable("magic", [this](const TDataTextFile& f) { ReadMagic(f); });
}
void TDataTables::LoadSkills() {
    LoadTable("skill", [this](const TDataTextFile& f) { ReadSkills(f); });
}
void TDataTables::LoadCharacters() {
    LoadTable("initial", [this](const TDataTextFile& f) { ReadCharacters(f); });
}
void TDataTables::LoadEnemyParties() {
    LoadTable("eparty", [this](const TDataTextFile& f) { ReadEnemyParties(f); });
}
void TDataTables::LoadEnemyTable() {
    LoadTable("enemy", [this](const TDataTextFile& f) { ReadEnemyTable(f); });
}

// An exception from one loader ends the run: the tables before it stay loaded and those after it
// are not touched.
void TDataTables::LoadAll() {
    LoadItems();
    LoadMagic();
    LoadSkills();
    LoadCharacters();
    LoadEnemyParties();
    LoadEnemyTable();
}

bool TDataTables::ItemEquippableBy(int32_t itemId, int32_t member) const {
    // The order of the tests matters: the range check comes before the lookup, the null check
    // before the dereference, and the member check before the flag is indexed. Unknown items and
    // members outside 1..12 give false.
    return Items.InRange(itemId) && Items[itemId] && member >= 1 && member <= 12 && Items[itemId]->EquipAllowed[member];
}

core::TItemNameLookup TDataTables::ItemNames() const {
    // The function captures this object, so it must not be used after the tables are gone. It
    // looks the item up on each call and so sees reloaded items; the name pointer is good only
    // while that item exists.
    return [this](int32_t itemId) -> const std::string* {
        if (!Items.InRange(itemId) || !Items[itemId]) return nullptr;
        return &Items[itemId]->Name;
    };
}

} // namespace game
