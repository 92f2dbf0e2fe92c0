// The field event side of the windows: what a message, choice, notice and place-name command does with its
// window on each run.
#pragma once

#include "game/uFieldWindow.h"
#include "rtl/Array1.h"

#include <cstdint>
#include <string>

namespace game {

// A message in window 1 or 2. Run once per frame until it answers true.
class TFieldMessage : public TMessageBinding {
public:
    bool Run(TFieldWindows& field);

    int32_t Window = 1; // 2 = message window 2, any other value message window 1
    rtl::Array1<std::string, 1, TMessageWindow::LineCount> Lines;
    std::string Name;
    int32_t Face = 0;     // above 0: face picture n
    int32_t Duration = 0; // frames the message stays at least
    bool AutoClose = false;
    bool Frameless = false;
};

// A choice of 2..4 texts; Answer is the chosen line, 0 when cancelled.
class TFieldSelect : public TSelectBinding {
public:
    bool Run(TFieldWindows& field);

    rtl::Array1<std::string, 1, TSelectWindow::MaxChoices> Choices;
    int32_t Count = 2;
    int32_t Answer = 0;
};

class TFieldNotice : public TWindowBinding {
public:
    bool Run(TFieldWindows& field);
    // What the window shows when the notice binds it.
    virtual std::string ShownText() const { return Text; }

    std::string Text;
    int32_t Duration = 0;
    bool AutoClose = false;
    int32_t Shown = 0;
};

// The place-name window for `Duration` frames; done at once.
class TFieldLocation {
public:
    bool Run(TFieldWindows& field);

    std::string Text;
    int32_t Duration = 120;
};

// The field sprite set "map\object1" from the sprite cache, loaded on first use and put in the cache's field
// slot; its frames 1..6 animate the message prompt. Nothing while the root object or its cache does not exist.
render::TGraphicSet* LoadFieldObjectSet();

// Hides both message windows and the notice window and ends what they show.
void CloseFieldWindows(TFieldWindows& field);

} // namespace game
