// The thrust keys and Federpower: key-down and key-up in every state.
#include "world_fixture.h"

namespace {

// Each test starts in the open test level, with Federpower at 1000 and all thrusts at zero, as the
// budget and mouse tests below rely on; anim_delay reads the delay of frame 0 of the flying
// sprite, which the key handlers change on an accepted press or an arrow release.
class KeysTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        start(test_level("open"));
    }

    int anim_delay() { return world->owl->sprite_fly->get_frame_delay(0); }
};

// One key-down from a known state, and everything it should leave behind.
struct KeyDownCase {
    // accepted means the press is charged: one Federpower spent, one unit added to that arrow's
    // thrust, its held flag set, the owl made flying and its animation delay set to 300.
    int state;
    int key;
    float federpower;
    int want_state;
    bool accepted;
};

TEST_F(KeysTest, KeyDownInEveryStateWithEveryBudget)
{
    const int arrows[] = {CL_KEY_UP, CL_KEY_LEFT, CL_KEY_RIGHT};
    const int others[] = {CL_KEY_DOWN, CL_KEY_ESCAPE, CL_KEY_A, CL_KEY_SPACE};
    const int states[] = {state_ready, state_flying, state_won, state_lost};
    // A budget of 1 is the last point that still buys a press, and 0 shows a refused press.
    const float budgets[] = {1000, 1, 0};

    std::vector<KeyDownCase> cases;
    // 4 states × 3 budgets × 7 keys gives 84 cases, all run on one fixture.
    for (int state : states)
        for (float budget : budgets) {
            for (int key : arrows) {
                // The first arrow leaves ready even when the press itself is refused.
                int to = state == state_ready ? state_flying : state;
                // Ready with budget 0 still moves to flying but spends nothing, since the state
                // change and the charge are decided separately.
                bool accepted = (state == state_ready || state == state_flying) && budget > 0;
                cases.push_back({state, key, budget, to, accepted});
            }
            for (int key : others) cases.push_back({state, key, budget, state, false});
        }

    for (const KeyDownCase& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " key " + std::to_string(c.key) + " federpower " +
                     std::to_string(c.federpower));
        game_state = c.state;
        federpower = c.federpower;
        // Every field the handler may touch is reset per case because the fixture is not rebuilt
        // between cases; thrust 2.5 makes an accepted press show as 3.5, and delay 555 differs
        // from both 300 and 700.
        thrust_up = thrust_left = thrust_right = 2.5f;
        key_up_held = key_left_held = key_right_held = false;
        world->owl->flying = false;
        world->owl->set_anim_delay(555);

        press(c.key);

        EXPECT_EQ(game_state, c.want_state);
        EXPECT_EQ(federpower, c.accepted ? c.federpower - 1 : c.federpower);
        EXPECT_EQ(world->owl->flying, c.accepted);
        EXPECT_EQ(anim_delay(), c.accepted ? 300 : 555);
        EXPECT_EQ(thrust_up, c.accepted && c.key == CL_KEY_UP ? 3.5f : 2.5f);
        EXPECT_EQ(thrust_left, c.accepted && c.key == CL_KEY_LEFT ? 3.5f : 2.5f);
        EXPECT_EQ(thrust_right, c.accepted && c.key == CL_KEY_RIGHT ? 3.5f : 2.5f);
        EXPECT_EQ(key_up_held, c.accepted && c.key == CL_KEY_UP);
        EXPECT_EQ(key_left_held, c.accepted && c.key == CL_KEY_LEFT);
        EXPECT_EQ(key_right_held, c.accepted && c.key == CL_KEY_RIGHT);
    }
}

TEST_F(KeysTest, KeyUpClearsTheHeldFlagAndSlowsTheAnimationInEveryState)
{
    struct Case {
        int key;
        bool clears_up, clears_left, clears_right;
    };
    const Case cases[] = {
        {CL_KEY_UP, true, false, false},    {CL_KEY_LEFT, false, true, false},    {CL_KEY_RIGHT, false, false, true},
        {CL_KEY_DOWN, false, false, false}, {CL_KEY_ESCAPE, false, false, false},
    };
    for (int state : {state_ready, state_flying, state_won, state_lost})
        for (float budget : {1000.0f, 0.0f})
            for (const Case& c : cases) {
                SCOPED_TRACE("state " + std::to_string(state) + " key " + std::to_string(c.key));
                game_state = state;
                federpower = budget;
                // All flags start held so each release shows exactly which flag it clears, and
                // thrust_up 4 checks that key-up leaves thrust alone.
                key_up_held = key_left_held = key_right_held = true;
                thrust_up = 4;
                world->owl->set_anim_delay(300);
                bool is_arrow = c.clears_up || c.clears_left || c.clears_right;

                release(c.key);

                EXPECT_EQ(key_up_held, !c.clears_up);
                EXPECT_EQ(key_left_held, !c.clears_left);
                EXPECT_EQ(key_right_held, !c.clears_right);
                // An arrow release sets the delay to 700 in every state and budget; other keys
                // leave the 300 in place.
                EXPECT_EQ(anim_delay(), is_arrow ? 700 : 300);
                EXPECT_EQ(game_state, state);
                EXPECT_EQ(federpower, budget);
                EXPECT_EQ(thrust_up, 4.0f);
            }
}

TEST_F(KeysTest, TheBudgetAllowsExactlyOneThousandPressesPerRun)
{
    const int keys[] = {CL_KEY_UP, CL_KEY_LEFT, CL_KEY_RIGHT};
    // The first press leaves ready; presses 1 to 1000 are charged, one thrust unit each, and the
    // last 100 are refused, so the thrusts sum to exactly 1000 with no step to decay them.
    for (int i = 0; i < 1100; ++i) press(keys[i % 3]);
    EXPECT_EQ(federpower, 0.0f);
    EXPECT_EQ(thrust_up + thrust_left + thrust_right, 1000.0f);
    // Auto-repeats and modified presses count like plain ones, until the budget is gone.
    federpower = 2;
    CL_InputEvent repeat = key_event(CL_KEY_UP);
    repeat.repeat_count = 3;
    repeat.shift = repeat.ctrl = repeat.alt = true;
    // Called directly, without the window's message pass, so only the handler's own rule is
    // checked.
    world->on_key_down(repeat, CL_InputState());
    EXPECT_EQ(federpower, 1.0f);
}

TEST_F(KeysTest, MouseEventsChangeNothing)
{
    game_state = state_flying;
    // A mouse press, release and move over the owl's start position must leave budget, thrusts and
    // state as they were.
    CL_InputEvent e = key_event(CL_MOUSE_LEFT);
    e.mouse_pos = CL_Point(40, 630);
    world->on_mouse_down(e, CL_InputState());
    world->on_mouse_up(e, CL_InputState());
    world->on_mouse_move(e, CL_InputState());
    EXPECT_EQ(federpower, 1000.0f);
    EXPECT_EQ(thrust_up + thrust_left + thrust_right, 0.0f);
    EXPECT_EQ(game_state, state_flying);
}

TEST_F(KeysTest, KeysReachTheHandlersThroughTheMessagePass)
{
    // Two different arrows between two frames both count; the update after
    // them is the first to see them.
    EXPECT_EQ(run_frames(3,
                         [](int frame) {
                             if (frame == 1) {
                                 cl_test::inject_key_down(CL_KEY_UP);
                                 cl_test::inject_key_down(CL_KEY_RIGHT);
                                 // The third press, with the extra flag set, is still charged:
                                 // three presses take 1000 down to 997.
                                 cl_test::inject_key_down(CL_KEY_RIGHT, true);
                             }
                             if (frame == 2) cl_test::inject_key_up(CL_KEY_RIGHT);
                         }),
              3);
    EXPECT_EQ(game_state, state_flying);
    EXPECT_EQ(federpower, 997.0f);
    // Up is still held, so its single unit of thrust is not decayed; the two right presses gave
    // 2.0 before the release.
    EXPECT_EQ(thrust_up, 1.0f);
    // Released after frame 2, then one decay in frame 3.
    EXPECT_EQ(thrust_right, 1.5f);
    EXPECT_TRUE(key_up_held);
    EXPECT_FALSE(key_right_held);
}

} // namespace
