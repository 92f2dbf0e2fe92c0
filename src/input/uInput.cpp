/*
 * Turns polled device state into held counts, repeat timing and recognised input sequences. Once
 * per frame the caller polls, then runs UpdateDirection and UpdateButtons, and only then asks the
 * query methods; a query that succeeds also sets the wait before the next success. RecordHistory
 * stores the updated state as one step in a ring, and TCommandData compares its parsed steps with
 * that ring from the newest entry backwards. Directions are keypad digits throughout, 5 being
 * neutral.
 */
#include "input/uInput.h"

#include "rtl/Exceptions.h"
#include "rtl/SjisText.h"

#include <string>

namespace input {

namespace {

constexpr uint8_t DefaultMap[TInputData::LogicalCount] = {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3};

// A diagonal belongs to a vertical and a horizontal group at once, so 7 is both up and left; 0 and
// 5 belong to none.
bool IsUpward(uint8_t d) {
    return d == 7 || d == 8 || d == 9;
}
bool IsDownward(uint8_t d) {
    return d == 1 || d == 2 || d == 3;
}
bool IsLeftward(uint8_t d) {
    return d == 1 || d == 4 || d == 7;
}
bool IsRightward(uint8_t d) {
    return d == 3 || d == 6 || d == 9;
}

// Keypad digit of the axes: row from y (up first), column from x (left first).
uint8_t DirectionOfAxes(int32_t x, int32_t y) {
    static constexpr uint8_t Table[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    // Both axes must be -1, 0 or 1, as they index the table directly: x 1 with y -1 reads row 0,
    // column 2, which is 9.
    return Table[y + 1][x + 1];
}

uint8_t Mirrored(uint8_t d) {
    switch (d) {
    case 1:
        return 3;
    case 3:
        return 1;
    case 4:
        return 6;
    case 6:
        return 4;
    case 7:
        return 9;
    case 9:
        return 7;
    default:
        return d;
    }
}

} // namespace

TInputStep TInputStep::OfDirection(uint8_t direction) {
    TInputStep step;
    step.Direction = direction;
    step.Up = IsUpward(direction);
    step.Down = IsDownward(direction);
    step.Left = IsLeftward(direction);
    step.Right = IsRightward(direction);
    return step;
}

void TInputHistory::Append(const TInputStep& step) {
    constexpr int32_t capacity = TrimmedCount + 1;
    // Makes room before writing, so the ring never holds more than TrimmedCount + 1 steps and the
    // oldest one is lost first.
    while (Size > TrimmedCount) {
        First = (First + 1) % capacity;
        --Size;
    }
    Ring[static_cast<size_t>((First + Size) % capacity)] = step;
    ++Size;
}

// Index 0 is the oldest step kept and Count() - 1 the newest, so a given step's index shifts down
// once the ring starts dropping entries.
const TInputStep& TInputHistory::operator[](int32_t index) const {
    if (index < 0 || index >= Size)
        throw rtl::ERangeError("History index " + std::to_string(index) + " outside 0.." + std::to_string(Size - 1));
    return Ring[static_cast<size_t>((First + index) % (TrimmedCount + 1))];
}

TInputData::TInputData(platform::input::TInputDevices* inputComponent) : InputComponent(inputComponent) {
    for (int32_t i = 0; i < LogicalCount; ++i)
        LogicalMap[i] = DefaultMap[i];
    RefreshMapping();
}

// Logical caches pointers into Buttons, so this must run after every change to LogicalMap. Several
// logical buttons may point to one physical button and then share its held count and wait.
void TInputData::RefreshMapping() {
    for (int32_t i = 0; i < LogicalCount; ++i) {
        // The map comes from save files: a number that is no physical button must not reach past Buttons.
        if (LogicalMap[i] >= platform::input::ButtonCount) LogicalMap[i] = DefaultMap[i];
        Logical[i] = &Buttons[LogicalMap[i]];
    }
}

void TInputData::SetMapping(const TControlSettings& settings) {
    // The six main buttons fill two logical groups, 0 to 5 and 6 to 11; RecordHistory reads from
    // the second.
    for (int32_t i = 0; i < 6; ++i) {
        LogicalMap[i] = settings.MainButtons[static_cast<size_t>(i)];
        LogicalMap[6 + i] = settings.MainButtons[static_cast<size_t>(i)];
    }
    for (int32_t i = 0; i < 4; ++i)
        LogicalMap[12 + i] = settings.ExtraButtons[static_cast<size_t>(i)];
    RefreshMapping();
}

void TInputData::PollWithKeyboard() {
    if (InputComponent) InputComponent->Poll({DeviceNumber, platform::input::KeyboardDevice});
}

void TInputData::PollOwnDevice() {
    if (InputComponent) InputComponent->Poll(DeviceNumber);
}

void TInputData::UpdateDirection() {
    const int32_t x = InputComponent ? InputComponent->AxisX() : 0;
    const int32_t y = InputComponent ? InputComponent->AxisY() : 0;
    if (x == 0 && y == 0) {
        // Only neutral resets the held count. Rolling from 6 to 9 without passing through neutral
        // continues the running repeat instead of starting a new one.
        DirectionHeld = 0;
        DirectionWait = 0;
        UpHeld = 0;
        DirectionReady = true;
        Direction = 5;
        return;
    }
    ++DirectionHeld;
    --DirectionWait;
    if (DirectionWait < 0) {
        DirectionWait = 0;
        DirectionReady = true;
    } else {
        DirectionReady = false;
    }
    Direction = DirectionOfAxes(x, y);
    UpHeld = IsUpward(Direction) ? UpHeld + 1 : 0;
}

void TInputData::UpdateButtons() {
    for (TButtonState& button : Buttons)
        button.ReleasedAfter = 0;
    for (int32_t b = 0; b < platform::input::ButtonCount; ++b) {
        TButtonState& button = Buttons[b];
        button.Down = InputComponent && InputComponent->ButtonDown(b);
        if (button.Down) {
            --button.Wait;
            ++button.Held;
            // A wait of 40 set by Fire counts down to 0 over 40 updates with the button not ready;
            // the 41st takes it below 0 and makes it ready again.
            if (button.Wait < 0) {
                button.Wait = 0;
                button.Ready = true;
            } else {
                button.Ready = false;
            }
        } else {
            // Releasing cancels the wait, so quick tapping is not slowed by it. ReleasedAfter
            // keeps the length of the press for this one update; the next one finds Held at 0.
            button.Wait = 0;
            button.Ready = true;
            button.ReleasedAfter = button.Held;
            button.Held = 0;
        }
    }
}

// Ready is left set until the next UpdateButtons, so a second query in the same update succeeds
// too and its wait replaces the first.
bool TInputData::Fire(TButtonState& button, int32_t wait) {
    if (!button.Down || !button.Ready) return false;
    button.Wait = wait;
    return true;
}

bool TInputData::ButtonPressed(int32_t b, int32_t wait) {
    return Logical.InRange(b) && Fire(*Logical[b], wait);
}

bool TInputData::ExtraButtonPressed(int32_t k, int32_t wait) {
    // The range is tested on k itself because ButtonPressed would accept 12 + k for a negative k:
    // -1 would reach main button 11.
    return k >= 0 && k <= 3 && ButtonPressed(12 + k, wait);
}

bool TInputData::PhysicalButtonPressed(int32_t p, int32_t wait) {
    return Buttons.InRange(p) && Fire(Buttons[p], wait);
}

bool TInputData::DirectionRepeat(int32_t first, int32_t next) {
    // Direction 0 (never updated) counts as neutral too.
    if (Direction == 5 || Direction == 0 || !DirectionReady) return false;
    // With first 20 and next 1 the press fires at once, again 21 updates later and then at every
    // second update.
    DirectionWait = DirectionHeld == 1 ? first : next;
    return true;
}

int32_t TInputData::GetHorizontalSide() const {
    if (IsLeftward(Direction)) return 1;
    if (IsRightward(Direction)) return 2;
    return 0;
}

bool TInputData::IsUp() const {
    return IsUpward(Direction);
}
bool TInputData::IsDown() const {
    return IsDownward(Direction);
}

// facing is 4 or 6; any other value gives false here and in the three tests below. Diagonals
// count: facing 6 with direction 3 is forward, but not for IsForwardExact.
bool TInputData::IsForward(int32_t facing) const {
    return (facing == 6 && IsRightward(Direction)) || (facing == 4 && IsLeftward(Direction));
}

bool TInputData::IsBackward(int32_t facing) const {
    return (facing == 6 && IsLeftward(Direction)) || (facing == 4 && IsRightward(Direction));
}

bool TInputData::IsForwardExact(int32_t facing) const {
    return (facing == 6 && Direction == 6) || (facing == 4 && Direction == 4);
}

bool TInputData::IsBackwardExact(int32_t facing) const {
    return (facing == 6 && Direction == 4) || (facing == 4 && Direction == 6);
}

void TInputData::RecordHistory(bool withButtons) {
    TInputStep step = TInputStep::OfDirection(Direction);
    for (int32_t k = 0; k < 8; ++k) {
        const int32_t held = Logical[6 + k]->Held;
        // Accepting the second update of a press as well lets two buttons pressed one update apart
        // appear together in one step.
        step.Buttons[static_cast<size_t>(k)] = withButtons && (held == 1 || held == 2);
    }
    History.Append(step);
}

void TInputData::ResetButtons() {
    // Input still held from before the reset stays silent until it is released or its wait has run
    // out.
    DirectionReady = false;
    DirectionHeld = ResetWait;
    DirectionWait = ResetWait;
    for (TButtonState& button : Buttons) {
        button.Ready = false;
        button.ReleasedAfter = ResetWait;
        button.Held = ResetWait;
        button.Wait = ResetWait;
    }
}

void TCommandData::Parse(std::string_view text) {
    Steps.clear();
    if (text.empty()) return;
    for (const std::string& part : rtl::SjisSplit(text, '*')) {
        if (Steps.size() >= MaxSteps) break;
        TInputStep step;
        for (size_t pos = 0; pos < part.size(); pos += rtl::SjisCharLength(part, pos)) {
            const char c = part[pos];
            // A two-byte character is skipped whole, since its second byte may have the value of a
            // letter from A to F.
            if (rtl::IsLeadByte(c)) continue;
            if (c >= '0' && c <= '9') {
                // A digit rebuilds the whole step, so the buttons are carried over and "A6" means
                // the same as "6A". In "2*3*6A" the last step needs direction 6 and button A.
                const std::array<bool, 8> buttons = step.Buttons;
                step = TInputStep::OfDirection(static_cast<uint8_t>(c - '0'));
                step.Buttons = buttons;
            } else if (c >= 'A' && c <= 'F') {
                step.Buttons[static_cast<size_t>(c - 'A')] = true;
            }
        }
        Steps.push_back(step);
    }
}

bool TCommandData::MatchStep(int32_t s, const TInputHistory& history, bool mirror, int32_t h) const {
    if (h < 0 || h >= history.Count() || s < 0 || static_cast<size_t>(s) >= Steps.size()) return false;
    const TInputStep& entry = history[h];
    const TInputStep& step = Steps[static_cast<size_t>(s)];
    // The recorded entry is mirrored, not the command, so each command is written for one side
    // only. Step direction 0 accepts any direction, and buttons pressed beyond the required ones
    // do no harm.
    const uint8_t direction = mirror ? Mirrored(entry.Direction) : entry.Direction;
    if (step.Direction != 0 && step.Direction != direction) return false;
    for (size_t k = 0; k < step.Buttons.size(); ++k)
        if (step.Buttons[k] && !entry.Buttons[k]) return false;
    return true;
}

// Tests the final step against the newest entry alone; a command without steps gives false here
// but true in Match.
bool TCommandData::MatchLast(const TInputHistory& history, bool mirror) const {
    return !Steps.empty() && MatchStep(static_cast<int32_t>(Steps.size()) - 1, history, mirror, history.Count() - 1);
}

bool TCommandData::Match(const TInputHistory& history, bool mirror) const {
    int32_t h = history.Count() - 1;
    int32_t examined = 0;
    for (int32_t s = static_cast<int32_t>(Steps.size()) - 1; s >= 0;) {
        if (examined >= Window || h < 0) return false;
        // Each entry is used for one step at most, and entries that do not fit are passed over but
        // still count towards Window. Steps 2, 3, 6 match the history 2, 2, 3, 3, 6, 5 after five
        // entries: 5 is skipped, 6 and 3 fit, the older 3 is skipped and 2 fits.
        if (MatchStep(s, history, mirror, h)) --s;
        --h;
        ++examined;
    }
    return true;
}

} // namespace input
