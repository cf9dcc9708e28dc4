#pragma once
// The game's data folder as the working folder, for the benchmarks that run
// the game or its scene on the real level.
#include <cstdlib>
#include <filesystem>

// Runs in the game's data folder while it lives, with the dummy sound driver
// unless the caller chose one; throws std::filesystem::filesystem_error when
// the folder is missing.
struct InDataFolder {
    InDataFolder() : old(std::filesystem::current_path())
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::filesystem::current_path(std::filesystem::path(BRINDLEFALL_SOURCE_DIR) / "data");
    }
    ~InDataFolder() { std::filesystem::current_path(old); }
    std::filesystem::path old;
};
