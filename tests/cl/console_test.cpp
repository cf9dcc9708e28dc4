#include "cl/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace {

TEST(Console, WriteLineEndsWithCrLf)
{
    ::testing::internal::CaptureStdout();
    CL_Console::write_line("Exception caught: x");
    CL_Console::write_line("");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Exception caught: x\r\n\r\n");
}

// Runs display_close_message with stdin from source and reports what it wrote.
void close_message_with_stdin(const char* source)
{
    if (!std::freopen(source, "r", stdin)) std::exit(2);
    ::testing::internal::CaptureStdout();
    CL_ConsoleWindow console("Console", 80, 160);
    console.display_close_message();
    std::fprintf(stderr, "[%s]", ::testing::internal::GetCapturedStdout().c_str());
    std::exit(0);
}

TEST(Console, CloseMessageDoesNotWaitWithoutATerminal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* expected = "\\[\\(press any key to close this console window\\)\r\n\\]";
    EXPECT_EXIT(close_message_with_stdin("/dev/null"), ::testing::ExitedWithCode(0), expected);
    // An empty pipe that stays open: reading from it would block for ever.
    EXPECT_EXIT(
        {
            int fds[2];
            if (pipe(fds) != 0) std::exit(2);
            close_message_with_stdin(("/dev/fd/" + std::to_string(fds[0])).c_str());
        },
        ::testing::ExitedWithCode(0), expected);
}

} // namespace
