#pragma once
#include <string>
#include <string_view>

// An 8-bit string.
using CL_String8 = std::string;
// A read-only reference to an 8-bit string.
using CL_StringRef8 = std::string_view;
