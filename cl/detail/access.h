#pragma once
// Layer-internal: the one way into the state behind a handle. Every handle
// keeps its impl private and befriends only cl_detail::Access, so that the
// layer's units can reach each other's state and nothing else can. Included
// by cl/*.cpp and the layer's own tests.

namespace cl_detail {
struct Access {
    // The handle's state (null for an empty handle); cannot fail.
    template <class Handle>
    static auto& impl(Handle& handle)
    {
        return handle.impl;
    }
};

// The handle's state, as Access::impl; cannot fail.
template <class Handle>
auto& impl_of(Handle& handle)
{
    return Access::impl(handle);
}
} // namespace cl_detail
