#pragma once
// Layer-internal: the way into the state behind a handle and the one rule
// for empty handles. Every handle keeps its impl private and befriends only
// cl_detail::Access, so that the layer's units can reach each other's state
// and nothing else can. Every operation on a default-constructed (empty)
// handle throws, naming the class and the operation, and so does one given
// an empty handle as an argument, naming the argument too. Included only by
// the layer's own sources and tests.
#include <memory>
#include <string>

#include "cl/exception.h"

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

// The object behind a handle; throws CL_Exception
// "<operation>: the handle is empty" when there is none. operation names the
// class and the call, as in "CL_Sprite::draw".
template <class T>
T& checked_impl(const std::shared_ptr<T>& impl, const char* operation)
{
    if (!impl) throw CL_Exception(std::string(operation) + ": the handle is empty");
    return *impl;
}

// The object behind a handle passed to operation as its argument; throws
// CL_Exception "<operation>(<argument>): the handle is empty" when there is
// none, as in "CL_CollisionOutline::collide(other): the handle is empty"; a
// constructor is named by its class alone, as in "CL_Sprite(resources)".
template <class T>
T& checked_argument(const std::shared_ptr<T>& impl, const char* operation, const char* argument)
{
    if (!impl) throw CL_Exception(std::string(operation) + "(" + argument + "): the handle is empty");
    return *impl;
}
} // namespace cl_detail
