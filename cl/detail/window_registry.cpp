/*
 * Keeps the one current window, held weakly so it never keeps that window alive, and the single
 * flip hook, as file-level state every caller shares.
 */
#include "cl/detail/window_registry.h"

namespace {
std::weak_ptr<CL_DisplayWindow::Impl> current;
std::function<void()> hook;
} // namespace

namespace cl_detail {

std::shared_ptr<CL_DisplayWindow::Impl> current_window()
{
    return current.lock();
}

void set_current_window(const std::shared_ptr<CL_DisplayWindow::Impl>& window)
{
    current = window;
}

std::function<void()>& flip_hook()
{
    return hook;
}

} // namespace cl_detail
