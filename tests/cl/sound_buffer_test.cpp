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
    expect_cl_exception([&] { buffer.prepare(); }, {"CL_SoundBuffer::prepare: no sound output is open to play "});
    expect_cl_exception([&] { buffer.play(); }, {"CL_SoundBuffer::play: no sound output is open to play "});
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
    }                  // buffer dropped too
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
    expect_cl_exception([&] { session.play(); }, {"CL_SoundBuffer_Session::play: no sound output is open to play "});
}

TEST_F(SoundBufferTest, ASessionOfAClosedOutputLeavesTheNextOnesChannelsAlone)
{
    CL_SoundBuffer buffer("beep", &resources);
    CL_SoundBuffer_Session old;
    {
        CL_SoundOutput output(44100, 50);
        old = buffer.play(true);
    }
    CL_SoundOutput output(44100, 50);
    // Takes the first free channel again, the one old played on.
    const CL_SoundBuffer_Session fresh = buffer.play(true);
    EXPECT_FALSE(old.is_playing());
    old.stop();
    EXPECT_TRUE(fresh.is_playing());
}

TEST_F(SoundBufferTest, BuffersOfOneFileShareOneDecodedSampleUntilTheLastUserGoes)
{
    const int before = cl_test::live_sound_chunks();
    {
        CL_SoundOutput output(44100, 50);
        CL_SoundBuffer a("beep", &resources), b("beep", &resources);
        EXPECT_EQ(cl_test::live_sound_chunks(), before + 1);
        CL_SoundBuffer other("beep8", &resources);
        EXPECT_EQ(cl_test::live_sound_chunks(), before + 2);
        other = CL_SoundBuffer();
        EXPECT_EQ(cl_test::live_sound_chunks(), before + 1);

        // Each buffer keeps its own volume.
        a.set_volume(0.25f);
        EXPECT_FLOAT_EQ(b.get_volume(), 1.0f);

        // A playing session keeps the sample after both buffers are gone,
        // until the output lets go of it.
        CL_SoundBuffer_Session session = a.play(true);
        a = CL_SoundBuffer();
        b = CL_SoundBuffer();
        EXPECT_EQ(cl_test::live_sound_chunks(), before + 1);
        EXPECT_TRUE(session.is_playing());
    }
    EXPECT_EQ(cl_test::live_sound_chunks(), before);
}

TEST_F(SoundBufferTest, AnOutputOfAnotherFormatGetsItsOwnDecodedSample)
{
    CL_SoundBuffer kept("beep", &resources);
    const int before = cl_test::live_sound_chunks();
    {
        CL_SoundOutput output(44100, 50);
        kept.prepare();
        EXPECT_EQ(cl_test::live_sound_chunks(), before + 1);
    }
    // The buffer still holds the sample converted for the closed output.
    EXPECT_EQ(cl_test::live_sound_chunks(), before + 1);
    {
        CL_SoundOutput output(22050, 50);
        ASSERT_NE(output.get_mixing_frequency(), 44100);
        CL_SoundBuffer fresh("beep", &resources);
        EXPECT_EQ(cl_test::live_sound_chunks(), before + 2);
        // The kept buffer moves to the sample of this output, and the old one goes.
        CL_SoundBuffer_Session session = kept.play();
        EXPECT_TRUE(session.is_playing());
        EXPECT_EQ(cl_test::live_sound_chunks(), before + 1);
    }
}
