#include "cl/input.h"

#include "cl/detail/window_impl.h"

CL_InputDevice::CL_InputDevice() : impl(std::make_shared<Impl>()) {}

bool CL_InputDevice::get_keycode(int keycode) const { return *impl->focus && impl->down.count(keycode) != 0; }

CL_InputSignal& CL_InputDevice::sig_key_down() { return impl->key_down; }
CL_InputSignal& CL_InputDevice::sig_key_up() { return impl->key_up; }
CL_InputSignal& CL_InputDevice::sig_key_dblclk() { return impl->key_dblclk; }
CL_InputSignal& CL_InputDevice::sig_pointer_move() { return impl->pointer_move; }

CL_InputContext::CL_InputContext() : impl(std::make_shared<Impl>()) {}

CL_InputDevice& CL_InputContext::get_keyboard(int) { return impl->keyboard; }
CL_InputDevice& CL_InputContext::get_mouse(int) { return impl->mouse; }
