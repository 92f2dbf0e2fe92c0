// The demo's title pictures and the system archive they are merged into, built into this test program.
#include "../../tools/mkdemo/sprites/DemoPaint.cpp"
#include "../../tools/mkdemo/sprites/DemoWindows.cpp"
#include "../../tools/mkdemo/title/DemoTitle.cpp"
