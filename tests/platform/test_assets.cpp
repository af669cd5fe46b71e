/*
 * Feeds the atlas loader and the PNG reader both good and broken content and checks that a failure
 * costs nothing but the bad item. The first tests work in memory: a small atlas and an opaque
 * image are built, one pixel is spoiled, and the frames' opaque flags are read back. The rest use
 * a fresh folder on disk, which the fixture fills with one good atlas and pages that must be
 * refused, down to a FIFO and an endless device. An error has to be a single line that starts with
 * the file's path, and the atlas or image held before has to stay as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/render/assets.h"
#include "platform/render/image.h"

namespace {

using eng::Atlas;
using eng::AtlasFrame;
using eng::Image;

// A 12 x 4 atlas, opaque everywhere but where a case punches a hole.
Atlas atlas_12x4() {
    // The two frames sit far enough apart for one hole to affect one of them. "inner" covers x and
    // y 1 to 2, so its one-pixel ring is 0 to 3; "corner" covers x 9 to 11 over the full height,
    // so within the image its ring is just column 8.
    Atlas a;
    a.image_width = 12, a.image_height = 4;
    AtlasFrame f;
    f.name = "inner", f.x = 1, f.y = 1, f.w = 2, f.h = 2;
    a.frames.push_back(f);
    f.name = "corner", f.x = 9, f.y = 0, f.w = 3, f.h = 4;  // touches the image's edge
    a.frames.push_back(f);
    return a;
}

Image opaque_12x4() {
    Image img{12, 4, std::vector<std::uint8_t>(12 * 4 * 4, 255)};
    return img;
}

// Lowers one alpha byte to 254, the smallest step away from opaque, so a check with any tolerance
// would fail. The row length 12 is fixed here: pixel (2, 2) has its alpha at (2 * 12 + 2) * 4 + 3
// = 107.
void punch(Image& img, int x, int y) { img.rgba[(static_cast<std::size_t>(y) * 12 + x) * 4 + 3] = 254; }

TEST(Atlas, frames_are_opaque_only_when_every_pixel_filtering_reaches_is) {
    struct Case {
        const char* name;
        int hole_x, hole_y;  // -1: no hole
        bool inner, corner;
    };
    // The holes probe both sides of each border. (0, 0) is the ring's outermost corner and must
    // spoil "inner", while (4, 3) lies one column past that ring and well before column 8, so it
    // spoils neither frame.
    const Case cases[] = {
        {"no hole", -1, -1, true, true},
        {"hole inside inner", 2, 2, false, true},
        {"hole in inner's ring", 0, 0, false, true},
        {"hole one beyond the ring", 4, 3, true, true},
        {"hole inside corner", 11, 3, true, false},
        {"hole in corner's ring", 8, 1, true, false},
    };
    for (const Case& c : cases) {
        Atlas a = atlas_12x4();
        Image img = opaque_12x4();
        if (c.hole_x >= 0) punch(img, c.hole_x, c.hole_y);
        a.mark_opaque_frames(img);
        EXPECT_EQ(a.frames[0].opaque, c.inner) << c.name;
        EXPECT_EQ(a.frames[1].opaque, c.corner) << c.name;
    }
}

TEST(Atlas, an_image_of_another_size_marks_nothing_opaque) {
    Atlas a = atlas_12x4();
    // The atlas now claims 16 columns while the image has 12. The image has no hole, so both
    // frames would count as opaque if the size mismatch were not noticed first.
    a.image_width = 16;
    a.mark_opaque_frames(opaque_12x4());
    EXPECT_FALSE(a.frames[0].opaque);
    EXPECT_FALSE(a.frames[1].opaque);
}

}  // namespace

// --- Atlas descriptions and their images, as a careless content author leaves them ---------

namespace {

namespace fs = std::filesystem;
using eng::Image;

// Binary mode keeps the bytes exact. A file that cannot be opened comes back as an empty string,
// with no error.
std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The stream is a temporary, so it is flushed and closed at the end of this statement and the next
// one can already read the file.
void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A PNG signature and header chunk for a w x h image, and nothing after it.
std::string png_header(std::uint32_t w, std::uint32_t h) {
    // The length 16 is given because the text holds zero bytes, at which a plain C string would
    // end: 8 bytes of signature, 4 of chunk length and 4 of chunk type.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores sizes with the high byte first, so 8193 is written as 00 00 20 01.
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
    // Five bytes of format fields and four zero bytes where the chunk's CRC goes. That brings the
    // total to 16 + 8 + 9 = 33 bytes, the offset at which other tests splice in the rest of a real
    // file.
    return s + std::string("\x08\x06\0\0\0\0\0\0\0", 9);
}

// A content folder of this run: a 16 x 8 page, one good atlas, and images that are not.
class AtlasFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart. Tests within one process share the path, which
        // is why the folder is emptied before it is filled.
        dir = fs::path(testing::TempDir()) / ("toytrain_atlases_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // Makes "atlases" and, inside it, a directory whose name looks like an image.
        fs::create_directories(dir / "atlases" / "folder.png");
        Image page{16, 8, std::vector<std::uint8_t>(16 * 8 * 4, 200)};
        std::string error;
        ASSERT_TRUE(eng::write_png(atlas_path("page.png"), page, error)) << error;
        put(dir / "atlases" / "text.png", "this is not a picture of anything");
        put(dir / "atlases" / "wide.png", png_header(8193, 8));
        put(dir / "atlases" / "empty.png", png_header(0, 8));
        ::mkfifo(atlas_path("fifo.png").c_str(), 0600);
        // Reading /dev/zero never reaches an end, so a loader that followed the link and read to
        // the end would hang the test.
        fs::create_symlink("/dev/zero", dir / "atlases" / "device.png");
        // With a real image at this place, "../page.png" has to be refused for its path and not
        // because nothing is there.
        fs::copy_file(dir / "atlases" / "page.png", dir / "page.png");  // one folder up
        write("good", R"({"image": "page.png", "frames": {"a": {"x": 0, "y": 0, "w": 16, "h": 8}}})");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string atlas_path(const std::string& file) const { return (dir / "atlases" / file).string(); }
    void write(const std::string& name, const std::string& json) { put(atlas_path(name + ".json"), json); }

    fs::path dir;
};

TEST_F(AtlasFiles, bad_descriptions_give_one_line_naming_the_file_and_field_and_lose_no_atlas) {
    // One frame "a" on the 16 x 8 page, with the field given.
    const auto frame = [](const std::string& fields) {
        // frame("F") puts F between the braces of "a", so a case can drop, repeat or spoil a
        // single field while the rest stays valid.
        return R"({"image": "page.png", "frames": {"a": {)" + fields + "}}}";
    };
    const std::string xywh = R"("x": 0, "y": 0, "w": 4, "h": 4)";
    struct Case {
        std::string json;
        std::string says;  // the line after the file's name; "..." ends a beginning
    };
    // The allowed range depends on the fields before it. On the 16 x 8 page x may be 0 to 16;
    // after x = 15 the width may be at most 16 - 15 = 1, and after y = 4 the height at most 4.
    // Checked this way, 2147483647 is refused without ever being added to another int. Where x is
    // 16 and w is 0, both are in range, so the separate rule against empty frames has to catch it.
    const Case cases[] = {
        {"", "broken JSON..."},
        {R"({"image": "page.png", "frames": {)", "broken JSON..."},
        {frame(R"("x": 1e400, "y": 0, "w": 4, "h": 4)"), "broken JSON..."},  // no double holds it
        {"[1, 2]", "not a JSON object"},
        {R"({"frames": {}})", "image: missing"},
        {R"({"image": 7, "frames": {}})", "image: expected a file name beside the atlas"},
        {R"({"image": "", "frames": {}})", "image: expected a file name beside the atlas"},
        {R"({"image": "../page.png", "frames": {}})", "image: expected a file name beside the atlas"},
        {R"({"image": "/etc/passwd", "frames": {}})", "image: expected a file name beside the atlas"},
        {R"({"image": "nope.png", "frames": {}})", "image: cannot read..."},
        {R"({"image": "text.png", "frames": {}})", "image: cannot read..."},
        {R"({"image": "wide.png", "frames": {}})", "image: cannot read..."},
        {R"({"image": "empty.png", "frames": {}})", "image: cannot read..."},
        {R"({"image": "folder.png", "frames": {}})", "image: cannot read..."},
        {R"({"image": "fifo.png", "frames": {}})", "image: cannot read..."},
        {R"({"image": "device.png", "frames": {}})", "image: cannot read..."},
        {R"({"image": "page.png"})", "frames: missing"},
        {R"({"image": "page.png", "frames": [1]})", "frames: expected an object of frames"},
        {R"({"image": "page.png", "frames": {"a": 3}})", "frames.a.x: missing"},
        {R"({"image": "page.png", "frames": {"a": )" + std::string(100000, '[') + std::string(100000, ']') + "}}",
         "frames.a.x: missing"},
        {frame(R"("y": 0, "w": 4, "h": 4)"), "frames.a.x: missing"},
        {frame(R"("x": 0, "y": 0, "w": 4)"), "frames.a.h: missing"},
        {frame(R"("x": 2147483647, "y": 0, "w": 1, "h": 1)"), "frames.a.x: must be 0 to 16"},
        {frame(R"("x": 15, "y": 0, "w": 2147483647, "h": 1)"), "frames.a.w: must be 0 to 1"},
        {frame(R"("x": 0, "y": 4, "w": 4, "h": 5)"), "frames.a.h: must be 0 to 4"},
        {frame(R"("x": -1, "y": 0, "w": 4, "h": 4)"), "frames.a.x: must be 0 to 16"},
        {frame(R"("x": 0, "y": 18446744073709551615, "w": 4, "h": 4)"), "frames.a.y: must be 0 to 8"},
        {frame(R"("x": 0.5, "y": 0, "w": 4, "h": 4)"), "frames.a.x: expected a whole number of pixels"},
        {frame(R"("x": "0", "y": 0, "w": 4, "h": 4)"), "frames.a.x: expected a whole number of pixels"},
        {frame(R"("x": 16, "y": 0, "w": 0, "h": 4)"), "frames.a.w, h: must not be 0"},
        {frame(xywh + R"(, "pivot": [0.5])"), "frames.a.pivot: expected [x, y]"},
        {frame(xywh + R"(, "pivot": "middle")"), "frames.a.pivot: expected [x, y]"},
        {frame(xywh + R"(, "pivot": [null, 0])"), "frames.a.pivot: expected a number"},
        {frame(xywh + R"(, "pivot": [1e300, 0])"), "frames.a.pivot: must be -100 to 100"},
        {frame(xywh + R"(, "pivot": [0, -1e300])"), "frames.a.pivot: must be -100 to 100"},
        {frame(xywh + R"(, "border": [1, 1, 1])"), "frames.a.border: expected [left, bottom, right, top]"},
        {frame(xywh + R"(, "border": [1, 1, 1, -1])"), "frames.a.border: must be 0 to 8192"},
        {frame(xywh + R"(, "border": [1, 1, 1, true])"), "frames.a.border: expected a number"},
        {R"({"image": "page.png", "pixels_per_unit": 0, "frames": {}})", "pixels_per_unit: must be 1 to 100000"},
        {R"({"image": "page.png", "pixels_per_unit": "many", "frames": {}})", "pixels_per_unit: expected a number"},
        {R"({"image": "page.png", "repeat": 1, "frames": {}})", "repeat: expected true or false"},
        {"{\"image\": \"page.png\", \"frames\": {}, \"pad\": \"" + std::string(1 << 20, ' ') + "\"}", "larger than..."},
    };
    eng::Assets assets(dir.string());
    std::string error;
    // Loaded before the bad ones, so the end of the test can tell whether any failure disturbed
    // it.
    eng::Atlas* good = assets.atlas("good", &error);
    ASSERT_NE(good, nullptr) << error;
    ASSERT_EQ(good->find("a"), 0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Some descriptions are over 100000 characters long; the trace shows just the beginning.
        SCOPED_TRACE(c.json.substr(0, 120));
        // A name of its own for each case, so no call can be answered from what an earlier name
        // left behind.
        const std::string name = "bad" + std::to_string(i);
        write(name, c.json);
        error.clear();
        EXPECT_EQ(assets.atlas(name, &error), nullptr);
        const std::string line = atlas_path(name + ".json") + ": " + c.says;
        // For an open ending the three dots are cut off and the error must begin with what is
        // left: rfind with position 0 can match at the very start and nowhere else. Otherwise the
        // whole line must be equal.
        if (line.ends_with("..."))
            EXPECT_EQ(error.rfind(line.substr(0, line.size() - 3), 0), 0u) << error;
        else
            EXPECT_EQ(error, line);
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
    EXPECT_EQ(assets.loaded_atlases().size(), 1u) << "no broken atlas is kept";
    // The same pointer must come back: callers keep atlas pointers, so later loads may neither
    // move nor reload this one.
    EXPECT_EQ(assets.atlas("good"), good);
    EXPECT_EQ(good->frame(0).w, 16);
    error.clear();
    // No fifo.json exists at this call, and one is made as a FIFO for the next. A plain open for
    // reading would wait there until some writer appeared.
    EXPECT_EQ(assets.atlas("fifo", &error), nullptr) << "a FIFO for the description is refused without waiting";
    ::mkfifo(atlas_path("fifo.json").c_str(), 0600);
    EXPECT_EQ(assets.atlas("fifo", &error), nullptr);
    EXPECT_NE(error.find("fifo.json"), std::string::npos) << error;
}

// The page reader: whatever the bytes, a failure names the file and leaves the image alone.
TEST_F(AtlasFiles, broken_pages_fail_with_the_file_named_and_the_image_untouched) {
    const std::string png = bytes_of(dir / "atlases" / "page.png");
    // The slices below take 41 bytes from the front and 12 from the back, and size() - 53 would
    // wrap around on a shorter file.
    ASSERT_GT(png.size(), 60u);
    struct Case {
        std::string name, bytes;
    };
    // Byte 33 is where the real header chunk ends, so a false header can be joined to genuine
    // data. The scrambled case keeps 41 bytes, which is 33 plus the next chunk's length and type,
    // and the closing 12-byte chunk. Its length stays the same: 41 + (size - 53) + 12.
    std::vector<Case> cases = {
        {"empty file", ""},
        {"text", "this is not a picture of anything"},
        {"jpeg", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) + std::string(64, '\0')},
        {"gif", "GIF89a" + std::string(64, '\0')},
        {"signature and zeros", png.substr(0, 8) + std::string(200, '\0')},
        {"header says 8193 wide", png_header(8193, 8) + png.substr(33)},
        {"header says 0 high", png_header(16, 0) + png.substr(33)},
        {"header says 2^31-1 wide", png_header(0x7fffffff, 1) + png.substr(33)},
        {"pixels scrambled", png.substr(0, 41) + std::string(png.size() - 53, '\x55') + png.substr(png.size() - 12)},
    };
    // The cuts fall inside and at the end of the signature (7, 8), inside the header chunk and at
    // its end (16, 24, 33), and in the data. The last one drops the closing chunk and one byte
    // more.
    for (std::size_t cut : {1ul, 7ul, 8ul, 16ul, 24ul, 33ul, 40ul, png.size() / 2, png.size() - 13})
        cases.push_back({"cut at " + std::to_string(cut), png.substr(0, cut)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = atlas_path("case.png");
        put(path, c.bytes);
        // A small image with known contents: a reader that set the size or wrote pixels before it
        // failed would show up in the comparisons below.
        Image img{2, 1, std::vector<std::uint8_t>(8, 9)};
        std::string error;
        EXPECT_FALSE(eng::load_png(path, img, error));
        EXPECT_EQ(error.rfind(path, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(img.width, 2);
        EXPECT_EQ(img.rgba, std::vector<std::uint8_t>(8, 9));
    }
    // Too big to be a page, refused before anything is read.
    const std::string big = atlas_path("big.png");
    put(big, png);
    // The file starts as a valid PNG and is stretched one byte past the limit, so its size is the
    // reason to refuse it.
    fs::resize_file(big, eng::kMaxPngBytes + 1);
    Image img;
    std::string error;
    EXPECT_FALSE(eng::load_png(big, img, error));
    EXPECT_NE(error.find("big.png"), std::string::npos) << error;
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    // And the page itself reads.
    ASSERT_TRUE(eng::load_png(atlas_path("page.png"), img, error)) << error;
    EXPECT_EQ(img.width, 16);
    EXPECT_EQ(img.height, 8);
}

}  // namespace
