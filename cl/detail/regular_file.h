#pragma once
// Layer-internal: the one way the layer opens files, so that a named pipe, a
// device or a folder in place of a file is refused instead of blocking or
// being read as data. Included only by cl/*.cpp.
#include <string>

namespace cl_detail {
// The whole content of the regular file at path. what names the kind of
// file for messages ("image file", "resource document", ...). Throws
// CL_Exception "Unable to open <what> <path>: <reason>" when it cannot be
// opened (missing, no permission, symbolic link loop, ...), "<What> <path> is
// not a regular file (...)" for anything else than a regular file, and
// "Unable to read <what> <path>: <reason>" when reading fails.
std::string read_regular_file(const std::string& path, const std::string& what);
// Checks that path can be opened as a regular file, without reading it;
// throws CL_Exception like read_regular_file.
void check_regular_file(const std::string& path, const std::string& what);
} // namespace cl_detail
