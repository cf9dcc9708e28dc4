#pragma once
#include <memory>

#include "cl/geometry.h"
#include "cl/graphic_context.h"
#include "cl/input.h"
#include "cl/signals.h"
#include "cl/string.h"

namespace cl_detail {
// How the layer reaches the state behind its handles.
struct Access;
} // namespace cl_detail

// What a window should be like.
class CL_DisplayWindowDescription {
public:
    CL_DisplayWindowDescription() = default;
    void set_title(const CL_String8& title) { title_ = title; }
    // The size; with client_area true it is the inside of the window.
    void set_size(const CL_Size& size, bool client_area)
    {
        size_ = size;
        client_area_ = client_area;
    }
    // Refresh rate in Hz for flip pacing; 0 (unset) or below means 100.
    void set_refresh_rate(int hz) { refresh_rate_ = hz; }
    const CL_String8& get_title() const { return title_; }
    CL_Size get_size() const { return size_; }
    bool get_size_is_client_area() const { return client_area_; }
    int get_refresh_rate() const { return refresh_rate_; }

private:
    CL_String8 title_ = "Untitled";
    CL_Size size_ = CL_Size(640, 480);
    bool client_area_ = false;
    int refresh_rate_ = 0;
};

// The current display target: the software renderer that CL_SetupSWRender sets up.
class CL_DisplayTarget {
public:
    CL_DisplayTarget() = default;
};

// A window with its graphic and input context (a shared handle; default:
// empty, and every call on an empty one but is_null throws CL_Exception).
class CL_DisplayWindow {
public:
    CL_DisplayWindow() = default;
    // Opens the window; throws CL_Exception naming SDL's reason when it cannot.
    CL_DisplayWindow(const CL_DisplayWindowDescription& description, const CL_DisplayTarget& target);
    CL_DisplayWindow(const CL_DisplayWindowDescription& description);

    CL_GraphicContext& get_gc();
    CL_InputContext& get_ic();
    // The client area, (0, 0) to (width, height).
    CL_Rect get_viewport() const;
    // Presents the frame. With interval n > 0 (paced) it first sleeps until
    // n refresh periods (1000/refresh rate ms, 10 ms by default) after the
    // previous paced flip presented, and presents at once when that moment
    // has already passed; the first paced flip presents at once and only
    // records its time. Each paced flip's time is read right before its
    // present call, after the sleep, so those times are at least n periods
    // apart (the present follows its reading at once unless the thread is
    // preempted in between), and a frame whose work takes longer goes out as
    // soon as it is done.
    // interval <= 0 presents at once and leaves the pacing as it was. Throws
    // CL_Exception on an empty handle or if the sleep fails.
    void flip(int interval = -1);
    // Fires when the window system asks to close the window; the window stays open.
    CL_Signal_v0& sig_window_close();
    bool is_null() const { return !impl; }

    // Layer-internal state.
    struct Impl;

private:
    friend struct cl_detail::Access;
    std::shared_ptr<Impl> impl;
};
