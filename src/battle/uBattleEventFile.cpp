// The battle event file: the map event script's line syntax and block nesting with the battle's own command set.
#include "battle/uBattleEvent.h"
#include "battle/uBattleEventScript.h"
#include "core/uDataTextFile.h"
#include "core/uEventScriptText.h"
#include "rtl/Numeric.h"

#include <algorithm>

namespace battle {

// Splits a script line into the numbered fields that the Read methods take their values from.
// Fields only grows, so a line with fewer fields than an earlier one leaves the older texts behind
// Present; Code and Numbers look at Present, while Text still returns such an older text.
void TBEventLine::Take(std::string_view line) {
    std::vector<std::string> fields = core::ScriptFields(line);
    Present = std::min(fields.size(), MaxFields);
    if (Fields.size() < Present) Fields.resize(Present);
    for (size_t i = 0; i < Present; ++i)
        Fields[i] = std::move(fields[i]);
}

// A line without fields counts as an empty text, which is no number for StrToInt.
int32_t TBEventLine::Code() const {
    return rtl::StrToInt(Present > 0 ? std::string_view(Fields[0]) : std::string_view());
}

const std::string& TBEventLine::Text(size_t field) const {
    static const std::string none;
    return field >= 1 && field <= Fields.size() ? Fields[field - 1] : none;
}

// Fields count from 1. A field's numbers overwrite the front of its row in Kept, and the targets
// are filled from that row, so numbers the line leaves out repeat those of earlier lines: after 1,
// 2, 3 a field with 4, 7 yields 4, 7, 3. A field above KeptFields leaves the targets as they were.
void TBEventLine::Numbers(size_t field, std::initializer_list<int32_t*> into) {
    if (field < 1 || field > KeptFields) return;
    auto& kept = Kept[field - 1];
    if (field <= Present) {
        const std::vector<int32_t> numbers = core::ScriptNumbers(Fields[field - 1]);
        std::copy_n(numbers.begin(), std::min(numbers.size(), KeptNumbers), kept.begin());
    }
    size_t k = 0;
    for (int32_t* value : into)
        if (k < KeptNumbers) *value = kept[k++];
}

namespace {
// Gives every command class a creator of the same signature, so that the table can hold plain
// function pointers.
template <typename T> std::unique_ptr<TBEventScriptObject> Make() {
    return std::make_unique<T>();
}

struct TCodeClass {
    int32_t Code;
    std::unique_ptr<TBEventScriptObject> (*Make)();
};

// A new command needs its entry here, or its lines are passed over. The block marks such as 401 or
// 899 have none, because the nesting takes them before a command is looked up.
constexpr TCodeClass CodeClasses[] = {
    {1, Make<TBevtMessage>},      {2, Make<TBevtSwitch>},        {4, Make<TBevtSelect>},
    {6, Make<TBevtTeleport>},     {8, Make<TBevtAlter>},         {16, Make<TBevtBGM>},
    {17, Make<TBevtSound>},       {30, Make<TBevtFadeOut>},      {31, Make<TBevtRunScript>},
    {32, Make<TBevtRunProgram>},  {33, Make<TBevtRunEvent>},     {40, Make<TBevtWalking>},
    {41, Make<TBevtWalkingDest>}, {42, Make<TBevtWalkSpeed>},    {43, Make<TBevtMoveView>},
    {44, Make<TBevtSetConflict>}, {46, Make<TBevtWalkingChase>}, {50, Make<TBevtWaitKey>},
    {51, Make<TBevtMoveLimit>},   {52, Make<TBevtRunLimit>},     {53, Make<TBevtCloseWindow>},
    {99, Make<TBevtElimination>},
};

// A number kept in a byte takes its low 8 bits.
uint8_t LowByte(int32_t n) {
    return uint8_t(n);
}
} // namespace

// Null tells the reader to pass over the line.
std::unique_ptr<TBEventScriptObject> MakeBattleEventCommand(int32_t code) {
    for (const TCodeClass& c : CodeClasses)
        if (c.Code == code) return c.Make();
    return nullptr;
}

void TBevtMessage::Read(TBEventLine& line) {
    Name = core::ScriptText(line.Text(2), EventNameBytes);
    int32_t window = 0;
    line.Numbers(3, {&Face, &window, &Wait});
    Window = LowByte(window);
    // A negative wait closes the message by itself after that many frames (-1 in its first).
    AutoClose = Wait < 0 ? 1 : 0;
    // The sign is already kept in AutoClose, so Wait can become a plain frame count: -30 turns
    // into 30, and -1 into 0, which differs from a written 0 only by AutoClose.
    if (Wait == -1)
        Wait = 0;
    else if (Wait < 0)
        Wait = -Wait;
    const std::vector<std::string> lines = core::ScriptList(line.Text(4));
    // Every window line is set: those the script lacks become empty, and surplus ones are dropped.
    for (int32_t i = 1; i <= game::TMessageWindow::LineCount; ++i)
        Lines[i] = size_t(i) <= lines.size() ? core::ScriptText(lines[size_t(i - 1)], EventLineBytes) : std::string();
}

void TBevtSwitch::Read(TBEventLine& line) {
    int32_t operation = 0;
    line.Numbers(2, {&Flag, &operation});
    Operation = LowByte(operation);
}

void TBevtSelect::Read(TBEventLine& line) {
    // The code takes the first field and each choice one more, so a code with three choices gives
    // Count 3, read from fields 2 to 4. Count itself is not capped at MaxChoices; only the stored
    // texts and values are.
    Count = int32_t(line.FieldCount()) - 1;
    for (int32_t i = 1; i <= std::min(Count, MaxChoices); ++i) {
        const std::vector<std::string> parts = core::ScriptList(line.Text(size_t(i) + 1));
        Texts[i] = parts.empty() ? std::string() : core::ScriptText(parts[0], EventLineBytes);
        // A choice without a second part has the value 0.
        Values[i] = parts.size() > 1 ? rtl::StrToInt(parts[1]) : 0;
    }
}

void TBevtAlter::Read(TBEventLine& line) {
    line.Numbers(2, {&Kind, &A, &B, &C});
    int32_t d = 0, e = 0;
    // The command keeps neither number, but the call still stores field 3 in Kept, where a later
    // line with a shorter field 3 picks it up.
    line.Numbers(3, {&d, &e});
}

void TBevtBGM::Read(TBEventLine& line) {
    int32_t second = 0;
    line.Numbers(2, {&Song, &second});
}

void TBevtSound::Read(TBEventLine& line) {
    line.Numbers(2, {&Sound});
}

void TBevtFadeOut::Read(TBEventLine& line) {
    line.Numbers(2, {&Kind, &Alpha, &Step});
}

void TBevtRunScript::Read(TBEventLine& line) {
    line.Numbers(2, {&Side, &Slot, &Action});
}

void TBevtRunLimit::Read(TBEventLine& line) {
    line.Numbers(2, {&Frames});
    Counter = 0;
}

void TBevtTeleport::Read(TBEventLine& line) {
    int32_t layer = 0, facing = 0;
    line.Numbers(2, {&Object, &X, &Y, &layer, &facing});
    Layer = LowByte(layer);
    // Execute turns the actor only for 1 to 9 except 5, so a facing of 0 keeps its direction.
    Facing = LowByte(facing);
}

void TBevtWalkSpeed::Read(TBEventLine& line) {
    // Speed is in tenths: Execute turns 25 into 2.5.
    line.Numbers(2, {&Object, &Speed});
}

void TBevtMoveView::Read(TBEventLine& line) {
    int32_t mode = 0;
    line.Numbers(2, {&mode, &X, &Y, &Frames});
    Mode = LowByte(mode);
}

void TBevtSetConflict::Read(TBEventLine& line) {
    int32_t value = 0;
    line.Numbers(2, {&Object, &value});
    // Only exactly 1 blocks; any other number lets the actor pass through.
    Blocking = value == 1 ? 1 : 0;
}

void TBevtMoveLimit::Read(TBEventLine& line) {
    int32_t value = 0;
    line.Numbers(2, {&value});
    Limited = value == 1 ? 1 : 0;
}

void TBevtRunProgram::Read(TBEventLine& line) {
    line.Numbers(2, {&Program});
}

void TBevtRunEvent::Read(TBEventLine& line) {
    line.Numbers(2, {&Event});
}

void TBevtWalking::Read(TBEventLine& line) {
    line.Numbers(2, {&Object, &Mode, &Value});
}

void TBevtWalkingDest::Read(TBEventLine& line) {
    line.Numbers(2, {&Object, &X, &Y});
}

void TBevtWalkingChase::Read(TBEventLine& line) {
    line.Numbers(2, {&Object, &Mode});
}

void ReadBattleEventFile(TBEventSourceManager& script, const core::TDataTextFile& lines) {
    script.Commands.clear();
    core::TScriptNesting<TBEventSourceManager> nesting(script);
    // One line object serves the whole file, because left-out numbers are filled from the lines
    // before.
    TBEventLine line;
    // The last line is never read: a file ends with its "/" line.
    for (int32_t i = 0; i + 1 < lines.Count(); ++i) {
        const std::string& text = lines[i];
        if (!text.empty() && text[0] == '/') break;
        if (core::IsCommentLine(text)) continue;
        line.Take(text);
        const int32_t code = line.Code();
        // A mark only changes which list Target returns and adds no command.
        if (nesting.Mark(code)) continue;
        std::unique_ptr<TBEventScriptObject> command = MakeBattleEventCommand(code);
        if (!command) continue;
        command->Read(line);
        // The pointer is taken before the move empties `command`; the object itself stays where it
        // is on the heap.
        TBEventScriptObject* added = command.get();
        nesting.Target().Commands.push_back(std::move(command));
        // The block opens after the command was added, so the choice lands in the outer list and
        // the lines after it in its branches. Their addresses hold while Commands grows, since the
        // list owns pointers and not the commands themselves.
        if (auto* select = dynamic_cast<TBevtSelect*>(added)) {
            auto& b = select->Branches;
            nesting.OpenChoice({&b[1], &b[2], &b[3], &b[4]});
        } else if (auto* alter = dynamic_cast<TBevtAlter*>(added)) {
            nesting.OpenCondition(alter->Branches[1], alter->Branches[2]);
        }
    }
}

} // namespace battle
