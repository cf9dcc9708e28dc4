/*
 * A missile loads two sprites, a hit sound and an outline, then on each update advances its
 * animation, flies along its heading and asks the world whether its outline touches a listed
 * object other than its owner. The first hit swaps the current sprite to the explosion, plays the
 * sound and ends the flight and the hit tests. update answers false once the explosion finishes or
 * the position is over 100 pixels outside the window, and the world then deletes the missile.
 */
#include "game/missile.h"

#include <cmath>
#include <memory>

#include "game/world.h"

Missile::Missile(World* world, GameObject* owner) : GameObject(world)
{
    CL_GraphicContext gc = world->get_gc();
    // Held by smart pointers until the last step that can throw, so that a
    // failed load releases what was already made.
    auto new_sprite_missile = std::make_unique<CL_Sprite>(gc, "Missile", &world->resources);
    auto new_sprite_explosion = std::make_unique<CL_Sprite>(gc, "Explosion", &world->resources);
    auto new_sound_hit = std::make_unique<CL_SoundBuffer>("MissileHit", &world->resources);
    auto new_outline = std::make_unique<CL_CollisionOutline>("Gfx/missile.png", 128, accuracy_medium, true);
    new_outline->set_alignment(origin_center, 0.0f, 0.0f);
    new_sound_hit->set_volume(1.0f);
    new_sound_hit->prepare(false);

    sprite_missile = new_sprite_missile.release();
    sprite_explosion = new_sprite_explosion.release();
    sound_hit = new_sound_hit.release();
    collision_outline = new_outline.release();
    // sprite only aliases one of the two owned sprites, which the destructor deletes through their
    // own pointers.
    sprite = sprite_missile;
    exploding = false;
    this->owner = owner;
}

Missile::~Missile()
{
    delete sprite_missile;
    delete sprite_explosion;
    delete sound_hit;
    delete collision_outline;
}

void Missile::set_pos(int x, int y)
{
    pos_x = float(x);
    pos_y = float(y);
    collision_outline->set_translation(pos_x, pos_y);
}

void Missile::set_angle(float angle)
{
    this->angle = angle;
    sprite->set_angle(CL_Angle(this->angle, cl_degrees));
    collision_outline->set_angle(CL_Angle(this->angle, cl_degrees));
}

void Missile::set_speed(float speed)
{
    this->speed = speed;
}

void Missile::move(float length)
{
    // The single-precision pi held as a double, and the float roundings
    // between the steps, keep the path the same on every platform.
    float r = float(double(angle) * 3.1415927410125732 / 180.0);
    // Heading 90: sin is 1 and cos about 0, so a length of 8 adds 8 to x; heading 0 subtracts 8
    // from y, moving up.
    float s = float(std::sin(double(r)));
    pos_x = float(double(pos_x) + double(s) * double(length));

    r = float(double(angle) * 3.1415927410125732 / 180.0);
    float c = float(std::cos(double(r)));
    pos_y = float(double(pos_y) - double(c) * double(length));

    collision_outline->set_translation(pos_x, pos_y);
}

void Missile::draw()
{
    CL_GraphicContext gc = world->get_gc();
    sprite->draw(gc, pos_x, pos_y);
}

bool Missile::update(int ms)
{
    sprite->update(ms);
    float seconds = float(ms / 1000.0);

    if (exploding) {
        if (sprite->is_finished()) return false;
    } else {
        float length = float(double(speed) * double(seconds));
        move(length);

        // Tested after the move, at the new position; owner is passed so the world skips it.
        if (world->hit_check(collision_outline, owner)) {
            // The session plays to its end although its handle is dropped.
            sound_hit->play(false);
            sprite = sprite_explosion;
            sprite->set_angle(CL_Angle(0.0f, cl_degrees));
            sprite->set_alpha(0.85f);
            exploding = true;
        }
    }

    CL_GraphicContext gc = world->get_gc();
    // The bounds follow the current context size: in a 1024-wide window, x above 1124 ends the
    // missile.
    if (pos_x < -100.0) return false;
    if (pos_y < -100.0) return false;
    if (pos_x > gc.get_width() + 100) return false;
    if (pos_y > gc.get_height() + 100) return false;
    return true;
}
