#pragma once

#include <vector>

#include "cl/string.h"

// Holds the program's main function; never instantiated.
class Program {
public:
    // Sets up the layer's modules and plays the game; returns 0, or -1 after
    // reporting a CL_Exception in the console. Other exceptions pass through.
    static int main(const std::vector<CL_String8>& args);
};
