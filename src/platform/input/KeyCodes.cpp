/*
 * Translates letters to key codes and key codes to SDL scancodes. One letter table serves both
 * ways: indexed by the letter going in, searched by the code coming out. Digits 1 to 9 go by
 * arithmetic and the remaining keys by a list of pairs; 0 means no key in either result.
 */
#include "platform/input/KeyCodes.h"

#include <SDL.h>

namespace platform::input {

namespace {

struct KeyPair {
    int32_t Dik;
    SDL_Scancode Scancode;
};

// Letters in alphabetical order: the key codes follow the rows of the keyboard, not the alphabet.
constexpr int32_t LetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

constexpr KeyPair OtherKeys[] = {
    {dik::Escape, SDL_SCANCODE_ESCAPE}, {dik::Digit0, SDL_SCANCODE_0},      {dik::Back, SDL_SCANCODE_BACKSPACE},
    {dik::Tab, SDL_SCANCODE_TAB},       {dik::Return, SDL_SCANCODE_RETURN}, {dik::LControl, SDL_SCANCODE_LCTRL},
    {dik::LShift, SDL_SCANCODE_LSHIFT}, {dik::RShift, SDL_SCANCODE_RSHIFT}, {dik::LMenu, SDL_SCANCODE_LALT},
    {dik::Space, SDL_SCANCODE_SPACE},   {dik::Numpad7, SDL_SCANCODE_KP_7},  {dik::Numpad8, SDL_SCANCODE_KP_8},
    {dik::Numpad9, SDL_SCANCODE_KP_9},  {dik::Numpad4, SDL_SCANCODE_KP_4},  {dik::Numpad5, SDL_SCANCODE_KP_5},
    {dik::Numpad6, SDL_SCANCODE_KP_6},  {dik::Numpad1, SDL_SCANCODE_KP_1},  {dik::Numpad2, SDL_SCANCODE_KP_2},
    {dik::Numpad3, SDL_SCANCODE_KP_3},  {dik::Numpad0, SDL_SCANCODE_KP_0},  {dik::RControl, SDL_SCANCODE_RCTRL},
    {dik::RMenu, SDL_SCANCODE_RALT},    {dik::Up, SDL_SCANCODE_UP},         {dik::Left, SDL_SCANCODE_LEFT},
    {dik::Right, SDL_SCANCODE_RIGHT},   {dik::Down, SDL_SCANCODE_DOWN},
};

} // namespace

int32_t DikCodeOfLetter(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    // Must come before the table is indexed. A 'c' has become 'C' by now, index 2, code 46.
    if (letter < 'A' || letter > 'Z') return 0;
    return LetterCodes[letter - 'A'];
}

int32_t ScancodeOfDik(int32_t dikCode) {
    // SDL numbers its letters consecutively from A, so the index is the offset: code 48 sits at
    // index 1 and gives SDL_SCANCODE_B.
    for (int32_t i = 0; i < 26; ++i)
        if (LetterCodes[i] == dikCode) return SDL_SCANCODE_A + i;
    // Needs the codes from Digit1 up to Digit0 to run in step with SDL's 1 to 9; Digit0 itself is
    // matched in the pairs.
    if (dikCode >= dik::Digit1 && dikCode < dik::Digit0) return SDL_SCANCODE_1 + (dikCode - dik::Digit1);
    for (const KeyPair& key : OtherKeys)
        if (key.Dik == dikCode) return key.Scancode;
    // The value of SDL_SCANCODE_UNKNOWN.
    return 0;
}

} // namespace platform::input
