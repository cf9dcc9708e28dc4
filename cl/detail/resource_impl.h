#pragma once
// Layer-internal: the parsed resource document, its image cache and the
// description of sprite resources. Included only by cl/*.cpp.
#include <SDL.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cl/geometry.h"
#include "cl/origin.h"
#include "cl/pixel_buffer.h"
#include "cl/resource_manager.h"
#include "cl/texture.h"
#include "cl/detail/animation.h"
#include "cl/detail/origin_point.h"
#include "cl/detail/weak_cache.h"

namespace cl_detail {
// An image file uploaded for one renderer, shared by everything drawn from it.
struct UploadedImage {
    UploadedImage() { ++alive; }
    UploadedImage(const UploadedImage&) = delete;
    UploadedImage& operator=(const UploadedImage&) = delete;
    ~UploadedImage()
    {
        if (rle) SDL_FreeSurface(rle);
        --alive;
    }
    // How many exist, for the test seams.
    static inline int alive = 0;
    // Empty until texture_of makes it from pending.
    CL_Texture texture;
    CL_PixelBuffer pending;
    // The renderer the image belongs to.
    std::weak_ptr<char> renderer_life;
    // Every pixel has alpha 255.
    bool opaque = false;
    // For the software renderer: the same pixels as a run-length encoded
    // surface, which blits transparent runs without touching them.
    SDL_Surface* rle = nullptr;
};

// What every sprite made from one sprite resource for one renderer shares:
// the frames' uploads and rectangles and what the resource says of them.
struct SharedSprite {
    struct Frame {
        std::shared_ptr<UploadedImage> image;
        SDL_Rect src{};
        CL_Point offset;
    };
    std::vector<Frame> frames;
    // Each frame's delay, the playing rules and the placement as the
    // resource gives them; every sprite keeps its own copy.
    std::vector<int> delays;
    PlayRules rules;
    Placement placement;
    // The renderer the uploads belong to.
    std::weak_ptr<char> renderer_life;
};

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
    // Uploaded images by (renderer, resolved path); weak so that an upload
    // lives only as long as something draws with it.
    cl_detail::WeakCache<std::pair<const void*, std::string>, cl_detail::UploadedImage> uploads;
    // Sprite resources made ready for drawing, by (renderer, id); weak likewise.
    cl_detail::WeakCache<std::pair<const void*, std::string>, cl_detail::SharedSprite> sprites;
};

namespace cl_detail {

// One frame of a sprite resource: a rectangle of an image file.
struct FrameDesc {
    std::string file; // resolved path
    CL_Rect rect;
    int delay = 60;
    CL_Point offset;
};

// Everything a sprite resource says.
struct SpriteDesc {
    std::vector<FrameDesc> frames;
    PlayRules rules;
    // <translation> gives the alignment, <rotation> the rotation's point.
    Placement placement;
};

// Parses a resource document held in memory; name is used in messages and
// base_path resolves file names. Throws CL_Exception like the file constructor.
CL_ResourceManager load_resource_document(const std::string& text, const std::string& name,
                                          const std::string& base_path);
// The resource with this id, which must be of this kind; throws CL_Exception
// "Resource not found: <id>" or "Resource '<id>' is not of type '<kind>'".
const CL_ResourceManager::Impl::Resource& find_resource(const CL_ResourceManager* resources,
                                                        const std::string& id, const std::string& kind);
// A file name of the document as a path to open: relative names are taken
// from the document's folder.
std::string resolve_path(const CL_ResourceManager::Impl& impl, const std::string& file);
// The required attribute of a resource element; throws CL_Exception naming
// the document, the id and the attribute when it is missing or empty.
std::string required_attribute(const CL_ResourceManager::Impl& impl, const std::string& id,
                               pugi::xml_node node, const char* name);
// The decoded image file, decoded at most once per manager; throws
// CL_Exception naming the file.
CL_PixelBuffer cached_image(CL_ResourceManager::Impl& impl, const std::string& path);
// The image file uploaded for the graphic context's renderer, shared with
// every earlier upload of the same file that is still in use; throws
// CL_Exception naming the file, or operation (the layer's call that uploads)
// and what failed.
std::shared_ptr<UploadedImage> upload_image(CL_GraphicContext& gc, CL_ResourceManager::Impl& impl,
                                            const std::string& path, const char* operation);
// The texture of an uploaded image, made now if it has not been yet; throws
// CL_Exception naming operation when the graphic context is empty, closed or
// not the one it was uploaded for, or the upload fails.
SDL_Texture* texture_of(CL_GraphicContext& gc, UploadedImage& image, const char* operation);
// The description of a sprite resource with its frames checked against their
// images; throws CL_Exception naming the id or the file.
SpriteDesc parse_sprite(CL_ResourceManager* resources, const std::string& id);

} // namespace cl_detail
