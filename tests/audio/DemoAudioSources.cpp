// The tests build their songs and sounds with the demo tree's generators, compiled in here.
#include "../../tools/mkdemo/audio/DemoAudio.cpp"
