#pragma once

#include "game/game_object.h"

class CL_Sprite;

// The player's owl: three sprites, a position and the flying and crashed flags.
class Owl : public GameObject {
public:
    // Loads "owl1", "owlsit" and "owlxx" from the world's resources; throws
    // CL_Exception when one is missing or "owl1" has fewer than two frames.
    explicit Owl(World* world);
    // Deletes the three sprites.
    ~Owl() override;

    // The flying sprite's current frame index; cannot fail.
    int get_current_frame();
    // The owl's x in window pixels.
    float get_x();
    // The owl's y in window pixels, growing downward.
    float get_y();
    // Moves the owl by whole pixels, without limit.
    void move(int dx, int dy);
    // Sets every frame delay of the flying sprite in milliseconds.
    void set_anim_delay(int milliseconds);
    // Advances the flying animation; always true.
    bool update(int milliseconds) override;
    // Draws the flying or sitting sprite, then the crash overlay when crashed.
    void draw() override;

    // True: the flying sprite is drawn; false: the sitting one.
    bool flying;
    // True: the crash overlay is drawn on top.
    bool crashed;
    // The flying owl, the only animated sprite; owned.
    CL_Sprite* sprite_fly;
    // The sitting owl; owned.
    CL_Sprite* sprite_sit;
    // The crash overlay; owned.
    CL_Sprite* sprite_crash;
    // Where all three sprites are drawn, window pixels, y growing downward.
    float pos_x;
    float pos_y;
};
