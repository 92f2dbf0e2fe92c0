// mkdemo: builds the demo data tree and checks it.
//   mkdemo <demo source folder> <output folder>
//   mkdemo --check <tree>
// Text files (.dat, .txt, .ini) are written in Shift-JIS with CRLF line ends, as the game's data trees are;
// other files are copied; generated content (songs, sounds, archives) is added by the builders of DemoTree.
// The built tree (or, with --check, any tree) must then pass the checks of check/TreeCheck.h: each name its
// data gives that does not resolve is listed and mkdemo fails.
#include "DemoTree.h"
#include "check/TreeCheck.h"

#include <cstdio>
#include <exception>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkdemo <demo source folder> <output folder>\n       mkdemo --check <tree>\n");
        return 2;
    }
    const bool checkOnly = std::string_view(argv[1]) == "--check";
    const std::string tree = argv[2];
    try {
        if (!checkOnly) mkdemo::BuildDemoTree(argv[1], tree);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdemo: %s\n", e.what());
        return 1;
    }
    const std::vector<std::string> problems = mkdemo::check::CheckDataTree(tree);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "mkdemo: %s: %s\n", tree.c_str(), problem.c_str());
    return problems.empty() ? 0 : 1;
}
