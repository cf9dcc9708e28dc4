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
