/*
 * Checks how the window's input devices turn injected key, focus and mouse events into signals and
 * key state. Each test queues events through cl_test and then calls CL_KeepAlive::process(0),
 * which delivers everything pending at once. The Recorder connects to every keyboard and mouse
 * signal and logs each event in firing order, so a test can compare the whole sequence in one
 * check. Key state from get_keycode depends on focus, which tests inject explicitly. Mouse tests
 * run on a manual clock so the double-click timing is exact.
 */
#include "cl/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "cl/keys.h"
#include "cl/system.h"
#include "window_fixture.h"

namespace {

// Every event the window's devices fire, as (device, type, id, repeat_count).
struct Recorder {
    // One fired event cut down to the fields the tests compare; the defaulted == lets EXPECT_EQ
    // compare a whole recorded vector against an expected one.
    struct Entry {
        // 'k' or 'm', fixed by which device's signal the callback was connected to, not by the
        // event itself.
        char device;
        CL_InputEvent::Type type;
        int id;
        int repeat_count;
        bool operator==(const Entry&) const = default;
    };
    // Every CL_Slot is kept in slots because dropping a slot disconnects it, so the Recorder only
    // hears events while it lives.
    explicit Recorder(CL_DisplayWindow& window)
    {
        CL_InputDevice& kb = window.get_ic().get_keyboard();
        CL_InputDevice& mouse = window.get_ic().get_mouse();
        // Only key down and key up are watched on the keyboard; the mouse also reports double
        // clicks and pointer moves.
        for (CL_InputSignal* s : {&kb.sig_key_down(), &kb.sig_key_up()}) slots.push_back(s->connect(record('k')));
        for (CL_InputSignal* s :
             {&mouse.sig_key_down(), &mouse.sig_key_up(), &mouse.sig_key_dblclk(), &mouse.sig_pointer_move()})
            slots.push_back(s->connect(record('m')));
    }
    // The callback captures this, so the Recorder must stay where it was built while its slots are
    // connected.
    std::function<void(const CL_InputEvent&, const CL_InputState&)> record(char device)
    {
        return [this, device](const CL_InputEvent& e, const CL_InputState&) {
            entries.push_back({device, e.type, e.id, e.repeat_count});
            // Stored for keyboard events too, so positions[i] always belongs to entries[i].
            positions.push_back(e.mouse_pos);
        };
    }
    std::vector<CL_Slot> slots;
    std::vector<Entry> entries;
    std::vector<CL_Point> positions;
};

using E = CL_InputEvent;

// Nothing fires until process runs, and then all six events arrive in injection order. Each repeat
// of a held key raises repeat_count: CL_KEY_UP goes 0, 1, 2, while the later CL_KEY_LEFT press
// starts again at 0.
TEST_F(WindowTest, ProcessDeliversPendingKeyEventsInOrderWithRepeats)
{
    Recorder rec(window);
    cl_test::inject_key_down(CL_KEY_UP);
    cl_test::inject_key_down(CL_KEY_UP, true);
    cl_test::inject_key_down(CL_KEY_UP, true);
    cl_test::inject_key_down(CL_KEY_LEFT);
    cl_test::inject_key_up(CL_KEY_UP);
    cl_test::inject_key_up(CL_KEY_LEFT);
    CL_KeepAlive::process(0);
    const std::vector<Recorder::Entry> expected = {
        {'k', E::pressed, CL_KEY_UP, 0},   {'k', E::pressed, CL_KEY_UP, 1},  {'k', E::pressed, CL_KEY_UP, 2},
        {'k', E::pressed, CL_KEY_LEFT, 0}, {'k', E::released, CL_KEY_UP, 0}, {'k', E::released, CL_KEY_LEFT, 0},
    };
    EXPECT_EQ(rec.entries, expected);
    // Cleared so the next check sees only what the second process call fires.
    rec.entries.clear();
    CL_KeepAlive::process(0); // nothing pending: returns at once, fires nothing
    EXPECT_TRUE(rec.entries.empty());
}

// Each key, including the plain character 'q', must arrive with its own code unchanged as the
// event id.
TEST_F(WindowTest, KeysTranslateToX11Keysyms)
{
    struct Case {
        int key;
    } cases[] = {{CL_KEY_LEFT},    {CL_KEY_UP},    {CL_KEY_RIGHT},     {CL_KEY_DOWN}, {CL_KEY_ESCAPE},
                 {CL_KEY_SPACE},   {CL_KEY_ENTER}, {CL_KEY_BACKSPACE}, {CL_KEY_TAB},  {CL_KEY_SHIFT},
                 {CL_KEY_CONTROL}, {CL_KEY_ALT},   {CL_KEY_A},         {'q'},         {CL_KEY_Z},
                 {CL_KEY_0},       {CL_KEY_9}};
    // Fixes the constants themselves, so the id checks below compare against known values.
    EXPECT_EQ(CL_KEY_LEFT, 0xFF51);
    EXPECT_EQ(CL_KEY_ESCAPE, 0xFF1B);
    Recorder rec(window);
    for (const auto& c : cases) cl_test::inject_key_down(c.key);
    CL_KeepAlive::process(0);
    // ASSERT stops the test here so the loop below cannot index past entries.
    ASSERT_EQ(rec.entries.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(rec.entries[i].id, cases[i].key) << i;
}

// Focus is given and processed before the steps, so the first step starts from a focused window
// with no key held.
TEST_F(WindowTest, KeyStateNeedsKeyDownAndFocus)
{
    CL_InputDevice& kb = window.get_ic().get_keyboard();
    cl_test::inject_focus(true);
    CL_KeepAlive::process(0);
    struct Step {
        std::function<void()> act;
        bool escape_down;
    } steps[] = {
        {[] {}, false},
        {[] { cl_test::inject_key_down(CL_KEY_ESCAPE); }, true},
        {[] { cl_test::inject_focus(false); }, false},
        {[] { cl_test::inject_focus(true); }, false}, // held keys were forgotten with the focus
        {[] { cl_test::inject_key_down(CL_KEY_ESCAPE); }, true},
        {[] { cl_test::inject_key_up(CL_KEY_ESCAPE); }, false},
        {[] {
             // A press and release in the same batch are applied in order, so Escape reads as up
             // at the check.
             cl_test::inject_key_down(CL_KEY_ESCAPE);
             cl_test::inject_key_up(CL_KEY_ESCAPE);
         },
         false},
    };
    // Each step acts, processes and only then checks, so the state seen is the one after its
    // events were delivered.
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        CL_KeepAlive::process(0);
        EXPECT_EQ(kb.get_keycode(CL_KEY_ESCAPE), steps[i].escape_down) << "step " << i;
    }
}

// The handler reads get_keycode from inside the key-down signal; seeing true there shows the state
// is set before handlers run.
TEST_F(WindowTest, KeyStateIsUpdatedBeforeTheSignalFires)
{
    // The focus event is not processed on its own; it is delivered in the same batch, ahead of the
    // key press.
    cl_test::inject_focus(true);
    CL_InputDevice& kb = window.get_ic().get_keyboard();
    bool seen_down = false;
    CL_Slot slot = kb.sig_key_down().connect(
        [&](const CL_InputEvent&, const CL_InputState&) { seen_down = kb.get_keycode(CL_KEY_UP); });
    cl_test::inject_key_down(CL_KEY_UP);
    CL_KeepAlive::process(0);
    EXPECT_TRUE(seen_down);
}

TEST_F(WindowTest, WithoutFocusNoKeyIsReportedDown)
{
    // The offscreen window never gets the focus by itself.
    cl_test::inject_key_down(CL_KEY_ESCAPE);
    CL_KeepAlive::process(0);
    EXPECT_FALSE(window.get_ic().get_keyboard().get_keycode(CL_KEY_ESCAPE));
}

// The clock starts at 1000, and every event before advance_clock happens at that same instant.
TEST_F(WindowTest, MouseEventsAndDoubleClicks)
{
    cl_test::use_manual_clock(1000);
    Recorder rec(window);
    cl_test::inject_mouse_move(5, 6);
    cl_test::inject_mouse_down(CL_MOUSE_LEFT, 5, 6);
    cl_test::inject_mouse_up(CL_MOUSE_LEFT, 5, 6);
    cl_test::inject_mouse_down(CL_MOUSE_LEFT, 7, 8); // within 500 ms: a double click
    cl_test::inject_mouse_up(CL_MOUSE_LEFT, 7, 8);
    cl_test::inject_mouse_down(CL_MOUSE_LEFT, 7, 8);  // a third press starts afresh
    cl_test::inject_mouse_down(CL_MOUSE_RIGHT, 7, 8); // another button: no double click
    CL_KeepAlive::process(0);
    // 501 ms after the last right press puts the next one past the double-click limit.
    cl_test::advance_clock(501);
    cl_test::inject_mouse_down(CL_MOUSE_RIGHT, 1, 2); // too late for a double click
    CL_KeepAlive::process(0);
    // The second left press is reported as doubleclick instead of pressed, and the third as an
    // ordinary press; a pointer move carries id 0.
    const std::vector<Recorder::Entry> expected = {
        {'m', E::pointer_moved, 0, 0},        {'m', E::pressed, CL_MOUSE_LEFT, 0},
        {'m', E::released, CL_MOUSE_LEFT, 0}, {'m', E::doubleclick, CL_MOUSE_LEFT, 0},
        {'m', E::released, CL_MOUSE_LEFT, 0}, {'m', E::pressed, CL_MOUSE_LEFT, 0},
        {'m', E::pressed, CL_MOUSE_RIGHT, 0}, {'m', E::pressed, CL_MOUSE_RIGHT, 0},
    };
    EXPECT_EQ(rec.entries, expected);
    EXPECT_EQ(rec.positions.front(), CL_Point(5, 6));
    // Entry 3 is the double click, so it has the position of the second press, (7, 8), not of the
    // first.
    EXPECT_EQ(rec.positions[3], CL_Point(7, 8));
    EXPECT_EQ(rec.positions.back(), CL_Point(1, 2));
}

// The key event is queued for the window the fixture opened first.
TEST_F(WindowTest, EventsOfAClosedWindowAreDropped)
{
    cl_test::inject_key_down(CL_KEY_UP);
    open_window(64, 48); // a new window: the old one's pending event is not its
    // Connected to the new window, which must hear nothing of the old window's queued event.
    Recorder rec(window);
    CL_KeepAlive::process(0);
    EXPECT_TRUE(rec.entries.empty());
}

} // namespace
