// libFuzzer target: arbitrary bytes as a resource document, then every
// sprite of it built into frame images (no window needed).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "cl/detail/resource_impl.h"
#include "cl/detail/sprite_frames.h"
#include "cl/exception.h"

namespace {
// The pictures' folder, relative to the working directory: with the absolute
// path the inputs' paths, and the string code they take, would change with
// where the checkout lies, and so would a seeded run.
std::string pictures;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pictures = std::filesystem::relative(BRINDLEFALL_SOURCE_DIR "/tests/data/resources").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        CL_ResourceManager resources = cl_detail::load_resource_document(text, "fuzz.xml", pictures);
        for (const std::string& id : resources.get_resource_names()) {
            try {
                if (resources.get_resource_type(id) == "sprite") cl_detail::load_sprite_frame_images(&resources, id);
            } catch (const CL_Exception&) {
            }
        }
    } catch (const CL_Exception&) {
    }
    return 0;
}
