#include "game/building.h"

#include <memory>
#include <string>

#include "game/world.h"

Building::Building(int type, World* world) : GameObject(world)
{
    CL_GraphicContext gc = world->get_gc();
    // Every operation uses the sprite and the outline without condition, so
    // a type without them must not come into being.
    if (type != 0) throw CL_Exception("Unknown building type: " + std::to_string(type));

    // Held by smart pointers until both exist, so that a failed load releases
    // the sprite.
    auto new_sprite = std::make_unique<CL_Sprite>(gc, "helipad", &world->resources);
    auto new_outline = std::make_unique<CL_CollisionOutline>("Gfx/helipad.png", 128, accuracy_medium, true);
    new_outline->set_alignment(origin_center, 0.0f, 0.0f);

    sprite = new_sprite.release();
    collision_outline = new_outline.release();
}

Building::~Building()
{
    delete sprite;
    delete collision_outline;
}

void Building::set_pos(int x, int y)
{
    pos_x = float(x);
    pos_y = float(y);
    collision_outline->set_translation(pos_x, pos_y);
}

void Building::set_angle(float angle)
{
    this->angle = angle;
    sprite->set_angle(CL_Angle(this->angle, cl_degrees));
    collision_outline->set_angle(CL_Angle(this->angle, cl_degrees));
}

void Building::draw()
{
    CL_GraphicContext gc = world->get_gc();
    sprite->draw(gc, pos_x, pos_y);
}

bool Building::update(int ms)
{
    sprite->update(ms);
    return true;
}

bool Building::hit_check(CL_CollisionOutline* outline, GameObject* /*other*/)
{
    return collision_outline->collide(*outline, true);
}
