// The one rule for empty handles: every operation on a default-constructed
// handle throws CL_Exception "<Class>::<operation>: the handle is empty",
// while construction, copies, assignment and is_null stay harmless.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cl/cl.h"

namespace {

// One operation to try on an empty handle, with the message it must throw.
struct Row {
    // "<Class>::<operation>": the message is this, then ": the handle is empty".
    std::string operation;
    // Each lambda constructs its own empty handle, so rows share no state.
    std::function<void()> call;
};

// Runs every row and keeps going after a failure, so one run reports each offending operation;
// only CL_Exception is caught, so any other exception type leaves the loop and fails the test.
void expect_empty_handle_failures(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        try {
            row.call();
            ADD_FAILURE() << row.operation << " did not throw";
        } catch (const CL_Exception& e) {
            // An exact match: extra text after the message, or another class or operation name,
            // fails the row.
            EXPECT_EQ(std::string(e.what()), row.operation + ": the handle is empty");
        }
    }
}

TEST(EmptyHandle, EveryOperationThrowsNamingTheClassAndTheCall)
{
    // Arguments that are fine in themselves, so that only the empty handle
    // can be what fails. None needs the layer set up: the check comes first.
    CL_GraphicContext gc;
    // A real 4x4 buffer, so the outline built from it is not empty and collide can fail only
    // because of its empty receiver.
    const CL_PixelBuffer pixels(4, 4);
    const CL_CollisionOutline outline(pixels);

    // The const get_data row checks that the const overload reports the same name as the non-const
    // one.
    const std::vector<Row> rows = {
        {"CL_ResourceManager::resource_exists", [] { CL_ResourceManager().resource_exists("a"); }},
        {"CL_ResourceManager::get_resource_type", [] { CL_ResourceManager().get_resource_type("a"); }},
        {"CL_ResourceManager::get_resource_names", [] { CL_ResourceManager().get_resource_names(); }},
        {"CL_ResourceManager::get_base_path", [] { CL_ResourceManager().get_base_path(); }},

        {"CL_DisplayWindow::get_gc", [] { CL_DisplayWindow().get_gc(); }},
        {"CL_DisplayWindow::get_ic", [] { CL_DisplayWindow().get_ic(); }},
        {"CL_DisplayWindow::get_viewport", [] { CL_DisplayWindow().get_viewport(); }},
        {"CL_DisplayWindow::flip", [] { CL_DisplayWindow().flip(1); }},
        {"CL_DisplayWindow::sig_window_close", [] { CL_DisplayWindow().sig_window_close(); }},

        {"CL_GraphicContext::get_width", [] { CL_GraphicContext().get_width(); }},
        {"CL_GraphicContext::get_height", [] { CL_GraphicContext().get_height(); }},
        {"CL_GraphicContext::set_texture", [] { CL_GraphicContext().set_texture(0, CL_Texture()); }},
        {"CL_GraphicContext::reset_texture", [] { CL_GraphicContext().reset_texture(0); }},

        {"CL_Texture::get_width", [] { CL_Texture().get_width(); }},
        {"CL_Texture::get_height", [] { CL_Texture().get_height(); }},

        {"CL_Font::draw_text", [&] { CL_Font().draw_text(gc, 0, 0, "text"); }},
        {"CL_Font::get_file", [] { CL_Font().get_file(); }},

        {"CL_SoundBuffer::set_volume", [] { CL_SoundBuffer().set_volume(0.5f); }},
        {"CL_SoundBuffer::get_volume", [] { CL_SoundBuffer().get_volume(); }},
        {"CL_SoundBuffer::prepare", [] { CL_SoundBuffer().prepare(); }},
        {"CL_SoundBuffer::play", [] { CL_SoundBuffer().play(); }},

        {"CL_SoundBuffer_Session::play", [] { CL_SoundBuffer_Session().play(); }},
        {"CL_SoundBuffer_Session::stop", [] { CL_SoundBuffer_Session().stop(); }},
        {"CL_SoundBuffer_Session::is_playing", [] { CL_SoundBuffer_Session().is_playing(); }},

        {"CL_SoundOutput::get_mixing_frequency", [] { CL_SoundOutput().get_mixing_frequency(); }},
        {"CL_SoundOutput::get_buffer_ms", [] { CL_SoundOutput().get_buffer_ms(); }},

        {"CL_PixelBuffer::get_width", [] { CL_PixelBuffer().get_width(); }},
        {"CL_PixelBuffer::get_height", [] { CL_PixelBuffer().get_height(); }},
        {"CL_PixelBuffer::get_pitch", [] { CL_PixelBuffer().get_pitch(); }},
        {"CL_PixelBuffer::get_data", [] { CL_PixelBuffer().get_data(); }},
        {"CL_PixelBuffer::get_data", [] { static_cast<const CL_PixelBuffer&>(CL_PixelBuffer()).get_data(); }},
        {"CL_PixelBuffer::get_alpha", [] { CL_PixelBuffer().get_alpha(0, 0); }},
        {"CL_PixelBuffer::copy", [] { CL_PixelBuffer().copy(CL_Rect(0, 0, 0, 0)); }},

        {"CL_InputContext::get_keyboard", [] { CL_InputContext().get_keyboard(); }},
        {"CL_InputContext::get_mouse", [] { CL_InputContext().get_mouse(); }},

        {"CL_InputDevice::get_keycode", [] { CL_InputDevice().get_keycode(CL_KEY_UP); }},
        {"CL_InputDevice::sig_key_down", [] { CL_InputDevice().sig_key_down(); }},
        {"CL_InputDevice::sig_key_up", [] { CL_InputDevice().sig_key_up(); }},
        {"CL_InputDevice::sig_key_dblclk", [] { CL_InputDevice().sig_key_dblclk(); }},
        {"CL_InputDevice::sig_pointer_move", [] { CL_InputDevice().sig_pointer_move(); }},
    };
    // The first table is run on its own, so its failures are reported before the sprite and
    // outline rows.
    expect_empty_handle_failures(rows);

    // The sprite and the collision outline follow the same rule.
    const std::vector<Row> sprite_and_outline_rows = {
        {"CL_Sprite::draw", [&] { CL_Sprite().draw(gc, 0, 0); }},
        {"CL_Sprite::update", [] { CL_Sprite().update(10); }},
        {"CL_Sprite::set_delay", [] { CL_Sprite().set_delay(10); }},
        {"CL_Sprite::get_frame_delay", [] { CL_Sprite().get_frame_delay(0); }},
        {"CL_Sprite::get_current_frame", [] { CL_Sprite().get_current_frame(); }},
        {"CL_Sprite::get_frame_count", [] { CL_Sprite().get_frame_count(); }},
        {"CL_Sprite::is_finished", [] { CL_Sprite().is_finished(); }},
        {"CL_Sprite::is_looping", [] { CL_Sprite().is_looping(); }},
        {"CL_Sprite::get_width", [] { CL_Sprite().get_width(); }},
        {"CL_Sprite::get_height", [] { CL_Sprite().get_height(); }},
        {"CL_Sprite::set_angle", [] { CL_Sprite().set_angle(CL_Angle::from_degrees(10)); }},
        {"CL_Sprite::get_angle", [] { CL_Sprite().get_angle(); }},
        {"CL_Sprite::set_alpha", [] { CL_Sprite().set_alpha(0.5f); }},
        {"CL_Sprite::get_alpha", [] { CL_Sprite().get_alpha(); }},
        {"CL_Sprite::set_alignment", [] { CL_Sprite().set_alignment(origin_center); }},

        {"CL_CollisionOutline::set_translation", [] { CL_CollisionOutline().set_translation(1, 2); }},
        {"CL_CollisionOutline::set_alignment", [] { CL_CollisionOutline().set_alignment(origin_center); }},
        {"CL_CollisionOutline::set_angle", [] { CL_CollisionOutline().set_angle(CL_Angle::from_degrees(10)); }},
        {"CL_CollisionOutline::get_translation", [] { CL_CollisionOutline().get_translation(); }},
        {"CL_CollisionOutline::get_angle", [] { CL_CollisionOutline().get_angle(); }},
        {"CL_CollisionOutline::collide", [&] { CL_CollisionOutline().collide(outline); }},
        {"CL_CollisionOutline::get_contours", [] { CL_CollisionOutline().get_contours(); }},
        {"CL_CollisionOutline::get_transformed_contours", [] { CL_CollisionOutline().get_transformed_contours(); }},
        {"CL_CollisionOutline::get_width", [] { CL_CollisionOutline().get_width(); }},
        {"CL_CollisionOutline::get_height", [] { CL_CollisionOutline().get_height(); }},
    };
    expect_empty_handle_failures(sprite_and_outline_rows);

    // An empty handle given as an argument: "<Class>::<operation>(<argument>)",
    // "<Class>(<argument>)" for a constructor
    // (CL_CollisionOutline::collide and CL_CollidableSprite's outlines have
    // theirs in collision_outline_test.cpp).
    CL_ResourceManager no_resources;
    // These rows also pass the empty gc, yet expect the message to name the other argument, so
    // that argument must be checked before the graphic context; a gc check first would give "(gc)"
    // instead.
    const std::vector<Row> argument_rows = {
        {"CL_Sprite(resources)", [&] { CL_Sprite(gc, "a", &no_resources); }},
        {"CL_Texture(resources)", [&] { CL_Texture(gc, "a", &no_resources); }},
        {"CL_Texture(image)", [&] { CL_Texture(gc, CL_PixelBuffer()); }},
        {"CL_CollisionOutline(image)", [] { CL_CollisionOutline{CL_PixelBuffer()}; }},
        {"CL_SoundBuffer(resources)", [&] { CL_SoundBuffer("a", &no_resources); }},
    };
    // Fails on the first argument-row message that names the gc or omits the argument.
    expect_empty_handle_failures(argument_rows);
}

// What is exempt from the rule: an empty handle can be made, copied,
// assigned, asked is_null and destroyed.
template <class... Handle>
void expect_harmless_when_empty()
{
    // A C++20 template lambda, applied to each Handle type by the fold expression below; taking
    // the handle by value already copies it once.
    auto check = []<class H>(H empty) {
        // Copy construction and then copy assignment from an empty handle.
        H copy = empty;
        H assigned;
        assigned = copy;
        // Copies and assignments of an empty handle must stay empty, not pick up some default
        // object.
        EXPECT_TRUE(empty.is_null() && copy.is_null() && assigned.is_null());
    };
    (check(Handle()), ...);
}

TEST(EmptyHandle, MakingCopyingAssigningAndAskingIsNullNeverThrow)
{
    // The extra parentheses keep the template argument commas from splitting the macro's argument;
    // a throw from any copy, assignment or is_null fails here, and a non-null result fails inside
    // check.
    EXPECT_NO_THROW(
        (expect_harmless_when_empty<CL_ResourceManager, CL_DisplayWindow, CL_GraphicContext, CL_Texture, CL_Font,
                                    CL_SoundBuffer, CL_SoundBuffer_Session, CL_SoundOutput, CL_PixelBuffer,
                                    CL_InputContext, CL_InputDevice, CL_Sprite, CL_CollisionOutline>()));
}

} // namespace
