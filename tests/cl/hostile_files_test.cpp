// Files that a hostile or careless user can put in place of the game's data,
// loaded the way the game loads them: each must end in a CL_Exception that
// names the file and the cause, quickly, without printing anything itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "cl/collision_outline.h"
#include "cl/detail/image_reader.h"
#include "cl/exception.h"
#include "cl/resource_manager.h"
#include "cl/sound_buffer.h"
#include "cl/sound_output.h"
#include "cl/sprite.h"
#include "cl/texture.h"
#include "image_bytes.h"
#include "support/test_support.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace image_bytes;

namespace {

// Binary mode keeps the bytes unchanged; the stream is a temporary, so it is closed and flushed at
// the end of this statement, before any caller reads the file back.
void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file of size bytes that starts with head and is a hole after it: it
// takes no disk, but reads as size bytes.
void write_sparse_file(const std::string& path, const std::string& head, off_t size)
{
    // The head is written first; the file is then reopened without O_TRUNC so the head survives,
    // and ftruncate grows it to size, with the added part reading as zero bytes.
    write_file(path, head);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    // ASSERT in a void helper only returns from this function; the test goes on, but the failure
    // is recorded.
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(::ftruncate(fd, size), 0) << path;
    ::close(fd);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A valid 16x16 RGBA PNG whose IDAT is large enough to cut in its middle.
std::string noisy_png()
{
    // Each of the 16 rows is a zero filter byte (no filter) and 64 pseudo-random bytes, 16 pixels
    // of RGBA, so deflate can barely shrink them and IDAT stays long enough to cut.
    std::string rows;
    uint32_t seed = 12345;
    for (int y = 0; y < 16; ++y) {
        rows += '\0';
        for (int i = 0; i < 16 * 4; ++i) {
            // A linear congruential step that wraps in uint32_t; the char keeps bits 16 to 23 of
            // the seed, so the sequence is fixed and the file is the same on every run.
            seed = seed * 1103515245 + 12345;
            rows += char(seed >> 16);
        }
    }
    return png_file(16, 16, 8, 6, rows);
}

// Each test gets its own temporary directory, made after the window is set up and removed before
// it is torn down; sound_setup lives as long as the fixture, so the sound cases run with it in
// place.
class HostileFilesTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dir = temp_dir("hostile");
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        WindowTest::TearDown();
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    CL_SetupSound sound_setup;
    std::string dir;
};

TEST_F(HostileFilesTest, EachEndsInAnExceptionNamingTheFileAndTheCause)
{
    // A 1-bit grey header with no pixel data, so any refusal can only come from the declared
    // 40000x40000 size.
    write_file(path("header_only.png"), png_header(40000, 40000, 1, 0));
    fs::copy_file(test_data("hostile/bomb.png"), path("bomb.png"));
    // mkfifo fails if the name exists, which the fresh directory rules out; opening a FIFO for
    // reading blocks until a writer appears, so these cases expect a "not a regular file" refusal.
    ASSERT_EQ(mkfifo(path("fifo.xml").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(path("fifo.png").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(path("fifo.wav").c_str(), 0600), 0);
    fs::create_directory(path("folder.png"));
    fs::create_directory(path("folder.xml"));
    // The relative target resolves to the link itself, so opening it fails with ELOOP, "Too many
    // levels of symbolic links".
    fs::create_symlink("loop.png", path("loop.png"));
    write_file(path("unreadable.png"), read_file(test_data("resources/white.png")));
    // With no permission bits set, an open by a non-root user fails with EACCES.
    fs::permissions(path("unreadable.png"), fs::perms::none);
    const std::string good = noisy_png();
    const size_t idat = good.find("IDAT");
    // idat is the offset of the chunk type; idat + 4 is where the compressed data starts, and the
    // cut keeps about half of what follows it, so the file ends inside IDAT.
    write_file(path("truncated.png"), good.substr(0, idat + 4 + (good.size() - idat) / 2));
    // The data intact, its checksum off by one bit.
    std::string bad_crc = good;
    // The length is the 4 big-endian bytes before the type; only the low two are read, as 1040
    // bytes of noise compress to well under 65536 and the high two are zero. idat + 4 + length is
    // then the first byte of the CRC.
    const size_t idat_length = size_t(uint8_t(good[idat - 2])) << 8 | uint8_t(good[idat - 1]);
    bad_crc[idat + 4 + idat_length] = char(bad_crc[idat + 4 + idat_length] ^ 0x01);
    write_file(path("bad_crc.png"), bad_crc);
    // Real JPEG content under a .png name, so the extension and the content disagree.
    write_file(path("photo.png"), read_file(test_data("resources/photo.jpg")));
    write_file(path("wide.png"), png_header(16385, 1));
    // Each side is within 16384, but 8193 * 8192 = 67117056 is 8192 pixels over the 67108864
    // total.
    write_file(path("many.png"), png_header(8193, 8192));
    // 40000 fits the 16-bit sides of a JPEG frame header, so only the side limit can refuse it.
    write_file(path("huge.jpg"), jpeg_header(40000, 40000));
    // 3 GB with nothing wrong in the first 33 bytes: unless the size stops
    // it, the whole file is read before the zeros after IHDR are seen.
    const off_t three_gb = 3000000000;
    // 3000000000 is past both 2147483647 for sounds and 16777216 for documents, so each of the
    // three files is refused by its own size rule.
    write_sparse_file(path("sparse.png"), png_header(1024, 768), three_gb);
    write_sparse_file(path("sparse.wav"), "RIFF\xff\xff\xff\xffWAVE", three_gb);
    write_sparse_file(path("sparse.xml"), "<resources>\n", three_gb);
    // The document itself is well formed, so building the manager below does not throw; each
    // failure comes only when its resource is constructed. missing.png is never created.
    write_file(path("resources.xml"), "<resources>\n"
                                      "  <texture name='header_only' file='header_only.png'/>\n"
                                      "  <sprite name='bomb'><image file='bomb.png'/></sprite>\n"
                                      "  <texture name='fifo' file='fifo.png'/>\n"
                                      "  <sprite name='folder'><image file='folder.png'/></sprite>\n"
                                      "  <texture name='missing' file='missing.png'/>\n"
                                      "  <texture name='loop' file='loop.png'/>\n"
                                      "  <texture name='unreadable' file='unreadable.png'/>\n"
                                      "  <sprite name='truncated'><image file='truncated.png'/></sprite>\n"
                                      "  <texture name='bad_crc' file='bad_crc.png'/>\n"
                                      "  <texture name='photo' file='photo.png'/>\n"
                                      "  <sprite name='wide'><image file='wide.png'/></sprite>\n"
                                      "  <texture name='many' file='many.png'/>\n"
                                      "  <sprite name='huge_jpeg'><image file='huge.jpg'/></sprite>\n"
                                      "  <sample name='fifo_sound' file='fifo.wav'/>\n"
                                      "  <texture name='sparse' file='sparse.png'/>\n"
                                      "  <sample name='sparse_sound' file='sparse.wav'/>\n"
                                      "</resources>\n");
    // One manager serves every case, so one bad entry failing does not stop the lookups of the
    // others.
    CL_ResourceManager resources(path("resources.xml"));
    CL_GraphicContext& gc = window.get_gc();

    // Each helper returns a deferred action that does the load when called; the id is captured by
    // value, and the object is destroyed at once, as only its construction is under test.
    auto texture = [&](const char* id) { return [&, id] { CL_Texture t(gc, id, &resources); }; };
    auto sprite = [&](const char* id) { return [&, id] { CL_Sprite s(gc, id, &resources); }; };
    auto outline = [&](const char* file) { return [&, file] { CL_CollisionOutline o(path(file)); }; };
    auto document = [&](const char* file) { return [&, file] { CL_ResourceManager r(path(file)); }; };
    // A sound is loaded at once when an output is open, and checked only otherwise.
    auto sound = [&](const char* id, bool output_open) {
        // The output is opened inside the action, so it exists only for that one load and is
        // closed before the next case.
        return [&, id, output_open] {
            std::optional<CL_SoundOutput> output;
            if (output_open) output.emplace(44100, 50);
            CL_SoundBuffer s(id, &resources);
        };
    };

    // Built from the constant, so the expected text follows max_image_file_size if it changes.
    const std::string image_limit = "more than the " + std::to_string(cl_detail::max_image_file_size) +
                                    " bytes that any picture within the limits can take";

    struct Case {
        const char* name;
        std::function<void()> action;
        std::vector<std::string> parts; // each must appear in the message
        // Defaults to false, so only the unreadable-picture row sets it.
        bool needs_permissions = false;
    };
    const Case cases[] = {
        {"header-only 40000x40000 PNG", texture("header_only"), {"header_only.png", "40000x40000", "16384"}},
        {"20000x20000 1-bit bomb", sprite("bomb"), {"bomb.png", "20000x20000", "16384"}},
        {"bomb as an outline", outline("bomb.png"), {"bomb.png", "20000x20000", "16384"}},
        {"named pipe as the document", document("fifo.xml"), {"fifo.xml", "is not a regular file", "named pipe"}},
        {"named pipe as a picture", texture("fifo"), {"fifo.png", "is not a regular file", "named pipe"}},
        {"named pipe as an outline", outline("fifo.png"), {"fifo.png", "is not a regular file"}},
        {"named pipe as a sound, no output open",
         sound("fifo_sound", false),
         {"fifo.wav", "is not a regular file", "named pipe"}},
        {"named pipe as a sound, output open",
         sound("fifo_sound", true),
         {"fifo.wav", "is not a regular file", "named pipe"}},
        {"directory as a picture", sprite("folder"), {"folder.png", "is not a regular file", "directory"}},
        {"directory as the document", document("folder.xml"), {"folder.xml", "is not a regular file", "directory"}},
        {"missing picture", texture("missing"), {"missing.png", "No such file or directory"}},
        {"symbolic link loop", texture("loop"), {"loop.png", "Too many levels of symbolic links"}},
        {"unreadable picture", texture("unreadable"), {"unreadable.png", "Permission denied"}, true},
        {"truncated PNG", sprite("truncated"), {"truncated.png", "truncated"}},
        {"bad CRC", texture("bad_crc"), {"bad_crc.png", "IDAT: CRC error"}},
        {"JPEG named .png", texture("photo"), {"photo.png", "extension 'png'", "a JPEG image"}},
        {"side over 16384", sprite("wide"), {"wide.png", "16385x1", "16384 pixels a side"}},
        {"too many pixels in all", texture("many"), {"many.png", "8193x8192", "67108864 pixels"}},
        {"JPEG declaring 40000x40000", sprite("huge_jpeg"), {"huge.jpg", "40000x40000", "16384"}},
        {"3 GB sparse PNG", texture("sparse"), {"sparse.png", "is 3000000000 bytes", image_limit}},
        {"3 GB sparse PNG as an outline", outline("sparse.png"), {"sparse.png", "is 3000000000 bytes", image_limit}},
        {"3 GB sparse sound, no output open",
         sound("sparse_sound", false),
         {"sparse.wav", "is 3000000000 bytes", "more than the 2147483647 bytes that SDL can load a sound from"}},
        {"3 GB sparse sound, output open",
         sound("sparse_sound", true),
         {"sparse.wav", "is 3000000000 bytes", "more than the 2147483647 bytes that SDL can load a sound from"}},
        {"3 GB sparse document",
         document("sparse.xml"),
         {"sparse.xml", "is 3000000000 bytes", "more than the 16777216 bytes that a resource document may have"}},
    };
    for (const Case& c : cases) {
        // Names the row in every failure from this iteration.
        SCOPED_TRACE(c.name);
        // Root opens any file whatever its permissions: that row cannot fail there.
        if (c.needs_permissions && geteuid() == 0) continue;
        // Stderr is captured around each action and must come back empty: the cause belongs in the
        // exception, not on the terminal.
        testing::internal::CaptureStderr();
        expect_cl_exception(c.action, c.parts);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

} // namespace
