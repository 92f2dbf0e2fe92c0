// mkdemo: builds the demo data tree.
//   mkdemo <demo source folder> <output folder>
// Text files (.dat, .txt, .ini) are written in Shift-JIS with CRLF line ends, as the game's data trees are;
// other files are copied; generated content (songs, sounds, archives) is added by the builders of DemoTree.
#include "DemoTree.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkdemo <demo source folder> <output folder>\n");
        return 2;
    }
    try {
        mkdemo::BuildDemoTree(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdemo: %s\n", e.what());
        return 1;
    }
    return 0;
}
