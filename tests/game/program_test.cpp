// Start-up and the failure report, through Program::main.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "cl/cl.h"
#include "cl/test_seams.h"
#include "game/program.h"
#include "game/world.h"
#include "support/test_support.h"
#include "world_fixture.h"

namespace {

// Each test runs Program::main with the working directory, manual clock, flip hook and standard
// input set here, and TearDown puts them back and resets the world globals so the next test starts
// the same way.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before run changes the working directory to a test folder, so TearDown can return
        // to it.
        old_cwd = std::filesystem::current_path();
        reset_world_globals();
        cl_test::use_manual_clock(50000);
        // The report waits for a key only on a terminal: never here.
        saved_stdin = dup(0);
        // Standard input becomes /dev/null, which is not a terminal; the real descriptor stays in
        // saved_stdin until TearDown restores it.
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        close(null);
    }

    void TearDown() override
    {
        // The hook set by run captures locals of run by reference, which no longer exist once run
        // returns, so it is cleared first.
        cl_test::set_flip_hook({});
        cl_test::use_real_clock();
        dup2(saved_stdin, 0);
        close(saved_stdin);
        std::filesystem::current_path(old_cwd);
        reset_world_globals();
    }

    // Runs Program::main in folder with a flip hook; returns its result and
    // fills out with what it wrote to standard output.
    int run(const std::string& folder, const std::vector<CL_String8>& args, std::function<void(int)> per_frame)
    {
        std::filesystem::current_path(folder);
        int frame = 0;
        // Each flip advances the manual clock by 10 ms and then calls per_frame with the 1-based
        // frame number, so the first call gets 1.
        cl_test::set_flip_hook([&] {
            ++frame;
            cl_test::advance_clock(10);
            per_frame(frame);
        });
        testing::internal::CaptureStdout();
        int result = -2;
        // If main throws, the capture is still ended and its text kept in out before rethrowing,
        // so a test expecting the throw can inspect what was written.
        try {
            result = Program::main(args);
        } catch (...) {
            out = testing::internal::GetCapturedStdout();
            throw;
        }
        out = testing::internal::GetCapturedStdout();
        return result;
    }

    std::filesystem::path old_cwd;
    int saved_stdin = -1;
    std::string out;
};

TEST_F(ProgramTest, AClosedWindowEndsTheRunWithZeroWhateverTheArguments)
{
    const std::vector<std::vector<CL_String8>> argument_lists = {
        {"brindlefall"},
        {"brindlefall", "--fullscreen", "-x", "", "resources.xml"},
    };
    for (const auto& args : argument_lists) {
        reset_world_globals();
        // Up pressed after frame 1 starts the flight; the close injected after frame 3 ends the
        // run, leaving the game flying.
        EXPECT_EQ(run(test_data("game/open"), args,
                      [](int frame) {
                          if (frame == 1) cl_test::inject_key_down(CL_KEY_UP);
                          if (frame == 3) cl_test::inject_window_close();
                      }),
                  0);
        EXPECT_EQ(out, "");
        EXPECT_EQ(game_state, state_flying);
        EXPECT_EQ(federpower, 999.0f);
    }
}

TEST_F(ProgramTest, ACLExceptionIsReportedWithMinusOne)
{
    struct Case {
        const char* name;
        std::string folder;
        std::function<void(int)> per_frame;
        const char* want;
    };
    const Case cases[] = {
        {"no_document", temp_dir("program_no_document"), [](int) {}, "resources.xml"},
        {"thrown_in_a_frame", test_data("game/open"),
         [](int frame) {
             if (frame == 2) throw CL_Exception("the renderer fell over");
         },
         "the renderer fell over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing resources.xml and an exception thrown from the frame hook take the same path:
        // -1 and a report on standard output.
        EXPECT_EQ(run(c.folder, {"brindlefall"}, c.per_frame), -1);
        const std::string head = "Exception caught: ";
        ASSERT_EQ(out.rfind(head, 0), 0u) << out;
        EXPECT_NE(out.find(c.want), std::string::npos) << out;
        // The message is followed by the stack trace.
        EXPECT_NE(out.find("\n#0 "), std::string::npos) << out;
        EXPECT_NE(out.find("\r\n"), std::string::npos);
    }
}

TEST_F(ProgramTest, OtherExceptionsAreNotCaught)
{
    EXPECT_THROW(run(test_data("game/open"), {"brindlefall"},
                     [](int frame) {
                         if (frame == 2) throw std::runtime_error("not ours");
                     }),
                 std::runtime_error);
    // The uncaught exception leaves no report on standard output.
    EXPECT_EQ(out.find("Exception caught: "), std::string::npos);
}

} // namespace
