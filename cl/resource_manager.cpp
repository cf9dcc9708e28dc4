/*
 * Parses a resource document into a shared Impl. load_resource_document parses the XML with
 * pugixml, requires a <resources> root and lets collect flatten nested <section> elements into
 * slash-joined ids. Each named element is stored in resources in document order, and by_id maps
 * its id to its index there. find_resource, resolve_path, required_attribute and cached_image give
 * the loaders the resource, its file path, its attributes and one decoded image per path.
 */
#include "cl/resource_manager.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "cl/detail/handle.h"
#include "cl/detail/regular_file.h"
#include "cl/detail/resource_impl.h"
#include "cl/exception.h"

namespace {

using Impl = CL_ResourceManager::Impl;

// Line and column (both from 1) of a byte offset into text.
std::pair<long, long> line_and_column(const std::string& text, std::ptrdiff_t offset)
{
    long line = 1, column = 1;
    // The offset is clamped to the text, so a negative or too large offset counts from its start
    // or end.
    const auto end = std::min<size_t>(static_cast<size_t>(std::max<std::ptrdiff_t>(offset, 0)), text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

void add_resource(Impl& impl, std::string id, const std::string& element, pugi::xml_node node)
{
    // A repeated id replaces the earlier entry in place, so resources never holds two entries with
    // one id and get_resource_names lists each id once.
    auto found = impl.by_id.find(id);
    if (found != impl.by_id.end()) {
        // The later definition wins; the id keeps its first place.
        impl.resources[found->second] = {std::move(id), element, node};
    } else {
        // The index is taken before push_back, so it is the position the new entry gets.
        impl.by_id.emplace(id, impl.resources.size());
        impl.resources.push_back({std::move(id), element, node});
    }
}

// Walks the tree in document order without recursion, so that a document of
// deeply nested sections cannot exhaust the stack.
void collect(Impl& impl, pugi::xml_node root)
{
    // One prefix string with the length it had before each open section, so
    // that deep nesting costs linear time and memory.
    std::string prefix;
    // One entry per entered section: the prefix length to restore when the walk leaves it.
    std::vector<size_t> prefix_lengths;
    pugi::xml_node node = root.first_child();
    while (node) {
        bool entered = false;
        if (node.type() == pugi::node_element) {
            const std::string element = node.name();
            const pugi::xml_attribute name = node.attribute("name");
            if (element == "section") {
                if (!name || !*name.value())
                    throw CL_Exception(impl.filename + ": <section> without a name inside '" + prefix + "'");
                // Only a section with children is entered, so every pushed length has a matching
                // pop in the climb below.
                if (node.first_child()) {
                    prefix_lengths.push_back(prefix.size());
                    // A section "game" holding a section "ui" that holds a sprite "button" gives
                    // the id "game/ui/button".
                    prefix += name.value();
                    prefix += '/';
                    node = node.first_child();
                    entered = true;
                }
            } else if (name) {
                if (!*name.value())
                    throw CL_Exception(impl.filename + ": <" + element + "> with an empty name inside '" + prefix +
                                       "'");
                add_resource(impl, prefix + name.value(), element, node);
            }
        }
        if (entered) continue;
        // Every parent passed here is an entered section, since only sections are descended into.
        // The loop stops at the root's children, whose missing sibling ends the walk.
        while (!node.next_sibling() && node.parent() != root) {
            node = node.parent();
            prefix.resize(prefix_lengths.back());
            prefix_lengths.pop_back();
        }
        node = node.next_sibling();
    }
}

// The resource with this id; throws CL_Exception "Resource not found: <id>".
const Impl::Resource& resource_with_id(const Impl& impl, const std::string& id)
{
    auto found = impl.by_id.find(id);
    if (found == impl.by_id.end()) throw CL_Exception("Resource not found: " + id);
    return impl.resources[found->second];
}

} // namespace

namespace cl_detail {

CL_ResourceManager load_resource_document(const std::string& text, const std::string& name,
                                          const std::string& base_path)
{
    auto impl = std::make_shared<Impl>();
    impl->filename = name;
    // A document name without a folder gives an empty base, which becomes ".".
    impl->base_path = base_path.empty() ? "." : base_path;
    const pugi::xml_parse_result parsed =
        impl->doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        // parsed.offset is the byte where parsing failed, turned into line and column for the
        // message.
        const auto [line, column] = line_and_column(text, parsed.offset);
        throw CL_Exception(name + ": XML parse error at line " + std::to_string(line) + ", column " +
                           std::to_string(column) + " (offset " + std::to_string(parsed.offset) +
                           "): " + parsed.description());
    }
    const pugi::xml_node root = impl->doc.document_element();
    if (!root || std::strcmp(root.name(), "resources") != 0)
        throw CL_Exception("XML document is not a ClanLib resources document. (" + name + ")");
    collect(*impl, root);
    CL_ResourceManager manager;
    impl_of(manager) = std::move(impl);
    return manager;
}

const Impl::Resource& find_resource(const CL_ResourceManager* resources, const std::string& id, const std::string& kind)
{
    // A null pointer and an empty manager are both reported as a missing resource.
    if (!resources || !impl_of(*resources)) throw CL_Exception("Resource not found: " + id + " (no resource document)");
    const Impl::Resource& resource = resource_with_id(*impl_of(*resources), id);
    if (resource.type != kind) throw CL_Exception("Resource '" + id + "' is not of type '" + kind + "'");
    return resource;
}

std::string resolve_path(const Impl& impl, const std::string& file)
{
    const std::filesystem::path path(file);
    // lexically_normal folds "." and ".." without touching the disk: base "data" with
    // "../img/a.png" gives "img/a.png".
    if (path.is_absolute()) return path.lexically_normal().string();
    return (std::filesystem::path(impl.base_path) / path).lexically_normal().string();
}

std::string required_attribute(const Impl& impl, const std::string& id, pugi::xml_node node, const char* name)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    // A missing attribute and an empty one are refused alike.
    if (!attribute || !*attribute.value())
        throw CL_Exception(impl.filename + ": resource '" + id + "': <" + node.name() + "> has no '" + name +
                           "' attribute");
    return attribute.value();
}

CL_PixelBuffer cached_image(Impl& impl, const std::string& path)
{
    auto found = impl.images.find(path);
    // Keyed by the path string; a failed decode throws before anything is stored, so a later call
    // tries the file again.
    if (found != impl.images.end()) return found->second;
    CL_PixelBuffer image(path);
    impl.images.emplace(path, image);
    return image;
}

} // namespace cl_detail

CL_ResourceManager::CL_ResourceManager(const CL_String8& filename)
{
    // No format bounds a resource document, and it is read whole and parsed
    // into a tree that takes more memory again. 16 MiB is the layer's own
    // limit, thousands of times the game's document, so that a huge file is
    // refused before it is read.
    const std::string text = cl_detail::read_regular_file(filename, "resource document",
                                                          {uint64_t(16) << 20, "that a resource document may have"});
    // For "resources.xml" the parent path is empty, which load_resource_document turns into ".".
    const std::string base = std::filesystem::path(filename).parent_path().string();
    *this = cl_detail::load_resource_document(text, filename, base);
}

bool CL_ResourceManager::resource_exists(const CL_String8& id) const
{
    return cl_detail::checked_impl(impl, "CL_ResourceManager::resource_exists").by_id.count(id) != 0;
}

CL_String8 CL_ResourceManager::get_resource_type(const CL_String8& id) const
{
    return resource_with_id(cl_detail::checked_impl(impl, "CL_ResourceManager::get_resource_type"), id).type;
}

std::vector<CL_String8> CL_ResourceManager::get_resource_names() const
{
    const Impl& manager = cl_detail::checked_impl(impl, "CL_ResourceManager::get_resource_names");
    std::vector<CL_String8> names;
    names.reserve(manager.resources.size());
    // resources keeps each id at the place of its first definition, so this is document order of
    // first appearance.
    for (const auto& resource : manager.resources) names.push_back(resource.id);
    return names;
}

CL_String8 CL_ResourceManager::get_base_path() const
{
    return cl_detail::checked_impl(impl, "CL_ResourceManager::get_base_path").base_path;
}
