#include "game/owl.h"

#include <memory>
#include <string>

#include "game/world.h"

Owl::Owl(World* world)
    : GameObject(world), flying(false), crashed(false), sprite_fly(nullptr), sprite_sit(nullptr), sprite_crash(nullptr),
      pos_x(0.0f), pos_y(0.0f)
{
    CL_GraphicContext gc = world->get_gc();
    // Held by smart pointers until the last step that can throw, so that a
    // failed load releases what was already made.
    auto new_sprite_fly = std::make_unique<CL_Sprite>(gc, "owl1", &world->resources);
    // The flight keeps the outlines of frames 0 and 1 with the owl, and the
    // touch test picks an outline by this sprite's frame: both need two.
    if (new_sprite_fly->get_frame_count() < 2)
        throw CL_Exception("Sprite resource 'owl1' needs at least 2 frames, it has " +
                           std::to_string(new_sprite_fly->get_frame_count()));
    flying = false;
    auto new_sprite_sit = std::make_unique<CL_Sprite>(gc, "owlsit", &world->resources);
    auto new_sprite_crash = std::make_unique<CL_Sprite>(gc, "owlxx", &world->resources);
    new_sprite_fly->set_delay(700);
    pos_x = 30;
    pos_y = 622;
    crashed = false;

    sprite_fly = new_sprite_fly.release();
    sprite_sit = new_sprite_sit.release();
    sprite_crash = new_sprite_crash.release();
}

Owl::~Owl()
{
    delete sprite_crash;
    delete sprite_sit;
    delete sprite_fly;
}

int Owl::get_current_frame()
{
    return sprite_fly->get_current_frame();
}

float Owl::get_x()
{
    return pos_x;
}

float Owl::get_y()
{
    return pos_y;
}

void Owl::move(int dx, int dy)
{
    pos_x += dx;
    pos_y += dy;
}

void Owl::set_anim_delay(int milliseconds)
{
    sprite_fly->set_delay(milliseconds);
}

bool Owl::update(int milliseconds)
{
    sprite_fly->update(milliseconds);
    return true;
}

void Owl::draw()
{
    CL_GraphicContext gc = world->get_gc();
    if (flying) sprite_fly->draw(gc, pos_x, pos_y);
    else sprite_sit->draw(gc, pos_x, pos_y);
    if (crashed) sprite_crash->draw(gc, pos_x, pos_y);
}
