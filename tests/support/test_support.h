#pragma once
// Shared helpers for the tests.
#include <functional>
#include <string>
#include <vector>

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
// Runs action and checks that it throws CL_Exception whose message contains
// every one of parts (a test failure otherwise).
void expect_cl_exception(const std::function<void()>& action, const std::vector<std::string>& parts);
