// kvrun: runs the game headless on a data tree (see CommandLine.cpp for the options).
// Prints the frames run, the time per frame and the game's own frame rate.
#include "CommandLine.h"

#include <iostream>

int main(int argc, char** argv) {
    return kvrun::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
