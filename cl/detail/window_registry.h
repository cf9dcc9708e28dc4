#pragma once
// Layer-internal: the window that events and injections go to, and the hook
// that runs after every flip. Included only by the layer's own sources.
#include <functional>
#include <memory>

#include "cl/display_window.h"

namespace cl_detail {

// The window that events and injections go to (the one made last), or null
// once it is gone; cannot fail.
std::shared_ptr<CL_DisplayWindow::Impl> current_window();
// Makes window the one events go to, held weakly; cannot fail.
void set_current_window(const std::shared_ptr<CL_DisplayWindow::Impl>& window);

// The hook that runs at the end of every flip (empty: none); cannot fail.
std::function<void()>& flip_hook();

} // namespace cl_detail
