/*
 * The world loads the scene and, inside its constructor, runs the frame loop until Escape or a
 * window close. Each frame measures the elapsed time. While flying, update either tests the owl's
 * outline against the obstacle outlines to decide a win or loss, or steps the flight and the
 * objects; then the scene and text are drawn. The key handlers and update share the file-scope
 * thrusts, held flags, Federpower, state and clock; of these, create_owl zeroes only the thrusts.
 */
#include "game/world.h"

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

#include "game/game_object.h"
#include "game/owl.h"

// Starts at 1000 and is only lowered, by 1 per accepted key-down, so a run allows at most 1000
// thrust presses.
float federpower = 1000;
float thrust_up = 0;
float thrust_left = 0;
float thrust_right = 0;
bool key_up_held = false;
bool key_left_held = false;
bool key_right_held = false;
int game_state = 0;
uint32_t last_time = 0;

namespace {

// The held flag and thrust of an arrow key; both null for any other key.
struct ArrowKey {
    bool* held = nullptr;
    float* thrust = nullptr;
};

ArrowKey arrow_key(int id)
{
    switch (id) {
    case CL_KEY_RIGHT: return {&key_right_held, &thrust_right};
    case CL_KEY_LEFT: return {&key_left_held, &thrust_left};
    case CL_KEY_UP: return {&key_up_held, &thrust_up};
    default: return {};
    }
}

bool is_arrow(int id)
{
    return arrow_key(id).held != nullptr;
}

// Truncates toward zero; a value beyond int (only after absurdly long frames
// let the horizontal speed run away) saturates instead of being undefined.
int whole_pixels(double value)
{
    // NaN fails both comparisons below, so it is caught first; otherwise 2.5e9 gives INT_MAX and
    // -3.7 gives -3.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Deletes every object of a list: the deleter of the owning pointer that
// holds the objects of a world still under construction.
struct DeleteListedObjects {
    // Only the elements are deleted: the pointer refers to the World member objects, which is not
    // freed here.
    void operator()(std::list<GameObject*>* objects) const
    {
        for (GameObject* object : *objects) delete object;
    }
};

} // namespace

World::World(CL_DisplayWindow& display_window)
    : owl(nullptr), window(display_window), obstacle_sprite(nullptr), quit(false)
{
    // This constructor plays the whole game, and none of it may leak when a
    // step throws: owning pointers hold the obstacle sprite and the listed
    // objects until it returns, and only then leave them to the members. The
    // members point at them meanwhile, as the main loop draws with them.
    std::unique_ptr<CL_Sprite> held_obstacle_sprite;
    // A constructor that throws never runs ~World, so this and held_obstacle_sprite are the only
    // cleanup on failure.
    std::unique_ptr<std::list<GameObject*>, DeleteListedObjects> held_objects(&objects);
    CL_Slot slot_quit = window.sig_window_close().connect(this, &World::on_window_close);

    gc = window.get_gc();
    resources = CL_ResourceManager("resources.xml");
    background = CL_Texture(gc, "background", &resources);
    held_obstacle_sprite = std::make_unique<CL_Sprite>(gc, "obstacle", &resources);
    obstacle_sprite = held_obstacle_sprite.get();
    obstacle_outlines = CL_CollidableSprite::create_collision_outlines(gc, "obstacle", &resources, 128, accuracy_high);
    // create_owl moves owl_outlines[0] and [1]; the Owl constructor's check for two frames in
    // "owl1" runs before that indexing.
    owl_outlines = CL_CollidableSprite::create_collision_outlines(gc, "owl1", &resources, 128, accuracy_high);
    font_small = CL_Font(gc, "Arial", 25);
    font_large = CL_Font(gc, "Arial", 50);

    CL_InputContext& ic = window.get_ic();
    slot_key_down = ic.get_keyboard(0).sig_key_down().connect(this, &World::on_key_down);
    slot_key_up = ic.get_keyboard(0).sig_key_up().connect(this, &World::on_key_up);
    slot_mouse_down = ic.get_mouse(0).sig_key_down().connect(this, &World::on_mouse_down);
    slot_mouse_dblclick = ic.get_mouse(0).sig_key_dblclk().connect(this, &World::on_mouse_down);
    slot_mouse_up = ic.get_mouse(0).sig_key_up().connect(this, &World::on_mouse_up);
    slot_mouse_move = ic.get_mouse(0).sig_pointer_move().connect(this, &World::on_mouse_move);

    CL_ConsoleWindow console("Console", 80, 160);

    create_owl();
    game_state = state_ready;
    run();

    // Reached only when run returns; release without delete hands the objects and the sprite to
    // ~World.
    held_objects.release();
    held_obstacle_sprite.release();
}

World::~World()
{
    for (GameObject* object : objects) delete object;
    delete obstacle_sprite;
}

void World::add_object(GameObject* object)
{
    objects.push_back(object);
}

CL_GraphicContext World::get_gc()
{
    return gc;
}

void World::run()
{
    for (;;) {
        if (window.get_ic().get_keyboard(0).get_keycode(CL_KEY_ESCAPE)) return;
        if (quit) return;
        update();
        draw();
        window.flip(1);
        CL_KeepAlive::process(0);
    }
}

int World::calc_time_elapsed()
{
    // The clock's low 32 bits wrap, but unsigned subtraction still gives the gap: 5 - 4294967291
    // yields 10.
    uint32_t now = static_cast<uint32_t>(CL_System::get_time());
    if (last_time == 0) last_time = now;
    uint32_t elapsed = now - last_time;
    last_time = now;
    return static_cast<int>(elapsed);
}

void World::on_window_close()
{
    quit = true;
}

void World::create_owl()
{
    owl = new Owl(this);
    owl_outlines[0].set_translation(owl->get_x(), owl->get_y());
    owl_outlines[1].set_translation(owl->get_x(), owl->get_y());
    add_object(owl);

    fall_speed = 0;
    gravity_step = 0;
    time_delta = 0;
    move_y = 0;
    thrust_up = 0;
    thrust_right = 0;
    thrust_left = 0;
    speed_x = 0;
    move_x = 0;
}

void World::draw()
{
    CL_Rect window_rect = window.get_viewport();

    gc.set_texture(0, background);
    CL_Draw::texture(gc, CL_Rectf(window_rect), CL_Colorf::white, CL_Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    gc.reset_texture(0);

    for (GameObject* object : objects) object->draw();

    std::ostringstream out;
    out << federpower;

    obstacle_sprite->draw(gc, 0, 0);

    font_small.draw_text(gc, 20, 20, "Federpower: " + out.str(), CL_Colorf::white);

    switch (game_state) {
    case state_ready: font_large.draw_text(gc, 100, 300, "Fly to the nest!", CL_Colorf::white); break;
    case state_won: font_large.draw_text(gc, 480, 300, "You win!", CL_Colorf::white); break;
    case state_lost: font_large.draw_text(gc, 480, 300, "Game over!", CL_Colorf::white); break;
    default: break;
    }
}

void World::on_key_down(const CL_InputEvent& key, const CL_InputState&)
{
    // The first arrow key-down in the ready state starts the flight and then counts as a thrust
    // press itself.
    if (game_state == state_ready && is_arrow(key.id)) game_state = state_flying;

    if (game_state != state_flying || !(federpower > 0)) return;

    ArrowKey arrow = arrow_key(key.id);
    if (!arrow.held) return;
    *arrow.held = true;
    owl->flying = true;
    owl->set_anim_delay(300);
    *arrow.thrust += 1.0;
    // Each accepted press adds 1 to the thrust and spends 1 Federpower: five Up presses make
    // thrust_up 5 and leave 995.
    federpower -= 1.0;
}

void World::on_key_up(const CL_InputEvent& key, const CL_InputState&)
{
    ArrowKey arrow = arrow_key(key.id);
    if (!arrow.held) return;
    owl->set_anim_delay(700);
    *arrow.held = false;
}

void World::on_mouse_down(const CL_InputEvent&, const CL_InputState&) {}

void World::on_mouse_up(const CL_InputEvent&, const CL_InputState&) {}

void World::on_mouse_move(const CL_InputEvent&, const CL_InputState&) {}

void World::update()
{
    // Read every frame, even when not flying, so the first flying step covers one frame, not the
    // time spent ready.
    int ms = calc_time_elapsed();

    if (game_state != state_flying) return;

    // The test uses the position from the previous step, before this frame's move.
    if (check_obstacle_collision()) {
        // At (900, 520) a fall_speed of 60 wins and one of 80 crashes; a touch anywhere else
        // crashes.
        if (is_owl_in_nest() && fall_speed < 75.0) {
            game_state = state_won;
            owl->flying = false;
        } else {
            game_state = state_lost;
            owl->crashed = true;
        }
    } else {
        update_flight(static_cast<double>(ms));

        // Objects answering false are deleted and erased, with erase giving the next iterator; the
        // owl always answers true.
        for (auto it = objects.begin(); it != objects.end();) {
            if ((*it)->update(ms)) {
                ++it;
            } else {
                delete *it;
                it = objects.erase(it);
            }
        }
    }

    // Thrust decay: released keys lose thrust per frame, not per second.
    if (!key_up_held && thrust_up > 0) {
        // When up thrust runs out, falling restarts from 1 pixel per second and the pending
        // vertical move is dropped.
        thrust_up = thrust_up - 0.5;
        if (thrust_up <= 0) {
            thrust_up = 0;
            fall_speed = 1.0;
            move_y = 0;
        }
    }
    if (!key_right_held && thrust_right > 0) thrust_right = thrust_right - 0.5;
    if (!key_left_held && thrust_left > 0) thrust_left = thrust_left - 0.5;
}

bool World::check_obstacle_collision()
{
    // The outline is picked by the flying sprite's frame even while the sitting sprite is drawn.
    int f = owl->get_current_frame();
    for (CL_CollisionOutline& outline : obstacle_outlines)
        if (outline.collide(owl_outlines[f], true)) return true;
    return false;
}

bool World::is_owl_in_nest()
{
    return owl->get_x() > 870.0 && owl->get_y() > 500.0;
}

void World::update_flight(double ms)
{
    // 16 ms gives a time_delta of 0.016 and a gravity_step of about 0.157.
    time_delta = ms / 1000.0;
    gravity_step = 9.807 * time_delta;

    // A move of a pixel or more was applied by the last owl->move and starts over from 0; a
    // smaller one was not applied and carries over.
    if (move_y >= 1.0 || move_y <= -1.0) move_y = 0;
    if (move_x >= 1.0 || move_x <= -1.0) move_x = 0;

    if (move_y < 0) {
        fall_speed = 0;
        if (thrust_up > 40.0) thrust_up = 40.0;
    }
    if (move_x > 0 && thrust_right > 50.0) thrust_right = 50.0;
    if (move_x < 0 && thrust_left > 50.0) thrust_left = 50.0;

    fall_speed = fall_speed + gravity_step;
    // At 16 ms with Right held, thrust_right 5 and speed_x 0, speed_x is 0.08 first, then settles
    // near 0.095 (0.16 of itself plus 0.08), so move_x passes 1 on the 11th step.
    speed_x = speed_x * time_delta * 10.0 + thrust_right * time_delta - thrust_left * time_delta;
    move_x = move_x + speed_x;
    // At 16 ms with fall_speed 0.157 and thrust_up 5, move_y changes by about 0.0025 - 0.08 =
    // -0.0775, upward.
    move_y = time_delta * fall_speed - thrust_up * time_delta + move_y;

    // Truncation toward zero: a move_x of -0.9 moves nothing.
    owl->move(whole_pixels(move_x), whole_pixels(move_y));

    owl_outlines[0].set_translation(owl->get_x(), owl->get_y());
    owl_outlines[1].set_translation(owl->get_x(), owl->get_y());
}

bool World::hit_check(CL_CollisionOutline* outline, GameObject* other)
{
    // The first hit ends the search; objects that keep the base hit_check never count.
    for (GameObject* object : objects) {
        if (object == other) continue;
        if (object->hit_check(outline, other)) return true;
    }
    return false;
}
