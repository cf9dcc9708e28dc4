#include "cl/detail/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cl/exception.h"

namespace {

// An open descriptor, closed when the scope ends, however it ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { ::close(fd_); }
    int get() const { return fd_; }

private:
    int fd_;
};

std::string capitalised(std::string text)
{
    if (!text.empty()) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

const char* kind_of(mode_t mode)
{
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "of an unknown kind";
}

[[noreturn]] void fail(const char* verb, const std::string& path, const std::string& what, int error)
{
    throw CL_Exception(std::string("Unable to ") + verb + " " + what + " " + path + ": " + std::strerror(error));
}

int open_descriptor(const std::string& path, const std::string& what)
{
    // Non-blocking, so that a named pipe without a writer cannot hold the
    // open up; nothing is read before the type is known.
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) fail("open", path, what, errno);
    return fd;
}

[[noreturn]] void too_large(const std::string& path, const std::string& what, const std::string& size,
                            const cl_detail::FileSizeLimit& limit)
{
    throw CL_Exception(capitalised(what) + " " + path + " " + size + " more than the " + std::to_string(limit.bytes) +
                       " bytes " + limit.why);
}

// The size fstat reports for the open file, after checking that it is a
// regular file within limit and making its reads blocking again.
size_t checked_size(const Descriptor& file, const std::string& path, const std::string& what,
                    const cl_detail::FileSizeLimit& limit)
{
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) fail("open", path, what, errno);
    if (!S_ISREG(info.st_mode))
        throw CL_Exception(capitalised(what) + " " + path + " is not a regular file (it is " + kind_of(info.st_mode) +
                           ")");
    const uint64_t size = info.st_size > 0 ? uint64_t(info.st_size) : 0;
    // Before a byte is read: the size on disk says nothing, a sparse file
    // of gigabytes takes a few blocks.
    if (size > limit.bytes) too_large(path, what, "is " + std::to_string(size) + " bytes:", limit);
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) fail("open", path, what, errno);
    return size_t(size);
}

} // namespace

namespace cl_detail {

std::string read_regular_file(const std::string& path, const std::string& what, const FileSizeLimit& limit)
{
    const Descriptor file(open_descriptor(path, what));
    const size_t expected = checked_size(file, path, what, limit);
    // Sized by fstat, plus one byte so that the end is seen by the first
    // read past it. A file that grows meanwhile (or whose size fstat does not
    // know, as in /proc) is read on, but never past one byte over the limit.
    const size_t most = size_t(std::min<uint64_t>(limit.bytes, SIZE_MAX - 1)) + 1;
    std::string content(expected + 1, '\0');
    size_t used = 0;
    for (;;) {
        if (used == content.size()) {
            if (used == most) too_large(path, what, "grew while it was read to", limit);
            content.resize(content.size() > most / 2 ? most : content.size() * 2);
        }
        const ssize_t n = ::read(file.get(), content.data() + used, content.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("read", path, what, errno);
        }
        if (n == 0) break;
        used += size_t(n);
    }
    content.resize(used);
    return content;
}

void check_regular_file(const std::string& path, const std::string& what, const FileSizeLimit& limit)
{
    const Descriptor file(open_descriptor(path, what));
    checked_size(file, path, what, limit);
}

std::string file_key(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

} // namespace cl_detail
