#pragma once

#include <vector>

#include "cl/string.h"

// Opens the game window and the sound output and plays the game on them.
class Application {
public:
    // Returns 0 when the player has quit; a failure leaves as CL_Exception.
    virtual int main(const std::vector<CL_String8>& args);
};
