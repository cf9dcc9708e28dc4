// The world's set-up and tear-down, the owl it creates, and its hit test.
#include <fstream>

#include "world_fixture.h"

namespace {

class WorldTest : public WorldFixture {};

TEST_F(WorldTest, ConstructionLeavesTheOwlAtItsStartInTheReadyState)
{
    // The construction leaves Federpower and the held flags as it finds them.
    federpower = 321;
    key_left_held = true;
    start(test_level("open"));

    EXPECT_EQ(game_state, state_ready);
    EXPECT_EQ(federpower, 321.0f);
    EXPECT_TRUE(key_left_held);
    ASSERT_EQ(world->objects.size(), 1u);
    EXPECT_EQ(world->objects.front(), world->owl);
    EXPECT_EQ(world->owl->get_x(), 30.0f);
    EXPECT_EQ(world->owl->get_y(), 622.0f);
    EXPECT_FALSE(world->owl->flying);
    EXPECT_FALSE(world->owl->crashed);
    EXPECT_EQ(world->owl->sprite_fly->get_frame_delay(0), 700);
    EXPECT_EQ(world->owl->sprite_fly->get_frame_delay(1), 700);
    // One outline per frame; the owl's first two stand at its start.
    EXPECT_EQ(world->obstacle_outlines.size(), 1u);
    ASSERT_EQ(world->owl_outlines.size(), 2u);
    EXPECT_EQ(world->owl_outlines[0].get_translation(), CL_Pointf(30, 622));
    EXPECT_EQ(world->owl_outlines[1].get_translation(), CL_Pointf(30, 622));
    for (double q :
         {world->fall_speed, world->gravity_step, world->time_delta, world->move_y, world->speed_x, world->move_x})
        EXPECT_EQ(q, 0.0);
    EXPECT_EQ(thrust_up + thrust_left + thrust_right, 0.0f);
    EXPECT_EQ(world->gc.get_width(), 1024);
    // get_gc hands out the world's own context: a texture bound or unbound
    // through it is what the world's context draws with.
    CL_GraphicContext handed_out = world->get_gc();
    handed_out.set_texture(0, world->background);
    EXPECT_NO_THROW(CL_Draw::texture(world->gc, CL_Rectf(0, 0, 1, 1)));
    handed_out.reset_texture(0);
    EXPECT_THROW(CL_Draw::texture(world->gc, CL_Rectf(0, 0, 1, 1)), CL_Exception);

    // No sprite of the owl advances before the first arrow key.
    for (int i = 0; i < 200; ++i) step();
    EXPECT_EQ(world->owl->get_current_frame(), 0);
}

TEST_F(WorldTest, TheOwlObject)
{
    start(test_level("open"));
    Owl* owl = world->owl;
    struct Move {
        int dx, dy;
        float x, y;
    };
    // No bounds: the owl may leave the window.
    const Move moves[] = {{0, 0, 30, 622}, {-40, -700, -10, -78}, {2000, 1000, 1990, 922}, {1, 1, 1991, 923}};
    for (const Move& m : moves) {
        owl->move(m.dx, m.dy);
        EXPECT_EQ(owl->get_x(), m.x);
        EXPECT_EQ(owl->get_y(), m.y);
    }
    // The animation delay and the frame are the flying sprite's, also while it sits.
    owl->set_anim_delay(5);
    EXPECT_TRUE(owl->update(0));
    EXPECT_EQ(owl->get_current_frame(), 0);
    EXPECT_TRUE(owl->update(6));
    EXPECT_EQ(owl->get_current_frame(), 1);
    CL_CollisionOutline anything = world->owl_outlines[0];
    EXPECT_FALSE(owl->hit_check(&anything, nullptr));
    EXPECT_FALSE(owl->hit_check(&anything, owl));
}

// A listed object with a fixed answer to the hit test.
struct Target : GameObject {
    Target(World* w, bool answer, int* asked) : GameObject(w), answer(answer), asked(asked) {}
    bool update(int) override { return true; }
    bool hit_check(CL_CollisionOutline*, GameObject*) override
    {
        ++*asked;
        return answer;
    }
    bool answer;
    int* asked;
};

TEST_F(WorldTest, HitCheckAsksEveryObjectButTheOneLeftOut)
{
    start(test_level("open"));
    int asked_miss = 0, asked_hit = 0;
    auto* miss = new Target(world.get(), false, &asked_miss);
    auto* hit = new Target(world.get(), true, &asked_hit);
    world->add_object(miss);
    world->add_object(hit);
    CL_CollisionOutline outline = world->owl_outlines[0];

    struct Case {
        GameObject* left_out;
        bool want;
        int want_miss_asked, want_hit_asked;
    };
    const Case cases[] = {
        {nullptr, true, 1, 1},
        {miss, true, 0, 1},
        {hit, false, 1, 0},
        {world->owl, true, 1, 1},
    };
    for (const Case& c : cases) {
        asked_miss = asked_hit = 0;
        EXPECT_EQ(world->hit_check(&outline, c.left_out), c.want);
        EXPECT_EQ(asked_miss, c.want_miss_asked);
        EXPECT_EQ(asked_hit, c.want_hit_asked);
    }
    // The owl alone answers false.
    world->objects.remove(miss);
    world->objects.remove(hit);
    delete miss;
    delete hit;
    EXPECT_FALSE(world->hit_check(&outline, nullptr));
}

TEST_F(WorldTest, TearDownDestroysEveryListedObjectOnce)
{
    start(test_level("open"));
    struct Counted : GameObject {
        Counted(World* w, int* n) : GameObject(w), n(n) {}
        ~Counted() override { ++*n; }
        int* n;
    };
    int destroyed = 0;
    world->add_object(new Counted(world.get(), &destroyed));
    world->add_object(new Counted(world.get(), &destroyed));
    world.reset();
    EXPECT_EQ(destroyed, 2);
}

// A resource document for the open level with one resource left out.
std::string level_without(const std::string& id)
{
    std::ifstream in(test_data("game/open/resources.xml"));
    std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string relative = "../common/", absolute = test_data("game/common/");
    for (size_t at = doc.find(relative); at != std::string::npos; at = doc.find(relative, at + absolute.size()))
        doc.replace(at, relative.size(), absolute);
    if (!id.empty()) {
        size_t begin = doc.find("<texture name=\"" + id + "\"");
        std::string end = "/>";
        if (begin == std::string::npos) {
            begin = doc.find("<sprite name=\"" + id + "\"");
            end = "</sprite>";
        }
        doc.erase(begin, doc.find(end, begin) + end.size() - begin);
    }
    std::string dir = temp_dir("game_without_" + (id.empty() ? std::string("nothing") : id));
    std::ofstream(dir + "/resources.xml") << doc;
    return dir;
}

TEST_F(WorldTest, AFailedLoadThrowsNamingTheFirstMissingResourceAndLeaksNothing)
{
    struct Case {
        std::string folder;
        std::string want_in_message;
    };
    const Case cases[] = {
        {temp_dir("game_no_document"), "resources.xml"},
        {level_without("background"), "background"},
        {level_without("obstacle"), "obstacle"},
        {level_without("owl1"), "owl1"},
        {level_without("owlsit"), "owlsit"},
        {level_without("owlxx"), "owlxx"},
        // An owl with one frame would have no second outline to move.
        {test_level("one_frame_owl"), "owl1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        try {
            start(c.folder);
            ADD_FAILURE() << "no exception";
        } catch (const CL_Exception& e) {
            EXPECT_NE(e.message.find(c.want_in_message), std::string::npos) << e.message;
        }
        EXPECT_EQ(world, nullptr);
    }
    // The same document with nothing left out loads.
    start(level_without(""));
    EXPECT_EQ(game_state, state_ready);
}

} // namespace
