#include "cl/detail/regular_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cl/exception.h"
#include "support/test_support.h"

namespace {

const cl_detail::FileSizeLimit ten_bytes{10, "that the test allows"};

// A file of exactly the limit is read whole; one byte more is refused
// before it is read, naming the file, its size, the limit and why.
TEST(RegularFileTest, TheLimitIsTheLargestSizeRead)
{
    const std::string dir = temp_dir("regular_file");
    std::ofstream(dir + "/ten.txt", std::ios::binary) << "0123456789";
    std::ofstream(dir + "/eleven.txt", std::ios::binary) << "0123456789a";
    EXPECT_EQ(cl_detail::read_regular_file(dir + "/ten.txt", "test file", ten_bytes), "0123456789");
    EXPECT_NO_THROW(cl_detail::check_regular_file(dir + "/ten.txt", "test file", ten_bytes));
    const std::vector<std::string> refusal{"Test file " + dir + "/eleven.txt is 11 bytes",
                                           "more than the 10 bytes that the test allows"};
    expect_cl_exception([&] { cl_detail::read_regular_file(dir + "/eleven.txt", "test file", ten_bytes); }, refusal);
    expect_cl_exception([&] { cl_detail::check_regular_file(dir + "/eleven.txt", "test file", ten_bytes); }, refusal);
    std::filesystem::remove_all(dir);
}

// fstat gives the files of /proc a size of 0 whatever they hold: the read
// itself must stop at the limit rather than take all there is.
TEST(RegularFileTest, AFileLargerThanItsSizeSaysStopsBeingReadAtTheLimit)
{
    const std::string maps = "/proc/self/maps";
    if (!std::filesystem::is_regular_file(maps) || std::filesystem::file_size(maps) != 0)
        GTEST_SKIP() << maps << " is not a regular file that fstat calls empty here";
    expect_cl_exception([&] { cl_detail::read_regular_file(maps, "test file", ten_bytes); },
                        {"Test file /proc/self/maps grew while it was read to more than the 10 bytes that the test "
                         "allows"});
}

} // namespace
