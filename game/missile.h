#pragma once

#include "game/game_object.h"

class CL_Sprite;
class CL_SoundBuffer;
class CL_CollisionOutline;

// A missile: flies straight along its heading, explodes at the first listed
// object it touches (its owner left out) and leaves the scene when the
// explosion has finished or it is more than 100 pixels off screen.
class Missile : public GameObject {
public:
    // Loads "Missile", "Explosion", "MissileHit" and the outline of
    // "Gfx/missile.png" and prepares the sound; throws CL_Exception naming what
    // is missing, or when no sound output is open, and then keeps nothing.
    // owner may be null.
    Missile(World* world, GameObject* owner);
    // Deletes the two sprites, the hit sound and the outline.
    ~Missile() override;

    // Places the missile and its outline at (x, y); cannot fail.
    void set_pos(int x, int y);
    // Sets the heading in degrees (0 up, clockwise) and turns the current
    // sprite and the outline to it; cannot fail.
    void set_angle(float angle);
    // Sets the speed in pixels per second; cannot fail.
    void set_speed(float speed);
    // Moves the missile and its outline length pixels along its heading; cannot fail.
    void move(float length);

    // Draws the current sprite at the position; cannot fail.
    void draw() override;
    // Animates, flies and tests for a hit (explodes on one); false once the
    // explosion has finished or the missile is beyond the bounds.
    bool update(int ms) override;

    // The flying missile, owned.
    CL_Sprite* sprite_missile;
    // The explosion, owned.
    CL_Sprite* sprite_explosion;
    // The hit sound, owned.
    CL_SoundBuffer* sound_hit;
    // The current sprite: sprite_missile until the hit, then sprite_explosion.
    CL_Sprite* sprite;
    // The outline, centred on the position, owned.
    CL_CollisionOutline* collision_outline;
    // The object that fired the missile, left out of its hit tests; not owned.
    GameObject* owner;
    // Heading in degrees: 0 up, 90 right.
    float angle = 0;
    // Pixels per second.
    float speed = 0;
    // Position in window pixels, y growing downward.
    float pos_x = 0;
    float pos_y = 0;
    // True from the hit on.
    bool exploding;
};
