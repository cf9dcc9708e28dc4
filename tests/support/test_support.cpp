#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>

std::string source_dir()
{
    if (const char* env = std::getenv("BRINDLEFALL_SOURCE_DIR")) return env;
    return BRINDLEFALL_SOURCE_DIR;
}

std::string test_data(const std::string& relative) { return source_dir() + "/tests/data/" + relative; }

std::string game_data(const std::string& relative) { return source_dir() + "/data/" + relative; }

std::string temp_dir(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / ("brindlefall-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

namespace {
// Tests run headless unless the caller chose drivers of its own.
struct HeadlessDefaults {
    HeadlessDefaults()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} headless_defaults;
} // namespace

// Sanitizer settings for the test binaries; the runtimes ask for these at start.
extern "C" const char* __lsan_default_suppressions()
{
    // Caches that the system libraries keep for the life of the process.
    return "leak:libfontconfig\nleak:libdbus\nleak:libX11\nleak:libSDL2\n";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
