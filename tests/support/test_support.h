#pragma once
// Shared helpers for the tests.
#include <string>

// The repository's root folder.
std::string source_dir();
// A path below tests/data.
std::string test_data(const std::string& relative);
// A path below data/ (the game's own data).
std::string game_data(const std::string& relative);
// A new empty folder of this process alone, for a test's output files
// (/tmp/brindlefall-<name>.XXXXXX), removed when the process ends; throws
// CL_Exception when it cannot be made.
std::string temp_dir(const std::string& name);
