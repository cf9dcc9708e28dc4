/*
 * Gives the input device and context handles their accessors. It also builds a window's input
 * context: a keyboard and a mouse, each with its own signals and set of held codes, sharing the
 * window's focus flag.
 */
#include "cl/input.h"

#include "cl/detail/handle.h"
#include "cl/detail/window_impl.h"

bool CL_InputDevice::get_keycode(int keycode) const
{
    const Impl& device = cl_detail::checked_impl(impl, "CL_InputDevice::get_keycode");
    // A code counts as down only while the window has focus, so keys still listed as held after
    // focus is lost read as up.
    return *device.focus && device.down.count(keycode) != 0;
}

CL_InputSignal& CL_InputDevice::sig_key_down()
{
    return cl_detail::checked_impl(impl, "CL_InputDevice::sig_key_down").key_down;
}

CL_InputSignal& CL_InputDevice::sig_key_up()
{
    return cl_detail::checked_impl(impl, "CL_InputDevice::sig_key_up").key_up;
}

CL_InputSignal& CL_InputDevice::sig_key_dblclk()
{
    return cl_detail::checked_impl(impl, "CL_InputDevice::sig_key_dblclk").key_dblclk;
}

CL_InputSignal& CL_InputDevice::sig_pointer_move()
{
    return cl_detail::checked_impl(impl, "CL_InputDevice::sig_pointer_move").pointer_move;
}

// The device index is ignored: each context has exactly one keyboard and one mouse.
CL_InputDevice& CL_InputContext::get_keyboard(int)
{
    return cl_detail::checked_impl(impl, "CL_InputContext::get_keyboard").keyboard;
}

CL_InputDevice& CL_InputContext::get_mouse(int)
{
    return cl_detail::checked_impl(impl, "CL_InputContext::get_mouse").mouse;
}

namespace cl_detail {
CL_InputContext make_input_context(const std::shared_ptr<bool>& focus)
{
    CL_InputContext ic;
    auto& context = impl_of(ic);
    context = std::make_shared<CL_InputContext::Impl>();
    for (CL_InputDevice* device : {&context->keyboard, &context->mouse}) {
        impl_of(*device) = std::make_shared<CL_InputDevice::Impl>();
        // This replaces the device's own default flag with the window's shared one, so all devices
        // of a window see the same focus.
        impl_of(*device)->focus = focus;
    }
    return ic;
}
} // namespace cl_detail
