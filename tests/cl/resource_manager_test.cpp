/*
 * Tests CL_ResourceManager, which reads an XML resources document into ids, kinds and a base
 * folder, together with the loaders that look resources up in it: textures, sprites, sound buffers
 * and collision outlines. An id joins the names of the enclosing sections and the resource with
 * '/'. Documents come from the test data folder or are written into temporary folders, and file
 * names inside them resolve against the document's folder. The error test checks, through
 * expect_cl_exception, that each bad input throws a CL_Exception naming what failed.
 * ResourceWindowTest opens a window first, because the loaders need its graphic context.
 */
#include "cl/resource_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "cl/collision_outline.h"
#include "cl/detail/handle.h"
#include "cl/exception.h"
#include "cl/font.h"
#include "cl/sound_buffer.h"
#include "cl/sound_output.h"
#include "cl/sprite.h"
#include "cl/texture.h"
#include "support/test_support.h"
#include "window_fixture.h"

namespace fs = std::filesystem;

namespace {

// Path of a file in the resources folder of the test data.
std::string doc(const std::string& name)
{
    return test_data("resources/" + name);
}

// Binary mode writes the text byte for byte, with no line-ending changes.
void write_file(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Reads the whole file, in binary mode, as one string.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(ResourceManager, ReadsIdsKindsSectionsAndDuplicates)
{
    CL_ResourceManager resources(doc("resources.xml"));
    // A document's base path is the folder it lives in.
    EXPECT_EQ(resources.get_base_path(), fs::path(doc("resources.xml")).parent_path().string());
    EXPECT_EQ(resources.get_resource_type("halves"), "texture");
    EXPECT_EQ(resources.get_resource_type("anim/grid"), "sprite");
    EXPECT_EQ(resources.get_resource_type("a/b/c"), "texture");
    EXPECT_EQ(resources.get_resource_type("beep"), "sample");
    // The later of two definitions wins.
    EXPECT_EQ(resources.get_resource_type("dup"), "sprite");
    EXPECT_TRUE(resources.resource_exists("anim/pingpong"));
    // The resource is known only by its full id, "anim/grid".
    EXPECT_FALSE(resources.resource_exists("grid")); // lives in a section
    EXPECT_FALSE(resources.resource_exists("anim")); // a section is no resource
    EXPECT_FALSE(resources.resource_exists("a/b"));
    // An unknown id throws rather than returning an empty kind.
    try {
        resources.get_resource_type("anim");
        ADD_FAILURE() << "no exception";
    } catch (const CL_Exception& e) {
        EXPECT_STREQ(e.what(), "Resource not found: anim");
    }

    // Names come in document order, and an id defined twice is listed only once.
    const std::vector<std::string> names = resources.get_resource_names();
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "halves");
    EXPECT_EQ(names[1], "photo");
    EXPECT_EQ(std::count(names.begin(), names.end(), "dup"), 1);

    // A copy is the same document.
    CL_ResourceManager copy = resources;
    // impl_of shows that both handles point to one shared document rather than to two copies.
    EXPECT_EQ(cl_detail::impl_of(copy), cl_detail::impl_of(resources));
    EXPECT_TRUE(CL_ResourceManager().is_null());
}

TEST(ResourceManager, CommentsAndTextAreIgnoredAndABareFileNameMeansTheWorkingFolder)
{
    const std::string dir = temp_dir("resources-bare");
    // A resource inside a comment, loose text and an unknown element add nothing. The id s/t is
    // defined twice: first as a top-level texture named "s/t", then as sprite "t" in section "s".
    write_file(dir + "/r.xml", "<!-- c --><resources>text<!-- <texture name=\"x\" file=\"y\"/> -->"
                               "<section name=\"s\"><!-- c --><sample name=\"n\" file=\"f.wav\"/></section>"
                               "<nothing/><texture name=\"s/t\" file=\"a.png\"/>"
                               "<section name=\"s\"><sprite name=\"t\"/></section></resources>");
    const fs::path old = fs::current_path();
    // The working folder is put back right after construction, so the document must be read in the
    // constructor.
    fs::current_path(dir);
    CL_ResourceManager resources("r.xml");
    fs::current_path(old);
    // s/t keeps the place of its first definition even though the later one wins its kind.
    EXPECT_EQ(resources.get_resource_names(), (std::vector<std::string>{"s/n", "s/t"}));
    EXPECT_EQ(resources.get_resource_type("s/t"), "sprite"); // later in the document
    EXPECT_EQ(resources.get_base_path(), ".");

    // Deep nesting neither overflows the stack nor loses the id.
    std::string deep = "<resources>";
    std::string id;
    for (int i = 0; i < 100000; ++i) {
        deep += "<section name=\"d\">";
        id += "d/";
    }
    deep += "<texture name=\"t\" file=\"a.png\"/>";
    for (int i = 0; i < 100000; ++i) deep += "</section>";
    write_file(dir + "/deep.xml", deep + "</resources>");
    EXPECT_TRUE(CL_ResourceManager(dir + "/deep.xml").resource_exists(id + "t"));
}

// Opens a 128 x 96 window before each test, so window.get_gc() is ready.
class ResourceWindowTest : public WindowTest {
protected:
    void SetUp() override { open_window(128, 96); }
};

TEST_F(ResourceWindowTest, FileNamesAreTakenFromTheDocumentsFolder)
{
    CL_GraphicContext& gc = window.get_gc();
    // The document lives in a subfolder, so its file names resolve inside that subfolder.
    CL_ResourceManager nested(doc("sub/nested.xml"));
    CL_Texture up(gc, "up", &nested);
    EXPECT_EQ(up.get_width(), 20);
    CL_Sprite sprite(gc, "up_sprite", &nested);
    EXPECT_EQ(sprite.get_width(), 16);

    // An absolute path names its file too.
    const std::string dir = temp_dir("resources-absolute");
    // An absolute file name is used as it stands, not joined to the document's folder.
    write_file(dir + "/r.xml",
               "<resources><texture name=\"t\" file=\"" + fs::absolute(doc("white.png")).string() + "\"/></resources>");
    CL_ResourceManager absolute(dir + "/r.xml");
    EXPECT_EQ(CL_Texture(gc, "t", &absolute).get_width(), 8);
}

TEST_F(ResourceWindowTest, SpritesTexturesAndOutlinesOfOneFileShareIt)
{
    CL_GraphicContext& gc = window.get_gc();
    CL_ResourceManager resources(doc("resources.xml"));
    CL_Sprite grid(gc, "anim/grid", &resources);
    CL_Sprite once(gc, "anim/once", &resources);
    CL_Texture halves(gc, "halves", &resources);
    CL_Sprite sprite(gc, "sprites/halves", &resources);
    // Outlines of the same resources come from the decoded images the sprites use.
    const auto outlines =
        CL_CollidableSprite::create_collision_outlines(gc, "anim/grid", &resources, 128, accuracy_raw);
    ASSERT_EQ(outlines.size(), 5u);
    EXPECT_EQ(outlines[0].get_width(), 16);
    const auto halves_outlines =
        CL_CollidableSprite::create_collision_outlines(gc, "sprites/halves", &resources, 128, accuracy_raw);
    ASSERT_EQ(halves_outlines.size(), 1u);
    EXPECT_EQ(halves_outlines[0].get_width(), 20);
}

TEST_F(ResourceWindowTest, SampleDocumentLoadsEveryResource)
{
    // Sound is set up and an output opened, so that loading the sample resources takes the same
    // path as when playing.
    CL_SetupSound sound_setup;
    CL_SoundOutput output(44100, 50);
    CL_GraphicContext& gc = window.get_gc();
    CL_ResourceManager resources(doc("resources.xml"));
    // Each kind is loaded through its own class, so a document holding any other kind fails the
    // test.
    for (const std::string& id : resources.get_resource_names()) {
        SCOPED_TRACE(id);
        const std::string kind = resources.get_resource_type(id);
        if (kind == "texture") EXPECT_GT(CL_Texture(gc, id, &resources).get_width(), 0);
        else if (kind == "sprite") EXPECT_GT(CL_Sprite(gc, id, &resources).get_frame_count(), 0);
        else if (kind == "sample") EXPECT_FALSE(CL_SoundBuffer(id, &resources).is_null());
        else ADD_FAILURE() << "unexpected kind " << kind;
    }
    EXPECT_EQ(CL_Texture(gc, "photo", &resources).get_width(), 20);
    EXPECT_EQ(CL_Texture(gc, "upper", &resources).get_height(), 8);
}

// Every kind of bad input: a CL_Exception whose message names what failed.
TEST_F(ResourceWindowTest, BadInputThrowsNamingTheDocumentIdOrFile)
{
    CL_SetupSound sound_setup;
    CL_SoundOutput output(44100, 50);
    CL_GraphicContext& gc = window.get_gc();
    CL_ResourceManager good(doc("resources.xml"));
    CL_ResourceManager errors(doc("errors.xml"));
    CL_ResourceManager nested(doc("sub/nested.xml"));
    CL_ResourceManager empty;

    // Returns a thunk, so the constructor throws inside expect_cl_exception. The id is captured by
    // value, while r and gc are captured by reference and outlive every case.
    auto texture = [&](CL_ResourceManager& r, const std::string& id) {
        return [&r, &gc, id] { CL_Texture t(gc, id, &r); };
    };
    auto sprite = [&](CL_ResourceManager& r, const std::string& id) {
        return [&r, &gc, id] { CL_Sprite s(gc, id, &r); };
    };
    auto sample = [&](CL_ResourceManager& r, const std::string& id) { return [&r, id] { CL_SoundBuffer s(id, &r); }; };
    // The path is captured by value; the manager is built, and may throw, only when the case runs.
    auto document = [](const std::string& path) { return [path] { CL_ResourceManager r(path); }; };

    struct Case {
        const char* name;
        std::function<void()> action;
        std::vector<std::string> parts; // each must appear in the message
    };
    // The cases cover the document, id lookup, kind checks, missing or bad files, and bad
    // attribute values. Each message names the document, id, file or offending value. The spacing
    // case expects 2147483649 printed as given, not wrapped to a negative int.
    const Case cases[] = {
        {"missing document", document(doc("no_such.xml")), {"no_such.xml", "No such file"}},
        {"folder as document", document(doc("sub")), {"sub"}},
        {"empty document", document(doc("empty.xml")), {"empty.xml"}},
        {"malformed XML", document(doc("malformed.xml")), {"malformed.xml", "line 4", "mismatch"}},
        {"root not resources",
         document(doc("notresources.xml")),
         {"XML document is not a ClanLib resources document.", "notresources.xml"}},
        {"missing id", sprite(good, "nope"), {"Resource not found: nope"}},
        {"missing texture id", texture(good, "anim/nope"), {"Resource not found: anim/nope"}},
        {"missing sample id", sample(good, "nope"), {"Resource not found: nope"}},
        {"texture is not a sprite", sprite(good, "photo"), {"Resource 'photo' is not of type 'sprite'"}},
        {"sprite is not a texture", texture(good, "anim/grid"), {"Resource 'anim/grid' is not of type 'texture'"}},
        {"texture is not a sample", sample(good, "photo"), {"Resource 'photo' is not of type 'sample'"}},
        {"no resources at all", sprite(empty, "x"), {"CL_Sprite(resources): the handle is empty"}},
        {"missing image", texture(errors, "tex/missing_file"), {"no_such_file.png"}},
        {"missing image relative to document", texture(nested, "here"), {"sub/missing.png"}},
        {"no file attribute", texture(errors, "tex/no_file"), {"errors.xml", "tex/no_file", "file"}},
        {"not an image", texture(errors, "tex/not_image"), {"text.png"}},
        {"truncated image", texture(errors, "tex/truncated"), {"truncated.png"}},
        {"unknown extension", texture(errors, "tex/gif"), {"picture.gif", "gif"}},
        {"no frames", sprite(errors, "sprite/empty"), {"Sprite resource contained no frames!", "sprite/empty"}},
        {"animation but no frames", sprite(errors, "sprite/only_animation"), {"Sprite resource contained no frames!"}},
        {"sprite image missing", sprite(errors, "sprite/missing_file"), {"no_such_file.png"}},
        {"grid outside its image", sprite(errors, "sprite/grid_outside"), {"sprite/grid_outside", "sheet.png"}},
        {"grid pos outside", sprite(errors, "sprite/grid_pos_outside"), {"sprite/grid_pos_outside", "outside"}},
        {"negative size", sprite(errors, "sprite/grid_negative_size"), {"sprite/grid_negative_size", "-16,16"}},
        {"zero size", sprite(errors, "sprite/grid_zero_size"), {"0,16"}},
        {"no size", sprite(errors, "sprite/grid_no_size"), {"size"}},
        {"size not a pair", sprite(errors, "sprite/grid_bad_pair"), {"'16'"}},
        {"huge grid", sprite(errors, "sprite/grid_huge"), {"sprite/grid_huge", "outside"}},
        {"spacing past the int range",
         sprite(errors, "sprite/grid_spacing_outside"),
         {"sprite/grid_spacing_outside", "(2147483649,1)", "outside"}},
        {"unused huge spacing",
         sprite(errors, "sprite/grid_unused_spacing"),
         {"sprite/grid_unused_spacing", "the sprite has 2 frames so far"}},
        {"skip more than cells", sprite(errors, "sprite/grid_skip_too_many"), {"array_skipframes"}},
        {"speed not a number",
         sprite(errors, "sprite/bad_speed"),
         {"errors.xml", "sprite/bad_speed", "'abc'", "speed"}},
        {"negative speed", sprite(errors, "sprite/negative_speed"), {"'-5'"}},
        {"unknown direction", sprite(errors, "sprite/bad_direction"), {"sideways"}},
        {"unknown on_finish", sprite(errors, "sprite/bad_on_finish"), {"explode"}},
        {"frame index too big", sprite(errors, "sprite/bad_frame"), {"sprite/bad_frame", "bad frame index"}},
        {"negative frame index", sprite(errors, "sprite/negative_frame"), {"'-1'", "nr"}},
        {"offset not whole", sprite(errors, "sprite/frame_offset_text"), {"'1.5'"}},
        {"unknown origin", sprite(errors, "sprite/bad_origin"), {"middle"}},
        {"missing sample file", sample(errors, "sample/missing"), {"no_such_file.wav"}},
        {"sample not a sound", sample(errors, "sample/noise"), {"noise.wav"}},
        {"image as sample", sample(errors, "sample/image"), {"white.png"}},
        {"unknown typeface", [&] { CL_Font f(gc, "NoSuchFontFamily", 25); }, {"NoSuchFontFamily"}},
        {"font height zero", [&] { CL_Font f(gc, "Arial", 0); }, {"Arial", "0"}},
    };
    // SCOPED_TRACE tags any failed message check with the case's name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_cl_exception(c.action, c.parts);
    }
    // A failed load leaves the handle empty.
    CL_Sprite sprite_handle;
    // The throwing constructor never completes, so the assignment never happens and the handle
    // keeps its empty default.
    EXPECT_THROW(sprite_handle = CL_Sprite(gc, "sprite/grid_outside", &errors), CL_Exception);
    EXPECT_TRUE(sprite_handle.is_null());
}

// Resource documents fuzz_resources once found faults with (the folder of
// that target alone: other targets' inputs are no documents): each must
// load or fail cleanly.
TEST_F(ResourceWindowTest, FuzzRegressionInputsLoadOrFailCleanly)
{
    CL_GraphicContext& gc = window.get_gc();
    // The inputs are read from the source tree, under the fuzz_resources regressions folder.
    const fs::path regressions = fs::path(source_dir()) / "tests/fuzz/regressions/fuzz_resources";
    const std::string dir = temp_dir("resources-fuzz");
    // The test data files are copied next to the input, so file names in an input can resolve to
    // real images.
    for (const auto& entry : fs::directory_iterator(test_data("resources")))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), fs::path(dir) / entry.path().filename());
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(regressions)) {
        SCOPED_TRACE(entry.path().string());
        ++replayed;
        // Every input is written to the same name, each one overwriting the last, in a folder that
        // holds the copied files.
        write_file(dir + "/input.xml", read_file(entry.path().string()));
        // A CL_Exception counts as a clean failure and is swallowed; any other exception, or a
        // crash, fails the test.
        try {
            CL_ResourceManager resources(dir + "/input.xml");
            for (const std::string& id : resources.get_resource_names()) {
                // The inner try lets the remaining ids still load after one fails.
                try {
                    // The type is looked up before each of the two checks, so every id is loaded
                    // at most once, as a sprite or as a texture.
                    if (resources.get_resource_type(id) == "sprite") CL_Sprite(gc, id, &resources);
                    if (resources.get_resource_type(id) == "texture") CL_Texture(gc, id, &resources);
                } catch (const CL_Exception&) {
                }
            }
        } catch (const CL_Exception&) {
        }
    }
    // A moved or emptied folder would otherwise pass unnoticed.
    EXPECT_GT(replayed, 0) << "no inputs in " << regressions;
}
