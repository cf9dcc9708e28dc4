#include "cl/sound_buffer.h"

#include <gtest/gtest.h>

#include "cl/exception.h"
#include "cl/resource_manager.h"
#include "cl/setup.h"
#include "cl/sound_output.h"
#include "cl/system.h"
#include "cl/test_seams.h"
#include "support/test_support.h"

namespace {

class SoundBufferTest : public ::testing::Test {
protected:
    CL_SetupCore core;
    CL_SetupSound sound;
    CL_ResourceManager resources{test_data("resources/resources.xml")};
};

} // namespace

TEST_F(SoundBufferTest, PrepareAndPlayNeedAnOpenOutput)
{
    CL_SoundBuffer buffer("beep", &resources); // loading needs no output
    EXPECT_THROW(buffer.prepare(), CL_Exception);
    EXPECT_THROW(buffer.play(), CL_Exception);
    CL_SoundOutput output(44100, 50);
    const int before = cl_test::sound_play_count();
    CL_SoundBuffer_Session session = buffer.prepare();
    EXPECT_FALSE(session.is_playing());
    EXPECT_EQ(cl_test::sound_play_count(), before);
    session.play();
    EXPECT_TRUE(session.is_playing());
    EXPECT_EQ(cl_test::sound_play_count(), before + 1);
    session.stop();
    EXPECT_FALSE(session.is_playing());
}

TEST_F(SoundBufferTest, VolumeIsClamped)
{
    CL_SoundBuffer buffer("beep8", &resources);
    EXPECT_FLOAT_EQ(buffer.get_volume(), 1.0f);
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f}};
    for (auto [given, expected] : cases) {
        buffer.set_volume(given);
        EXPECT_FLOAT_EQ(buffer.get_volume(), expected) << given;
    }
}

TEST_F(SoundBufferTest, SessionsOverlapAndOutliveTheirHandles)
{
    CL_SoundOutput output(44100, 50);
    const int before = cl_test::sound_play_count();
    std::vector<CL_SoundBuffer_Session> sessions;
    {
        CL_SoundBuffer buffer("beep", &resources);
        // More than the mixer's first channels: it must make room.
        for (int i = 0; i < 20; ++i) sessions.push_back(buffer.play());
        buffer.play(); // handle dropped at once
    } // buffer dropped too
    EXPECT_EQ(cl_test::sound_play_count(), before + 21);
    for (const auto& session : sessions) EXPECT_TRUE(session.is_playing());
    const CL_SoundBuffer_Session last = sessions.back();
    sessions.clear();
    // The 0.2 s sample plays out on its own, with nothing holding the buffer.
    for (int i = 0; i < 200 && last.is_playing(); ++i) CL_System::sleep(10);
    EXPECT_FALSE(last.is_playing());
}

TEST_F(SoundBufferTest, ClosingTheOutputStopsSessions)
{
    CL_SoundBuffer buffer("beep", &resources);
    CL_SoundBuffer_Session session;
    {
        CL_SoundOutput output(44100, 50);
        session = buffer.play(true);
        EXPECT_TRUE(session.is_playing());
    }
    EXPECT_FALSE(session.is_playing());
    EXPECT_THROW(session.play(), CL_Exception);
}
