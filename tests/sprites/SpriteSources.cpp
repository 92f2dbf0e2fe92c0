// The demo's sprite painters, built into this test program.
#include "../../tools/mkdemo/sprites/DemoCharacter.cpp"
#include "../../tools/mkdemo/sprites/DemoGlyphs.cpp"
#include "../../tools/mkdemo/sprites/DemoIcons.cpp"
#include "../../tools/mkdemo/sprites/DemoPaint.cpp"
#include "../../tools/mkdemo/sprites/DemoSprites.cpp"
#include "../../tools/mkdemo/sprites/DemoWindows.cpp"
