#pragma once
#include <memory>
#include <vector>

#include "cl/string.h"

namespace cl_detail {
// How the layer reaches the state behind its handles.
struct Access;
} // namespace cl_detail

// A parsed resource document ("resources.xml"): resources by id and kind.
// A shared handle, cheap to copy; default: empty, and every call on an empty
// one but is_null throws CL_Exception.
class CL_ResourceManager {
public:
    CL_ResourceManager() = default;
    // Reads the document; throws CL_Exception naming the file when it is
    // missing, unreadable, not a regular file, larger than 16 MiB (before
    // reading it), malformed (with the parser's line and reason) or not a
    // resources document.
    explicit CL_ResourceManager(const CL_String8& filename);

    // True when a resource with this id exists.
    bool resource_exists(const CL_String8& id) const;
    // The kind of the resource (its element name: "sprite", "texture", "sample"...);
    // throws CL_Exception "Resource not found: <id>".
    CL_String8 get_resource_type(const CL_String8& id) const;
    // Every resource id, in document order.
    std::vector<CL_String8> get_resource_names() const;
    // The folder of the document, against which file names are resolved.
    CL_String8 get_base_path() const;
    bool is_null() const { return !impl; }

    // Layer-internal state.
    struct Impl;

private:
    friend struct cl_detail::Access;
    std::shared_ptr<Impl> impl;
};
