#pragma once
// Layer-internal: the parsed resource document (cl/resource_manager.cpp):
// its resources by id, the attributes and file names they give, and the
// images they name, decoded once per document. No SDL here, so that the
// parsing and the collision outlines built from it compile without it.
// Included only by the layer's own sources and the fuzz targets.
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cl/detail/weak_cache.h"
#include "cl/pixel_buffer.h"
#include "cl/resource_manager.h"

namespace cl_detail {
// An image file uploaded for one renderer (cl/detail/upload_cache.h).
struct UploadedImage;
// A sprite resource made ready for drawing on one renderer (cl/sprite.cpp).
struct SharedSprite;
} // namespace cl_detail

struct CL_ResourceManager::Impl {
    // One resource of the document: its id, its kind and its element.
    struct Resource {
        std::string id;
        std::string type;
        pugi::xml_node node;
    };

    std::string filename;  // the document as named by the caller
    std::string base_path; // its folder ("." for a bare file name)
    pugi::xml_document doc;
    std::vector<Resource> resources; // in document order, one per id
    std::unordered_map<std::string, size_t> by_id;
    // Decoded images by resolved path, so that each file is decoded once.
    std::map<std::string, CL_PixelBuffer> images;
    // The two caches of drawing: their value types are complete only where
    // they are filled (cl/detail/upload_cache.cpp, cl/sprite.cpp), so that
    // this header needs no SDL.
    // Uploaded images by (renderer, resolved path); weak so that an upload
    // lives only as long as something draws with it.
    cl_detail::WeakCache<std::pair<const void*, std::string>, cl_detail::UploadedImage> uploads;
    // Sprite resources made ready for drawing, by (renderer, id); weak likewise.
    cl_detail::WeakCache<std::pair<const void*, std::string>, cl_detail::SharedSprite> sprites;
};

namespace cl_detail {

// Parses a resource document held in memory; name is used in messages and
// base_path resolves file names. Throws CL_Exception like the file constructor.
CL_ResourceManager load_resource_document(const std::string& text, const std::string& name,
                                          const std::string& base_path);
// The resource with this id, which must be of this kind; throws CL_Exception
// "Resource not found: <id>" or "Resource '<id>' is not of type '<kind>'".
const CL_ResourceManager::Impl::Resource& find_resource(const CL_ResourceManager* resources, const std::string& id,
                                                        const std::string& kind);
// A file name of the document as a path to open: relative names are taken
// from the document's folder.
std::string resolve_path(const CL_ResourceManager::Impl& impl, const std::string& file);
// The required attribute of a resource element; throws CL_Exception naming
// the document, the id and the attribute when it is missing or empty.
std::string required_attribute(const CL_ResourceManager::Impl& impl, const std::string& id, pugi::xml_node node,
                               const char* name);
// The decoded image file, decoded at most once per manager; throws
// CL_Exception naming the file.
CL_PixelBuffer cached_image(CL_ResourceManager::Impl& impl, const std::string& path);

} // namespace cl_detail
