// The building on the game's own data: animation, hit test, placing and
// turning, destruction and the failures of its construction.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "game/building.h"
#include "world_fixture.h"

namespace {

// A building that counts how often it is destroyed.
class CountedBuilding : public Building {
public:
    using Building::Building;
    // Counting in the destructor lets a test tell how many buildings were destroyed.
    ~CountedBuilding() override { ++destroyed; }
    // Shared by all instances and kept between tests, so SetUp sets it back to 0.
    static inline int destroyed = 0;
};

// The width and height of the box around the outline where it stands now.
CL_Pointf extent(const CL_CollisionOutline& outline)
{
    // Starting from the infinities, the first point sets all four bounds. An outline without
    // points would give -infinity for both sizes.
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const auto& contour : outline.get_transformed_contours()) {
        for (const CL_Pointf& p : contour) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    return CL_Pointf(right - left, bottom - top);
}

class BuildingTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        start(game_data(""));
        // The count is reset after start(), so buildings destroyed while the world is set up are
        // not counted.
        CountedBuilding::destroyed = 0;
    }

    template <class Kind = Building>
    Kind* build(int x, int y)
    {
        // Type 0 is the helipad. The world takes the object: tearing the world down destroys it.
        auto* building = new Kind(0, world.get());
        building->set_pos(x, y);
        world->add_object(building);
        return building;
    }
};

TEST_F(BuildingTest, UpdateKeepsTheBuildingAndAnimatesItsSpriteByTheTimeGiven)
{
    Building* building = build(500, 300);
    // The helipad shows one picture; two frames of 100 ms make the time visible.
    CL_GraphicContext gc = world->get_gc();
    *building->sprite = CL_Sprite(gc, "owl1", &world->resources);
    // Every frame of the two-frame sprite lasts 100 ms.
    building->sprite->set_delay(100);
    struct Case {
        int ms, frame;
    };
    // A frame steps once more than its delay has passed.
    const Case cases[] = {{0, 0}, {100, 0}, {1, 1}, {0, 1}, {99, 1}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("update of " + std::to_string(c.ms) + " ms");
        // A true result keeps the building in the world.
        EXPECT_TRUE(building->update(c.ms));
        EXPECT_EQ(building->sprite->get_current_frame(), c.frame);
    }
}

TEST_F(BuildingTest, HitCheckIsTheOutlineTestWhateverIsLeftOut)
{
    Building* building = build(500, 300);
    auto* other = new GameObject(world.get());
    world->add_object(other);
    // The probe is the missile picture with alpha limit 128 and its insides included, centred on
    // its translation.
    CL_CollisionOutline probe("Gfx/missile.png", 128, accuracy_medium, true);
    probe.set_alignment(origin_center, 0, 0);

    int hits = 0, misses = 0;
    // A line of probe positions from far left across the building to far right.
    for (int x = 380; x <= 620; x += 4) {
        probe.set_translation(float(x), 300);
        // The expected answer is the building's outline tested directly against the probe.
        const bool want = building->collision_outline->collide(probe, true);
        want ? ++hits : ++misses;
        // The left-out object may be none, the building itself or an unrelated object. None of
        // them changes the result.
        for (GameObject* left_out : {static_cast<GameObject*>(nullptr), static_cast<GameObject*>(building), other}) {
            EXPECT_EQ(building->hit_check(&probe, left_out), want) << "probe at x " << x;
        }
    }
    // Both counts must be positive, so the line really crosses the building and both answers are
    // checked.
    EXPECT_GT(hits, 0);
    EXPECT_GT(misses, 0);
}

TEST_F(BuildingTest, SetPosMovesTheOutlineAtOnceAndTheSpriteAtTheNextDraw)
{
    Building* building = build(500, 300);
    CL_CollisionOutline probe("Gfx/missile.png", 128, accuracy_medium, true);
    probe.set_alignment(origin_center, 0, 0);
    probe.set_angle(CL_Angle(90, cl_degrees));
    // The probe is turned a quarter and placed far off the screen, where it first misses the
    // building.
    probe.set_translation(-10, 900);
    EXPECT_FALSE(building->hit_check(&probe, nullptr));

    // Nothing is clamped: a place off the screen is kept as given.
    building->set_pos(-10 - 46, 900);
    EXPECT_EQ(building->pos_x, -56.0f);
    EXPECT_EQ(building->pos_y, 900.0f);
    EXPECT_EQ(building->collision_outline->get_translation(), CL_Pointf(-56, 900));
    EXPECT_TRUE(building->hit_check(&probe, nullptr)) << "the outline's right edge now crosses the probe";

    // On screen: the picture appears only when drawn, and only there.
    building->set_pos(512, 384);
    // The picture is read before and after draw(), so only the pixels draw() changes are counted.
    const CL_PixelBuffer before = cl_test::read_pixels(window);
    building->draw();
    const CL_PixelBuffer after = cl_test::read_pixels(window);
    ASSERT_EQ(before.get_width(), 1024);
    int changed = 0;
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const int at = (y * 1024 + x) * 4;
            if (!std::equal(before.get_data() + at, before.get_data() + at + 4, after.get_data() + at)) {
                ++changed;
                // Each changed pixel lies within 46 px horizontally and 14 px vertically of (512,
                // 384). The picture is centred on the building's position.
                EXPECT_TRUE(std::abs(x - 512) <= 46 && std::abs(y - 384) <= 14) << "drawn at " << x << ", " << y;
            }
        }
    }
    EXPECT_GT(changed, 0);
}

TEST_F(BuildingTest, SetAngleOf90TurnsSpriteAndOutlineAQuarter)
{
    Building* building = build(500, 300);
    // Measured unturned, from the transformed contours, as the reference for the turn.
    const CL_Pointf flat = extent(*building->collision_outline);
    ASSERT_GT(flat.x, flat.y + 20) << "the helipad is wider than high";

    building->set_angle(90);
    EXPECT_EQ(building->angle, 90.0f);
    EXPECT_FLOAT_EQ(building->sprite->get_angle().to_degrees(), 90.0f);
    EXPECT_FLOAT_EQ(building->collision_outline->get_angle().to_degrees(), 90.0f);
    const CL_Pointf turned = extent(*building->collision_outline);
    // A quarter turn swaps width and height, to within a pixel.
    EXPECT_NEAR(turned.x, flat.y, 1.0f);
    EXPECT_NEAR(turned.y, flat.x, 1.0f);
    EXPECT_EQ(building->collision_outline->get_translation(), CL_Pointf(500, 300)) << "turned in place";
}

TEST_F(BuildingTest, DestroyedOnceWhenTheWorldIsTornDown)
{
    build<CountedBuilding>(100, 100);
    build<CountedBuilding>(900, 100);
    // In the flying state, with an owl placed, step() runs full world updates over the buildings.
    game_state = state_flying;
    place_owl(300, 300);
    step(10);
    EXPECT_EQ(CountedBuilding::destroyed, 0) << "a building never asks to be removed";
    // Destroying the world destroys each added building exactly once.
    world.reset();
    EXPECT_EQ(CountedBuilding::destroyed, 2);
}

TEST_F(BuildingTest, MissingDataOrAnUnknownTypeFailsTheConstructionNamingIt)
{
    struct Case {
        int type;
        std::string document; // the resources the world offers
        std::string folder;   // the working directory
        std::string named;
    };
    // A document without the helipad, a document whose Gfx picture is not found from the working
    // directory, and two type numbers the constructor rejects.
    const Case cases[] = {
        {0, test_data("objects/no_objects.xml"), game_data(""), "helipad"},
        // Everything in the document, but no Gfx folder beside the program.
        {0, game_data("resources.xml"), test_data("objects"), "Gfx/helipad.png"},
        {1, game_data("resources.xml"), game_data(""), "building type: 1"},
        {-1, game_data("resources.xml"), game_data(""), "building type: -1"},
    };
    // A construction that fails must not leave an entry in the world's list.
    const std::size_t listed_before = world->objects.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        world->resources = CL_ResourceManager(c.document);
        // The picture paths are relative, so the working directory decides whether Gfx/helipad.png
        // is found.
        std::filesystem::current_path(c.folder);
        try {
            Building building(c.type, world.get());
            ADD_FAILURE() << "constructed without " << c.named;
        } catch (const CL_Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(world->objects.size(), listed_before);
}

} // namespace
