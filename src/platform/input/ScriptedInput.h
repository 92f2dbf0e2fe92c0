// Scripted input for the headless runner and scenario tests: pads held and released on given frames, and
// key-down events, read from a small text file.
//
// One entry per line; "#" starts a comment, blank lines are skipped, fields are separated by blanks:
//   <frame> <controller> button <0-7> down|up   physical button of controller 1..4 goes down or up
//   <frame> <controller> dir <1-9>              direction of controller 1..4 as a keypad digit, 5 neutral
//   <frame> key <code>                          a key-down event, as a Windows virtual-key code (F12 is 123)
// A state holds from its frame until another line changes it. Frames count from 1 (the first frame run);
// lines may come in any order, lines of one frame apply in the order written. Controller k is pad device
// k + 1, so controller 1 is read together with the keyboard where the game asks for both; the keyboard's device
// reads as nothing pressed, so a script drives controller 1 through its pad buttons and direction alone, and
// the keys reach the game only as the key-down events of "key" lines.
//
// Example: press decide on the title, then F12.
//   10 1 button 0 down
//   12 1 button 0 up
//   60 1 dir 2
//   61 1 dir 5
//   90 key 123
#pragma once

#include "platform/input/InputDevices.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::input {

struct TScriptEntry {
    enum class TKind { Button, Direction, Key };
    int64_t Frame = 0;
    TKind Kind = TKind::Button;
    int32_t Controller = 0; // 1..4; 0 for keys
    int32_t Value = 0;      // button 0..7, direction 1..9 or key code 1..255
    bool Down = false;      // buttons only
    int32_t Line = 0;       // 1-based line of the text
};

struct TInputScript {
    // Entries sorted by frame, in text order within a frame. Raises EDataError naming the line of a bad entry.
    static TInputScript Parse(std::string_view text);
    // Raises EInOutError when the file cannot be read.
    static TInputScript Load(const std::string& path);

    std::vector<TScriptEntry> Entries;
};

// The direction digit's axes (5 and anything else give the centre).
void AxesOfDirection(int32_t digit, int32_t& x, int32_t& y);

// Plays a script into the controllers' pad devices; the keyboard reads as nothing pressed.
class TScriptedInputBackend : public TFixedInputBackend {
public:
    explicit TScriptedInputBackend(TInputScript script);

    // Applies every entry up to and including `frame` that has not been applied yet (so frames may be skipped)
    // and collects the key-downs among them. Call once before running each frame, with rising numbers.
    void BeginFrame(int64_t frame);
    // The key-downs collected by the last BeginFrame, in script order.
    const std::vector<int32_t>& KeyDowns() const { return Keys; }
    // True when every entry has been applied.
    bool Finished() const { return Next >= Script.Entries.size(); }

private:
    TInputScript Script;
    size_t Next = 0;
    std::vector<int32_t> Keys;
};

} // namespace platform::input
