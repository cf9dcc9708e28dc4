#include "support/test_support.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "cl/exception.h"
#include "lsan_suppressions.h"

std::string source_dir()
{
    if (const char* env = std::getenv("BRINDLEFALL_SOURCE_DIR")) return env;
    return BRINDLEFALL_SOURCE_DIR;
}

std::string test_data(const std::string& relative)
{
    return source_dir() + "/tests/data/" + relative;
}

std::string game_data(const std::string& relative)
{
    return source_dir() + "/data/" + relative;
}

namespace {
// The folders temp_dir made, removed when the test process ends.
struct TempDirs {
    std::vector<std::string> dirs;
    ~TempDirs()
    {
        std::error_code ignored;
        for (const std::string& dir : dirs) std::filesystem::remove_all(dir, ignored);
    }
};
TempDirs& temp_dirs()
{
    static TempDirs registry;
    return registry;
}
} // namespace

std::string temp_dir(const std::string& name)
{
    // mkdtemp gives every call its own folder, so that test processes
    // running side by side, from one run or from several, never share one.
    std::string pattern = (std::filesystem::temp_directory_path() / ("brindlefall-" + name + ".XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw CL_Exception("Unable to make a test folder " + pattern + ": " + std::strerror(errno));
    temp_dirs().dirs.push_back(pattern);
    return pattern;
}

void expect_cl_exception(const std::function<void()>& action, const std::vector<std::string>& parts)
{
    try {
        action();
        ADD_FAILURE() << "no exception";
    } catch (const CL_Exception& e) {
        for (const std::string& part : parts)
            EXPECT_NE(e.message.find(part), std::string::npos) << "'" << part << "' not in: " << e.message;
    }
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

// Sanitizer settings for the test binaries; the runtimes ask for these at
// start. The leak suppressions are tests/lsan.supp, built in.
extern "C" const char* __lsan_default_suppressions()
{
    return lsan_suppressions;
}
extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
