#pragma once
// Layer-internal: the one way the layer opens files, so that a named pipe, a
// device or a folder in place of a file is refused instead of blocking or
// being read as data, and a file larger than its kind can be is refused
// before it is read; and the key that names a file in the layer's caches.
// Included only by the layer's own sources and tests.
#include <cstdint>
#include <string>

namespace cl_detail {
// The most bytes a kind of file may have, and why: why completes the
// sentence "more than the <bytes> bytes ..." in the message refusing a file.
struct FileSizeLimit {
    std::uint64_t bytes;
    const char* why;
};

// The whole content of the regular file at path. what names the kind of
// file for messages ("image file", "resource document", ...). Throws
// CL_Exception "Unable to open <what> <path>: <reason>" when it cannot be
// opened (missing, no permission, symbolic link loop, ...), "<What> <path> is
// not a regular file (...)" for anything else than a regular file, "<What>
// <path> is <n> bytes: more than the <limit> bytes <why>" before reading a
// file larger than limit allows, the same with "grew while it was read to"
// when it passes the limit only while read, and "Unable to read <what>
// <path>: <reason>" when reading fails.
std::string read_regular_file(const std::string& path, const std::string& what, const FileSizeLimit& limit);
// Checks that path can be opened as a regular file within limit, without
// reading it; throws CL_Exception like read_regular_file.
void check_regular_file(const std::string& path, const std::string& what, const FileSizeLimit& limit);
// A file name as a key that names the same file wherever the current
// folder later is: absolute and normalised (as given when there is no
// current folder); cannot fail.
std::string file_key(const std::string& path);
} // namespace cl_detail
