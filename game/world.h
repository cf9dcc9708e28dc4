#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "cl/cl.h"

class GameObject;
class Owl;

// The game states.
constexpr int state_ready = 0;
constexpr int state_flying = 1;
constexpr int state_won = 2;
constexpr int state_lost = 3;

// Federpower left; each accepted thrust key-down spends 1.
extern float federpower;
// Thrusts in pixels per second, raised by the arrow keys.
extern float thrust_up;
extern float thrust_left;
extern float thrust_right;
// Whether each arrow key is held.
extern bool key_up_held;
extern bool key_left_held;
extern bool key_right_held;
// One of state_ready .. state_lost.
extern int game_state;
// Low 32 bits of the previous frame's clock reading; 0 means none.
extern uint32_t last_time;

// The scene: resources, window, objects and flight; its construction plays the game.
class World {
public:
    // Loads the scene onto window, creates the owl and runs the main loop until
    // Escape or a close; throws CL_Exception when a resource cannot be loaded.
    explicit World(CL_DisplayWindow& window);
    // Deletes every listed object, then the obstacle sprite.
    ~World();

    // One world per run, never copied.
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Appends object to the list; the world owns it from then on.
    void add_object(GameObject* object);
    // A handle on the window's graphic context.
    CL_GraphicContext get_gc();

    // Runs frames until Escape is down or quit is set.
    void run();
    // Whole milliseconds since the previous call, 0 on the first.
    int calc_time_elapsed();
    // Sets quit.
    void on_window_close();

    // Makes the owl at its start, lists it and zeroes the flight quantities.
    void create_owl();

    // Paints one whole frame.
    void draw();

    // Arrow key-downs start the flight and add thrust while Federpower lasts.
    void on_key_down(const CL_InputEvent& key, const CL_InputState& state);
    // Arrow key-ups clear the held flag and slow the owl's animation.
    void on_key_up(const CL_InputEvent& key, const CL_InputState& state);
    // Mouse events do nothing.
    void on_mouse_down(const CL_InputEvent& key, const CL_InputState& state);
    void on_mouse_up(const CL_InputEvent& key, const CL_InputState& state);
    void on_mouse_move(const CL_InputEvent& key, const CL_InputState& state);

    // One frame of game logic: touch test, landing rules, flight and decay.
    void update();
    // True when the owl's current outline touches an obstacle outline.
    bool check_obstacle_collision();
    // True when the owl is right of x 870 and below y 500.
    bool is_owl_in_nest();

    // One flight step of ms milliseconds: gravity, thrust and whole-pixel moves.
    void update_flight(double ms);

    // True when a listed object other than other reports outline touching it.
    bool hit_check(CL_CollisionOutline* outline, GameObject* other);

    // The resource document read from "resources.xml".
    CL_ResourceManager resources;
    // The player's owl; owned through objects.
    Owl* owl;
    // What gravity adds to fall_speed in the current step, pixels per second.
    double gravity_step;
    // Downward speed built by gravity alone, pixels per second.
    double fall_speed;
    // Length of the current step in seconds.
    double time_delta;
    // Vertical movement not yet applied, pixels, positive down.
    double move_y;
    // Horizontal distance of the current step, pixels, positive right.
    double speed_x;
    // Horizontal movement not yet applied, pixels.
    double move_x;
    // Connections of the input handlers; destroying one disconnects it.
    CL_Slot slot_mouse_down;
    CL_Slot slot_mouse_up;
    CL_Slot slot_mouse_dblclick;
    CL_Slot slot_mouse_move;
    CL_Slot slot_key_down;
    CL_Slot slot_key_up;
    // Stretched over the whole window each frame.
    CL_Texture background;
    // The heads-up line's font and the state messages' font.
    CL_Font font_small;
    CL_Font font_large;
    // Every game object in the order added; the world owns them.
    std::list<GameObject*> objects;
    // The game window and its graphic context.
    CL_DisplayWindow window;
    CL_GraphicContext gc;
    // The obstacle layer, drawn over the objects; owned.
    CL_Sprite* obstacle_sprite;
    // One outline per frame of "obstacle" and of "owl1"; owl outlines 0 and 1 follow the owl.
    std::vector<CL_CollisionOutline> obstacle_outlines;
    std::vector<CL_CollisionOutline> owl_outlines;
    // Set by a close of the window; ends the main loop.
    bool quit;
};
