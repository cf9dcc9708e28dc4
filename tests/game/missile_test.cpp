// The missile on the game's own data: flight, bounds, hits, explosion,
// removal, destruction and the failures of its construction.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "game/building.h"
#include "game/missile.h"
#include "world_fixture.h"

namespace {

// A listed object that answers every hit test as told and counts the questions.
class Target : public GameObject {
public:
    Target(World* world, bool answer) : GameObject(world), answer(answer) {}
    bool update(int) override { return true; }
    bool hit_check(CL_CollisionOutline*, GameObject*) override
    {
        ++asked;
        return answer;
    }
    bool answer;
    int asked = 0;
};

// A missile that counts how often it is destroyed.
class CountedMissile : public Missile {
public:
    using Missile::Missile;
    ~CountedMissile() override { ++destroyed; }
    static inline int destroyed = 0;
};

class MissileTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        start(game_data(""));
        game_state = state_flying;
        // Open sky: the owl touches nothing while the objects are updated.
        place_owl(100, 300);
        CountedMissile::destroyed = 0;
    }

    // Fires a missile as a creator does: construct, set up, list.
    template <class Kind = Missile>
    Kind* fire(GameObject* owner, int x, int y, float angle, float speed)
    {
        auto* missile = new Kind(world.get(), owner);
        missile->set_pos(x, y);
        missile->set_angle(angle);
        missile->set_speed(speed);
        world->add_object(missile);
        return missile;
    }

    Building* build(int x, int y)
    {
        auto* building = new Building(0, world.get());
        building->set_pos(x, y);
        world->add_object(building);
        return building;
    }

    bool listed(const GameObject* object) const
    {
        return std::find(world->objects.begin(), world->objects.end(), object) != world->objects.end();
    }

    // The smallest whole x >= from at which a missile lying horizontally at
    // height y first touches building.
    int first_touch_x(Building* building, int from, int y)
    {
        CL_CollisionOutline probe("Gfx/missile.png", 128, accuracy_medium, true);
        probe.set_alignment(origin_center, 0, 0);
        probe.set_angle(CL_Angle(90, cl_degrees));
        for (int x = from; x < from + 400; ++x) {
            probe.set_translation(float(x), float(y));
            if (building->hit_check(&probe, nullptr)) return x;
        }
        ADD_FAILURE() << "the missile never touches the building";
        return from;
    }
};

TEST_F(MissileTest, MovesClockwiseFromUpAlongItsHeading)
{
    struct Case {
        float angle, x, y;
    };
    // From (300, 300) at 100 pixels per second for 500 ms.
    const Case cases[] = {{0, 300, 250}, {90, 350, 300}, {180, 300, 350}, {270, 250, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE("heading " + std::to_string(c.angle));
        Missile* missile = fire(nullptr, 300, 300, c.angle, 100);
        EXPECT_TRUE(missile->update(500));
        EXPECT_EQ(missile->pos_x, c.x);
        EXPECT_EQ(missile->pos_y, c.y);
        EXPECT_EQ(missile->collision_outline->get_translation(), CL_Pointf(c.x, c.y));

        // No time, no way: the outline stays with the missile.
        EXPECT_TRUE(missile->update(0));
        EXPECT_EQ(missile->collision_outline->get_translation(), CL_Pointf(c.x, c.y));
    }
}

TEST_F(MissileTest, ObliqueHeadingRoundsAsFloatsBetweenDoubleSteps)
{
    // At 138 degrees neither pure float nor pure double arithmetic gives this point.
    const float angle = 138;
    Missile* missile = fire(nullptr, 300, 300, angle, 100);
    EXPECT_TRUE(missile->update(500));

    const float length = float(100.0 * double(float(500 / 1000.0)));
    const float r = float(double(angle) * 3.1415927410125732 / 180.0);
    const float want_x = float(300.0 + double(float(std::sin(double(r)))) * double(length));
    const float want_y = float(300.0 - double(float(std::cos(double(r)))) * double(length));
    EXPECT_EQ(missile->pos_x, want_x);
    EXPECT_EQ(missile->pos_y, want_y);
    EXPECT_NEAR(missile->pos_x, 300 + 50 * std::sin(138 * M_PI / 180), 1e-3);
    EXPECT_NEAR(missile->pos_y, 300 - 50 * std::cos(138 * M_PI / 180), 1e-3);
    EXPECT_EQ(missile->collision_outline->get_translation(), CL_Pointf(want_x, want_y));
}

TEST_F(MissileTest, StaysUpTo100PixelsOutsideTheScreenAndLeavesBeyond)
{
    CL_GraphicContext gc = world->get_gc();
    ASSERT_EQ(gc.get_width(), 1024);
    ASSERT_EQ(gc.get_height(), 768);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y;
        bool stays;
    };
    const Case cases[] = {
        {-100, 300, true},   {std::nextafter(-100.0f, -inf), 300, false},
        {1124, 300, true},   {std::nextafter(1124.0f, inf), 300, false},
        {300, -100, true},   {300, std::nextafter(-100.0f, -inf), false},
        {300, 868, true},    {300, std::nextafter(868.0f, inf), false},
        {-100, -100, true},  {1124, 868, true},
        {-5000, 300, false}, {300, 5000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        Missile* missile = fire(nullptr, 0, 0, 0, 0);
        missile->pos_x = c.x;
        missile->pos_y = c.y;
        EXPECT_EQ(missile->update(0), c.stays);
    }

    // Through the world: removed in the very update that takes it beyond.
    Missile* leaving = fire(nullptr, 1124, 300, 90, 100);
    step(10);
    EXPECT_FALSE(listed(leaving));
}

TEST_F(MissileTest, FiredFromOneBuildingExplodesOnTheOther)
{
    Building* from = build(200, 400);
    Building* to = build(600, 400);
    auto* watcher = new Target(world.get(), false);
    world->add_object(watcher);
    const int sounds = cl_test::sound_play_count();
    CountedMissile* missile = fire<CountedMissile>(from, 200, 400, 90, 500);
    EXPECT_EQ(cl_test::sound_play_count(), sounds) << "construction plays nothing";
    // Turned and faded beforehand, so that the hit is seen to reset both.
    missile->sprite_explosion->set_angle(CL_Angle(45, cl_degrees));
    missile->sprite_explosion->set_alpha(1.0f);

    const int touch_x = first_touch_x(to, 300, 400);
    int frames = 0;
    while (!missile->exploding && frames < 200) {
        step(10);
        ++frames;
    }
    ASSERT_TRUE(missile->exploding);
    // 5 pixels a frame: the hit is found within one step of the first touch.
    EXPECT_GE(missile->pos_x, float(touch_x));
    EXPECT_LT(missile->pos_x, float(touch_x + 5));
    EXPECT_TRUE(listed(missile)) << "the update that finds the hit keeps the missile";
    EXPECT_EQ(cl_test::sound_play_count(), sounds + 1);
    EXPECT_EQ(missile->sprite, missile->sprite_explosion);
    EXPECT_EQ(missile->sprite_explosion->get_angle().to_degrees(), 0.0f);
    EXPECT_EQ(missile->sprite_explosion->get_alpha(), 0.85f);
    EXPECT_EQ(missile->sprite_explosion->get_current_frame(), 0) << "not animated before the next update";
    world->draw();

    // From now on: no move, no hit test, no sound, whatever the speed; gone
    // in the update in which the explosion finishes, measured on a twin.
    missile->set_speed(100000);
    const float x = missile->pos_x;
    const float y = missile->pos_y;
    const int asked = watcher->asked;
    CL_GraphicContext gc = world->get_gc();
    CL_Sprite twin(gc, "Explosion", &world->resources);
    int after = 0;
    while (listed(missile) && after < 100) {
        step(10);
        twin.update(10);
        ++after;
        if (!listed(missile)) break;
        EXPECT_FALSE(twin.is_finished()) << "still listed after the explosion finished, update " << after;
        EXPECT_EQ(missile->pos_x, x);
        EXPECT_EQ(missile->pos_y, y);
        world->draw();
    }
    EXPECT_FALSE(listed(missile));
    EXPECT_TRUE(twin.is_finished());
    EXPECT_GT(after, 1);
    EXPECT_EQ(CountedMissile::destroyed, 1);
    EXPECT_EQ(watcher->asked, asked);
    EXPECT_EQ(cl_test::sound_play_count(), sounds + 1);
    EXPECT_TRUE(listed(from));
    EXPECT_TRUE(listed(to));
}

TEST_F(MissileTest, TheOwnerIsLeftOutEvenWhereItIsTouched)
{
    Building* home = build(300, 400);
    Building* other = build(700, 100);
    const int touch_x = first_touch_x(home, 300, 400);
    struct Case {
        const char* name;
        GameObject* owner;
        bool hit;
    };
    const Case cases[] = {{"owner touched", home, false}, {"no owner", nullptr, true}, {"another owner", other, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Missile* missile = fire(c.owner, touch_x, 400, 90, 0);
        EXPECT_TRUE(missile->update(0));
        EXPECT_EQ(missile->exploding, c.hit);
    }
}

TEST_F(MissileTest, HitsWhateverAnswersButNeverAMissile)
{
    // Two missiles on the same spot: each asks the other and itself, and
    // both answer no.
    Missile* first = fire(nullptr, 500, 300, 0, 0);
    Missile* second = fire(nullptr, 500, 300, 0, 0);
    EXPECT_FALSE(first->hit_check(first->collision_outline, nullptr));
    EXPECT_TRUE(first->update(0));
    EXPECT_TRUE(second->update(0));
    EXPECT_FALSE(first->exploding);
    EXPECT_FALSE(second->exploding);

    // Any object that answers yes is hit, wherever it is.
    auto* target = new Target(world.get(), true);
    world->add_object(target);
    EXPECT_TRUE(first->update(0));
    EXPECT_TRUE(first->exploding);
    EXPECT_EQ(target->asked, 1);
}

TEST_F(MissileTest, HitBeyondTheBoundsExplodesAndLeavesInTheSameUpdate)
{
    Building* outside = build(1300, 300);
    const int touch_x = first_touch_x(outside, 1125, 300);
    ASSERT_GT(touch_x, 1124);
    const int sounds = cl_test::sound_play_count();
    // One second at (touch_x - 1120) pixels per second ends on the first touch.
    Missile* missile = fire(nullptr, 1120, 300, 90, float(touch_x - 1120));
    EXPECT_FALSE(missile->update(1000));
    EXPECT_EQ(missile->pos_x, float(touch_x));
    EXPECT_TRUE(missile->exploding);
    EXPECT_EQ(missile->sprite, missile->sprite_explosion);
    EXPECT_EQ(cl_test::sound_play_count(), sounds + 1);
}

TEST_F(MissileTest, SetAngleTurnsTheCurrentSpriteAndTheOutline)
{
    Missile* missile = fire(nullptr, 500, 300, 30, 0);
    EXPECT_EQ(missile->sprite_missile->get_angle().to_degrees(), 30.0f);
    EXPECT_EQ(missile->collision_outline->get_angle().to_degrees(), 30.0f);
    EXPECT_EQ(missile->sprite_explosion->get_angle().to_degrees(), 0.0f) << "the sprite not shown is not turned";

    world->add_object(new Target(world.get(), true));
    missile->update(0);
    ASSERT_TRUE(missile->exploding);
    missile->set_angle(90);
    EXPECT_EQ(missile->sprite_explosion->get_angle().to_degrees(), 90.0f);
    EXPECT_EQ(missile->collision_outline->get_angle().to_degrees(), 90.0f);
    EXPECT_EQ(missile->sprite_missile->get_angle().to_degrees(), 30.0f);
}

TEST_F(MissileTest, DestroyedOnceWhetherRemovedOrTornDown)
{
    CountedMissile* leaving = fire<CountedMissile>(nullptr, 300, -100, 0, 1000);
    fire<CountedMissile>(nullptr, 300, 300, 0, 0);
    step(10);
    EXPECT_FALSE(listed(leaving));
    EXPECT_EQ(CountedMissile::destroyed, 1);
    step(10);
    EXPECT_EQ(CountedMissile::destroyed, 1);

    world.reset();
    EXPECT_EQ(CountedMissile::destroyed, 2);
}

TEST_F(MissileTest, MissingDataFailsTheConstructionNamingIt)
{
    struct Case {
        std::string document; // the resources the world offers
        std::string folder;   // the working directory
        std::string named;
    };
    const Case cases[] = {
        {test_data("objects/no_objects.xml"), game_data(""), "Missile"},
        {test_data("objects/missile_sprite_only.xml"), game_data(""), "Explosion"},
        {test_data("objects/no_hit_sound.xml"), game_data(""), "MissileHit"},
        // Everything in the document, but no Gfx folder beside the program.
        {game_data("resources.xml"), test_data("objects"), "Gfx/missile.png"},
    };
    const std::size_t listed_before = world->objects.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        world->resources = CL_ResourceManager(c.document);
        std::filesystem::current_path(c.folder);
        try {
            Missile missile(world.get(), nullptr);
            ADD_FAILURE() << "constructed without " << c.named;
        } catch (const CL_Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(world->objects.size(), listed_before);
}

} // namespace
