#pragma once
#include <vector>

#include "cl/string.h"

// The program's one global object: registers the main function that the
// layer's program entry calls with the command line.
class CL_ClanApplication {
public:
    using MainFunction = int (*)(const std::vector<CL_String8>&);

    // Registers main; the last registration wins.
    explicit CL_ClanApplication(MainFunction main);

    // The registered function, or null when none was registered.
    static MainFunction main;
};
