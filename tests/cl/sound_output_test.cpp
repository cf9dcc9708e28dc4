/*
 * Checks that CL_SoundOutput reports its mixing frequency and a buffer length in milliseconds that
 * copies share, that only one output can be open at a time, and that a failure to open names the
 * failing call and the driver's reason. The fixture brings up core and sound before each test. The
 * failure cases run as death tests: a driver name that does not exist is set inside the child
 * process only.
 */
#include "cl/sound_output.h"

#include <gtest/gtest.h>

#include "cl/exception.h"
#include "cl/setup.h"

#include <cstdlib>

namespace {

struct SoundTest : ::testing::Test {
    CL_SetupCore core;
    CL_SetupSound sound{false};
};

TEST_F(SoundTest, OpensWithABufferNearTheLatency)
{
    CL_SoundOutput output(44100, 50);
    EXPECT_EQ(output.get_mixing_frequency(), 44100);
    // 50 ms at 44100 Hz is 2205 samples. The buffer is 2048 samples, and 2048 / 44100 s is 46.4
    // ms.
    EXPECT_EQ(output.get_buffer_ms(), 46); // 2048 samples
    CL_SoundOutput copy = output;
    EXPECT_EQ(copy.get_buffer_ms(), 46);
}

TEST_F(SoundTest, OnlyOneOutputAtATime)
{
    {
        CL_SoundOutput first(44100, 50);
        // The second output is refused while the first is still alive.
        EXPECT_THROW(CL_SoundOutput(22050, 50), CL_Exception);
    }
    // With the first output destroyed, a new one at another rate opens. 2048 / 22050 s is 92.9 ms,
    // reported as 93, so the value is rounded to the nearest millisecond.
    CL_SoundOutput again(22050, 100); // 2205 samples: 2048
    EXPECT_EQ(again.get_buffer_ms(), 93);
}

TEST(SoundFailure, NoAudioDeviceNamesTheReason)
{
    // The threadsafe style runs the child in a fresh process, so the setenv below does not reach
    // the other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
            try {
                CL_SetupCore core;
                CL_SoundOutput output(44100, 50);
                // Exit code 1 means the constructor did not throw, which fails the
                // ExitedWithCode(0) check.
                std::exit(1);
            } catch (const CL_Exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                std::exit(0);
            }
        },
        ::testing::ExitedWithCode(0), "CL_SoundOutput: Mix_OpenAudioDevice\\(44100 Hz\\) failed: .*nosuchdriver");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
            try {
                CL_SetupSound sound(false);
                std::exit(1);
            } catch (const CL_Exception& e) {
                std::fprintf(stderr, "%s\n", e.what());
                std::exit(0);
            }
        },
        ::testing::ExitedWithCode(0), "CL_SetupSound: .*nosuchdriver");
}

} // namespace
