// The flight model: the three worked runs at 10 ms per frame, frame by frame,
// and the edge cases of one flight step.
#include <cmath>
#include <limits>
#include <vector>

#include "world_fixture.h"

namespace {

// The flight quantities and the owl after one frame.
struct FlightState {
    double fall_speed, move_y, speed_x, move_x;
    float thrust_up, thrust_right, thrust_left;
    float x, y;
};

constexpr double tolerance = 1e-12;

class FlightTest : public WorldFixture {
protected:
    // Starts in the open test level with the flight begun but no thrust yet.
    void SetUp() override
    {
        WorldFixture::SetUp();
        start(test_level("open"));
    }

    void expect_state(const FlightState& want, int frame)
    {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_NEAR(world->fall_speed, want.fall_speed, tolerance);
        EXPECT_NEAR(world->move_y, want.move_y, tolerance);
        EXPECT_NEAR(world->speed_x, want.speed_x, tolerance);
        EXPECT_NEAR(world->move_x, want.move_x, tolerance);
        EXPECT_EQ(thrust_up, want.thrust_up);
        EXPECT_EQ(thrust_right, want.thrust_right);
        EXPECT_EQ(thrust_left, want.thrust_left);
        EXPECT_EQ(world->owl->get_x(), want.x);
        EXPECT_EQ(world->owl->get_y(), want.y);
        // The two outlines that follow the owl stand where it is drawn.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(world->owl_outlines[i].get_translation(), CL_Pointf(want.x, want.y)) << "outline " << i;
        }
    }
};

TEST_F(FlightTest, OnePressOfUpReleasedAfterTheFirstFrame)
{
    press(CL_KEY_UP);
    ASSERT_EQ(game_state, state_flying);
    const std::vector<FlightState> want = {
        {0.09807, -0.0090193, 0, 0, 1.0f, 0, 0, 30, 622},
        {0.09807, -0.0180386, 0, 0, 0.5f, 0, 0, 30, 622},
        // The up thrust runs out: the fall restarts from 1.0, the remainder is dropped.
        {1.0, 0.0, 0, 0, 0.0f, 0, 0, 30, 622},
        {1.09807, 0.0109807, 0, 0, 0.0f, 0, 0, 30, 622},
        {1.19614, 0.0229421, 0, 0, 0.0f, 0, 0, 30, 622},
    };
    for (std::size_t i = 0; i < want.size(); ++i) {
        step();
        if (i == 0) release(CL_KEY_UP);
        expect_state(want[i], int(i + 1));
    }
}

TEST_F(FlightTest, FreeFallFromRestMovesOnePixelInStep45)
{
    game_state = state_flying;
    for (int n = 1; n <= 46; ++n) {
        step();
        double fall = 0.09807 * n;
        // Without a reset the accumulator is the sum of 0.01 * fall over the steps.
        double move = 0.0009807 * n * (n + 1) / 2;
        float y = 622;
        if (n == 45) {
            move = 1.0150245;
            y = 623;
        } else if (n == 46) {
            move = 0.0451122; // 1.0150245 dropped entirely
            y = 623;
        }
        expect_state({fall, move, 0, 0, 0, 0, 0, 30, y}, n);
    }
}

TEST_F(FlightTest, RightThrustOfFiftyHeldMovesFiftyPixelsASecond)
{
    game_state = state_flying;
    thrust_right = 50;
    key_right_held = true;
    const double speed[] = {0.5, 0.55, 0.555, 0.5555, 0.55555, 0.555555};
    const double move[] = {0.5, 1.05, 0.555, 1.1105, 0.55555, 1.111105};
    const float x[] = {30, 31, 31, 32, 32, 33};
    for (int n = 1; n <= 100; ++n) {
        step();
        double fall = 0.09807 * n;
        double move_y = 0.0009807 * n * (n + 1) / 2;
        if (n <= 6) {
            expect_state({fall, move_y, speed[n - 1], move[n - 1], 0, 50, 0, x[n - 1], 622}, n);
        } else {
            SCOPED_TRACE("frame " + std::to_string(n));
            EXPECT_NEAR(world->speed_x, 5.0 / 9.0 * (1 - std::pow(0.1, n)), tolerance);
            EXPECT_EQ(thrust_right, 50.0f);
            // One pixel every second frame.
            EXPECT_EQ(world->owl->get_x(), 30.0f + float(n / 2));
        }
    }
    EXPECT_EQ(world->owl->get_x(), 80.0f);
}

// One flight step from given quantities, on an owl in open air.
struct StepCase {
    const char* name;
    double ms;
    double move_y, move_x, fall_speed, speed_x;
    float thrust_up, thrust_right, thrust_left;
    // After the step:
    double want_move_y, want_move_x, want_fall_speed, want_speed_x;
    float want_thrust_up, want_thrust_right, want_thrust_left;
    int want_dx, want_dy;
};

const StepCase step_cases[] = {
    // A 0 ms step: nothing accumulates, speed_x's carry is multiplied away, no move.
    {"zero_ms", 0, 0.5, -0.3, 2.0, 0.7, 0, 0, 0, 0.5, -0.3, 2.0, 0, 0, 0, 0, 0, 0},
    // Whole-pixel reset at exactly +-1.0; 0.999 stays; exactly 0 keeps the fall speed.
    {"move_y_plus_one_reset", 0, 1.0, 0, 2.0, 0, 0, 0, 0, 0, 0, 2.0, 0, 0, 0, 0, 0, 0},
    {"move_y_minus_one_reset", 0, -1.0, 0, 2.0, 0, 0, 0, 0, 0, 0, 2.0, 0, 0, 0, 0, 0, 0},
    {"move_y_0999_kept", 0, 0.999, 0, 2.0, 0, 0, 0, 0, 0.999, 0, 2.0, 0, 0, 0, 0, 0, 0},
    {"move_y_minus_0999_kept_resets_fall", 0, -0.999, 0, 2.0, 0, 0, 0, 0, -0.999, 0, 0.0, 0, 0, 0, 0, 0, 0},
    {"move_y_zero_keeps_fall", 0, 0.0, 0, 2.0, 0, 0, 0, 0, 0, 0, 2.0, 0, 0, 0, 0, 0, 0},
    {"move_x_plus_one_reset", 0, 0, 1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"move_x_minus_one_reset", 0, 0, -1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"move_x_0999_kept", 0, 0, 0.999, 0, 0, 0, 0, 0, 0, 0.999, 0, 0, 0, 0, 0, 0, 0},
    // Caps apply only with a sub-pixel remainder in their own direction.
    {"up_cap_45_to_40", 0, -0.5, 0, 0, 0, 45, 0, 0, -0.5, 0, 0, 0, 40, 0, 0, 0, 0},
    {"up_no_cap_at_zero", 0, 0, 0, 0, 0, 45, 0, 0, 0, 0, 0, 0, 45, 0, 0, 0, 0},
    {"up_no_cap_after_pixel", 0, -1.0, 0, 0, 0, 45, 0, 0, 0, 0, 0, 0, 45, 0, 0, 0, 0},
    {"up_no_cap_falling", 0, 0.5, 0, 0, 0, 45, 0, 0, 0.5, 0, 0, 0, 45, 0, 0, 0, 0},
    {"right_cap_55_to_50", 0, 0, 0.5, 0, 0, 0, 55, 0, 0, 0.5, 0, 0, 0, 50, 0, 0, 0},
    {"right_no_cap_moving_left", 0, 0, -0.5, 0, 0, 0, 55, 0, 0, -0.5, 0, 0, 0, 55, 0, 0, 0},
    {"left_cap_55_to_50", 0, 0, -0.5, 0, 0, 0, 0, 55, 0, -0.5, 0, 0, 0, 0, 50, 0, 0},
    {"left_no_cap_moving_right", 0, 0, 0.5, 0, 0, 0, 0, 55, 0, 0.5, 0, 0, 0, 0, 55, 0, 0},
    // The cap is applied before the move: 10 ms of 40 up, not 45.
    {"up_cap_before_move", 10, -0.5, 0, 0, 0, 45, 0, 0, 0.0009807 - 0.4 - 0.5, 0, 0.09807, 0, 40, 0, 0, 0, 0},
    // speed_x carries time_delta * 10 of itself: all of it at 100 ms, more above.
    {"carry_at_100ms", 100, 0, 0, 0, 0.5, 0, 0, 0, 0.0980700, 0.5, 0.9807, 0.5, 0, 0, 0, 0, 0},
    {"carry_at_200ms", 200, 0, 0, 0, 0.5, 0, 0, 0, 0.3922800, 1.0, 1.9614, 1.0, 0, 0, 0, 1, 0},
    // Truncation toward zero on both sides.
    {"truncates_negative", 10, -0.995, -0.999, 0, -0.2, 0, 0, 0, -0.995 + 0.0009807, -1.019, 0.09807, -0.02, 0, 0, 0,
     -1, 0},
};

TEST_F(FlightTest, OneStepEdgeCases)
{
    game_state = state_flying;
    for (const StepCase& c : step_cases) {
        SCOPED_TRACE(c.name);
        place_owl(300, 300);
        world->move_y = c.move_y;
        world->move_x = c.move_x;
        world->fall_speed = c.fall_speed;
        world->speed_x = c.speed_x;
        thrust_up = c.thrust_up;
        thrust_right = c.thrust_right;
        thrust_left = c.thrust_left;
        world->update_flight(c.ms);
        EXPECT_EQ(world->time_delta, c.ms / 1000.0);
        EXPECT_EQ(world->gravity_step, 9.807 * (c.ms / 1000.0));
        EXPECT_NEAR(world->move_y, c.want_move_y, tolerance);
        EXPECT_NEAR(world->move_x, c.want_move_x, tolerance);
        EXPECT_NEAR(world->fall_speed, c.want_fall_speed, tolerance);
        EXPECT_NEAR(world->speed_x, c.want_speed_x, tolerance);
        EXPECT_EQ(thrust_up, c.want_thrust_up);
        EXPECT_EQ(thrust_right, c.want_thrust_right);
        EXPECT_EQ(thrust_left, c.want_thrust_left);
        EXPECT_EQ(world->owl->get_x(), 300.0f + float(c.want_dx));
        EXPECT_EQ(world->owl->get_y(), 300.0f + float(c.want_dy));
        EXPECT_EQ(world->owl_outlines[0].get_translation(), CL_Pointf(world->owl->get_x(), world->owl->get_y()));
        EXPECT_EQ(world->owl_outlines[1].get_translation(), CL_Pointf(world->owl->get_x(), world->owl->get_y()));
    }
}

TEST_F(FlightTest, A250msFrameMovesTwoPixelsAndTheNextDropsTheRemainder)
{
    game_state = state_flying;
    place_owl(300, 300);
    // 0.25 * (fall + 9.807 * 0.25) = 2.7
    world->fall_speed = 10.8 - 9.807 * 0.25;
    world->update_flight(250);
    EXPECT_NEAR(world->move_y, 2.7, 1e-9);
    EXPECT_EQ(world->owl->get_y(), 302.0f);
    world->update_flight(10);
    EXPECT_DOUBLE_EQ(world->move_y, 0.01 * world->fall_speed);
    EXPECT_EQ(world->owl->get_y(), 302.0f);
}

TEST_F(FlightTest, ARunawayHorizontalSpeedMovesAsFarAsAnIntGoesInsteadOfOverflowing)
{
    // Frames far above 100 ms multiply speed_x by time_delta * 10 each step.
    struct Case {
        const char* name;
        double ms, speed_x;
        float want_x;
    };
    const Case cases[] = {
        {"beyond_int_right", 1000, 1e12, 300.0f + 2147483647.0f},
        {"beyond_int_left", 1000, -1e12, 300.0f - 2147483648.0f},
        // Infinity times a 0 ms step is not a number: no move at all.
        {"not_a_number", 0, std::numeric_limits<double>::infinity(), 300.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place_owl(300, 300);
        world->move_x = 0;
        world->move_y = 0;
        world->fall_speed = 0;
        world->speed_x = c.speed_x;
        world->update_flight(c.ms);
        EXPECT_EQ(world->owl->get_x(), c.want_x);
    }
}

TEST_F(FlightTest, ReleasedThrustsDecayPerFrameToExactlyZero)
{
    press(CL_KEY_RIGHT);
    press(CL_KEY_LEFT);
    press(CL_KEY_LEFT);
    release(CL_KEY_RIGHT);
    // Left stays held: it keeps its thrust.
    const float right[] = {0.5f, 0.0f, 0.0f, 0.0f};
    for (float want : right) {
        step();
        EXPECT_EQ(thrust_right, want);
        EXPECT_EQ(thrust_left, 2.0f);
    }
    release(CL_KEY_LEFT);
    const float left[] = {1.5f, 1.0f, 0.5f, 0.0f, 0.0f};
    for (float want : left) {
        step();
        EXPECT_EQ(thrust_left, want);
    }
}

} // namespace
