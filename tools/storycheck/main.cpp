// Entry of velmora-storycheck, the authors' story checker.
#include "tools/storycheck/Cli.h"

#include <iostream>

int main(int argc, char** argv) {
    return velmora::storycheck::runStorycheck({argv + 1, argv + argc}, std::cout, std::cerr);
}
