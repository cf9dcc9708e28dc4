#pragma once

#include "game/game_object.h"

class CL_Sprite;
class CL_CollisionOutline;

// A stationary object with a sprite and an outline of its own, placed and
// turned by its creator; the one kind that can be hit.
class Building : public GameObject {
public:
    // Loads the picture and outline of the type (only 0, the helipad: sprite
    // "helipad" and "Gfx/helipad.png"); throws CL_Exception naming a missing
    // resource or file or an unknown type, and then keeps nothing.
    Building(int type, World* world);
    // Deletes the sprite, then the outline.
    ~Building() override;

    // Places the building and moves its outline there at once; cannot fail.
    void set_pos(int x, int y);
    // Turns the sprite and the outline to angle degrees, clockwise; cannot fail.
    void set_angle(float angle);

    // Draws the sprite at the position; cannot fail.
    void draw() override;
    // Advances the sprite by ms milliseconds; always true.
    bool update(int ms) override;
    // True when outline crosses the building's outline; other plays no part.
    bool hit_check(CL_CollisionOutline* outline, GameObject* other) override;

    // The picture, owned.
    CL_Sprite* sprite;
    // The outline, centred on the position, owned.
    CL_CollisionOutline* collision_outline;
    // The angle last set, in degrees.
    float angle = 0;
    // Position in window pixels, y growing downward.
    float pos_x = 0;
    float pos_y = 0;
};
