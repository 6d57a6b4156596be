// The PNG writer, render-to-texture and the null backend.
#include "EngineFixture.h"

#include "engine/core/View.h"

#include "engine/platform/Log.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderBackend.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace engine;
using enginetest::EngineFixture;
namespace fs = std::filesystem;

namespace {

// Checks what the engine draws and saves by reading the results back with code of its own. The
// helpers build up to decodePng, which takes the big-endian numbers, verifies the checksums and
// returns plain pixels to compare with what was encoded. RenderTest points the shared FileUtils at
// a fresh temp directory, so a test can count the files a save leaves behind, and its teardown
// undoes that state in a fixed order. The remaining tests probe the limits on picture sizes and on
// the visible width, mostly with tables of cases on both sides of a limit.
std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// The table is built on the first call. Entry 1 doubles as the "not built yet" mark because its
// finished value is nonzero; entry 0 could not serve, since it stays 0 even in a finished table.
std::uint32_t crc(const std::uint8_t* p, std::size_t n) {
    static std::uint32_t table[256] = {};
    if (table[1] == 0)
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // `0u - (c & 1)` is all ones when the low bit is set and zero otherwise, so the
            // polynomial is mixed in without a branch. From c = 1 the first round gives 0 ^
            // 0xEDB88320.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
            table[i] = c;
        }
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

// A strict reader for what the engine writes: every chunk CRC checked, an
// RGBA 8-bit header, and a zlib stream of stored blocks with its Adler-32.
// Returns false (with a reason) on anything else.
struct DecodedPng {
    // The size comes from IHDR, the pixels from the inflated rows with their filter bytes dropped,
    // four bytes each.
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// Pixels are appended to `out.rgba`, so pass a fresh DecodedPng. On failure `out` may be partly
// filled and only `why` is meaningful.
bool decodePng(const std::vector<std::uint8_t>& png, DecodedPng& out, std::string& why) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The comma operator stores the reason and then yields false, so each check stays a single
    // statement.
    if (png.size() < 8 || !std::equal(sig, sig + 8, png.begin())) return why = "signature", false;
    std::vector<std::uint8_t> z;
    bool ended = false;
    for (std::size_t pos = 8; pos < png.size();) {
        // A chunk takes at least 12 bytes: length, type and CRC of four each. This must hold
        // before be32 reads the length, because be32 does no bounds check.
        if (pos + 12 > png.size()) return why = "truncated chunk", false;
        std::uint32_t len = be32(png, pos);
        if (pos + 12 + len > png.size()) return why = "chunk length", false;
        std::string type(png.begin() + pos + 4, png.begin() + pos + 8);
        // The CRC covers the type and the data but not the length field, hence the start at pos +
        // 4 and the len + 4 bytes. The stored value follows directly after the data.
        if (crc(png.data() + pos + 4, len + 4) != be32(png, pos + 8 + len)) return why = "CRC of " + type, false;
        const std::uint8_t* data = png.data() + pos + 8;
        if (type == "IHDR") {
            // The length is tested first, so bytes 8 (bit depth) and 9 (colour type, 6 for RGBA)
            // are known to exist when they are read.
            if (len != 13 || data[8] != 8 || data[9] != 6) return why = "IHDR", false;
            out.width = static_cast<int>(be32(png, pos + 8));
            out.height = static_cast<int>(be32(png, pos + 12));
        } else if (type == "IDAT") {
            // The zlib stream may be cut at any byte between IDAT chunks, so the pieces are joined
            // here and parsed only after the loop.
            z.insert(z.end(), data, data + len);
        } else if (type == "IEND") {
            ended = true;
        }
        pos += 12 + len;
    }
    if (!ended) return why = "no IEND", false;
    // Two header bytes and four of Adler-32 are the minimum. Read as one big-endian number, the
    // header must divide by 31: 0x78 0x01 is 30721 = 31 × 991.
    if (z.size() < 6 || ((z[0] << 8) | z[1]) % 31 != 0) return why = "zlib header", false;
    std::vector<std::uint8_t> raw;
    std::size_t p = 2;
    for (bool last = false; !last;) {
        // Bit 0 marks the last block and bits 1 and 2 give its type, 0 for stored. Stored blocks
        // end on a byte boundary, so `p` can walk in whole bytes: one for the flags, two for the
        // length, two for its complement.
        if (p + 5 > z.size() || (z[p] & 0x06) != 0) return why = "not a stored block", false;
        last = z[p] & 1;
        // Block lengths are little-endian, unlike the chunk fields, so be32's byte order does not
        // apply here.
        std::size_t n = z[p + 1] | (z[p + 2] << 8);
        std::size_t nn = z[p + 3] | (z[p + 4] << 8);
        if ((n ^ 0xFFFF) != nn || p + 5 + n > z.size()) return why = "block length", false;
        raw.insert(raw.end(), z.begin() + p + 5, z.begin() + p + 5 + n);
        // Even an empty block moves `p` by 5, so a stream that never sets the last flag still runs
        // out and fails the bounds check.
        p += 5 + n;
    }
    std::uint32_t a = 1, b = 0;
    // The comma keeps the order: `b` adds the already updated `a`. For the bytes 1, 2 the pair
    // goes from (1, 0) to (2, 2) to (4, 6), giving 0x00060004.
    for (std::uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    // Exactly the four checksum bytes may remain after the last block; anything extra is an error
    // too.
    if (p + 4 != z.size() || be32(z, p) != ((b << 16) | a)) return why = "adler", false;
    std::size_t row = static_cast<std::size_t>(out.width) * 4;
    // Each row carries one filter byte in front of its pixels: 200 × 100 needs (800 + 1) × 100 =
    // 80100 bytes.
    if (raw.size() != (row + 1) * out.height) return why = "image data size", false;
    for (int y = 0; y < out.height; ++y) {
        // Filter 0 means the row is stored unchanged, so it can be copied without undoing any
        // prediction.
        if (raw[y * (row + 1)] != 0) return why = "filter byte", false;
        out.rgba.insert(out.rgba.end(), raw.begin() + y * (row + 1) + 1, raw.begin() + (y + 1) * (row + 1));
    }
    return true;
}

// A file that cannot be opened gives an empty vector, which decodePng then rejects at the
// signature.
std::vector<std::uint8_t> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Writable directory in a private temp folder, restored afterwards.
class RenderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // mkdtemp writes the chosen name over the X characters, so this has to be a modifiable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/trickbox-render-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        savedWritable_ = FileUtils::instance().writablePath();
        ASSERT_TRUE(FileUtils::instance().setWritablePath(root_.string()));
    }
    // Tests install backends that live on their own stack and are gone by now, so the director's
    // pointer is cleared before anything else runs. The writable path is put back before its
    // directory is deleted.
    void TearDown() override {
        director().setRenderBackend(nullptr);
        FileUtils::instance().setWritablePath(savedWritable_);
        fs::remove_all(root_);
        EngineFixture::TearDown();
    }
    fs::path root_;
    std::string savedWritable_;
};

// A backend whose picture writing always fails.
class FailingBackend : public NullRenderBackend {
public:
    // Leaves a partial file behind before failing, so a test can tell whether the caller cleans up
    // and whether the earlier picture survives.
    bool savePng(const DrawList&, int, int, const std::string& path) override {
        std::ofstream(path) << "half a picture";
        return false;
    }
};

} // namespace

TEST(PngEncoder, WritesWhatAStrictReaderAccepts) {
    // 200 × 100 RGBA is more than one stored block (65535 bytes).
    const int w = 200, h = 100;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    // `i * 7` alone repeats every 256 bytes; the second term shifts the pattern every 4093 bytes,
    // so a lost or swapped stretch of data shows up.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 4093);
    std::vector<std::uint8_t> png = encodePng(w, h, rgba);
    DecodedPng d;
    std::string why;
    ASSERT_TRUE(decodePng(png, d, why)) << why;
    EXPECT_EQ(d.width, w);
    EXPECT_EQ(d.height, h);
    EXPECT_EQ(d.rgba, rgba);

    Size size;
    // The engine's own header reader has to agree with its writer, not just the reader above.
    EXPECT_TRUE(TextureCache::pngSize(std::string(png.begin(), png.end()), size));
    EXPECT_EQ(size, (Size{200, 100}));

    // An empty result is how encodePng refuses its input: here a zero width, then 15 bytes where 2
    // × 2 × 4 = 16 are needed.
    EXPECT_TRUE(encodePng(0, 4, {}).empty());
    EXPECT_TRUE(encodePng(2, 2, std::vector<std::uint8_t>(15)).empty());
}

TEST_F(RenderTest, NullBackendRecordsTheFrame) {
    NullRenderBackend backend;
    director().setRenderBackend(&backend);
    // The layer should come out as one ColorRect and the sprite as one Quad, which gives the two
    // commands counted below.
    scene->addChild(LayerColor::create(Color4B{0, 0, 0, 200}));
    scene->addChild(Sprite::createWithFrame(SpriteFrame::create(-1, Rect{0, 0, 4, 4}, false, Vec2{}, Size{4, 4})));
    step(1);
    EXPECT_EQ(backend.frameCount(), 1u);
    EXPECT_EQ(backend.lastDesignSize(), director().windowSize());
    EXPECT_EQ(backend.lastCommandCount(), 2u);
    EXPECT_EQ(backend.lastCount(DrawKind::ColorRect), 1u);
    EXPECT_EQ(backend.lastCount(DrawKind::Quad), 1u);
    EXPECT_EQ(backend.measureText("ab", "any.ttf", 10, {}), (Size{10, 12}));
}

TEST_F(RenderTest, CaptureOfTheSceneIsSavedAsAPngOfTheTargetSize) {
    scene->addChild(LayerColor::create(Color4B{255, 255, 255, 255}));
    scene->addChild(Sprite::createWithFrame(SpriteFrame::create(-1, Rect{0, 0, 4, 4}, false, Vec2{}, Size{4, 4})));
    Size win = director().windowSize();
    RenderTexture* rt = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->sprite()->getContentSize(), win);
    EXPECT_EQ(rt->sprite()->getAnchorPoint(), (Vec2{0.5f, 0.5f}));

    NullRenderBackend backend;
    director().setRenderBackend(&backend);
    rt->begin();
    rt->visit(scene);
    rt->end();
    // The recording outlives end(), so it can be saved later, and more than once, without visiting
    // the scene again.
    EXPECT_EQ(rt->capture().size(), 2u);
    ASSERT_TRUE(rt->saveToFile("share.png"));
    // Shows that the save went through the installed backend and handed it the captured commands.
    EXPECT_EQ(backend.lastSavedCommandCount(), 2u);

    DecodedPng d;
    std::string why;
    ASSERT_TRUE(decodePng(readAll(root_ / "share.png"), d, why)) << why;
    EXPECT_EQ(d.width, static_cast<int>(win.width));
    EXPECT_EQ(d.height, static_cast<int>(win.height));
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1); // no temporary left

    // With no backend at all the headless writer still makes the picture.
    director().setRenderBackend(nullptr);
    // The first picture is removed so that it cannot pass for the result of the second save.
    fs::remove(root_ / "share.png");
    ASSERT_TRUE(rt->saveToFile("share.png"));
    std::vector<std::uint8_t> again = readAll(root_ / "share.png");
    Size size;
    EXPECT_TRUE(TextureCache::pngSize(std::string(again.begin(), again.end()), size));
    EXPECT_EQ(size, win);
}

TEST_F(RenderTest, FailedSavesReportFalseAndKeepTheOldFile) {
    RenderTexture* rt = RenderTexture::create(8, 8);
    // This first save succeeds and supplies the bytes that the failed one must leave alone.
    ASSERT_TRUE(rt->saveToFile("share.png"));
    std::vector<std::uint8_t> before = readAll(root_ / "share.png");

    FailingBackend failing;
    director().setRenderBackend(&failing);
    LogCapture logs;
    EXPECT_FALSE(rt->saveToFile("share.png"));
    EXPECT_EQ(readAll(root_ / "share.png"), before);
    // A single entry means the half-written picture is gone as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
    director().setRenderBackend(nullptr);

    for (const char* bad : {"", "../share.png", "/tmp/share.png"}) EXPECT_FALSE(rt->saveToFile(bad)) << bad;
    // "../share.png" resolves to the parent of the writable directory, so a temporary made before
    // the name was checked would appear there.
    EXPECT_FALSE(fs::exists(root_.parent_path() / "share.png.tmp"));
    // One line at least for the failing backend and one for each of the three refused names.
    EXPECT_GE(logs.lines().size(), 4u);

    EXPECT_EQ(RenderTexture::create(0, 640), nullptr);
    rt->visit(Node::create()); // outside begin/end: logged, ignored
    EXPECT_EQ(rt->capture().size(), 0u);
}

// A PNG header is outside input: sizes past the pixel budget are refused
// before anything would allocate for them.
TEST(PixelBudget, PictureHeadersPastTheBudgetAreRefused) {
    // Builds only the first 24 bytes of a PNG: signature, IHDR length and type, then both sizes in
    // big-endian order. The explicit 16 is needed because the literal contains zero bytes, at
    // which a plain string constructor would stop.
    auto header = [](std::uint32_t w, std::uint32_t h) {
        std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (std::uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
        return png;
    };
    // 4096 × 4096 and 16384 × 1024 are both exactly 16777216 pixels and pass; one more column,
    // 4097 × 4096, does not. 16385 × 1 has few pixels but is refused, so a single side is limited
    // to 16384 as well. Zero and values with the top bit set are refused too.
    struct Case {
        std::uint32_t w, h;
        bool accepted;
    } cases[] = {{1, 1, true},          {4096, 4096, true},         {16384, 1024, true},  {4097, 4096, false},
                 {16385, 1, false},     {100000, 100000, false},    {0x7FFFFFFF, 1, false}, {0, 5, false},
                 {0xFFFFFFFF, 1, false}};
    for (const Case& c : cases) {
        Size size;
        EXPECT_EQ(TextureCache::pngSize(header(c.w, c.h), size), c.accepted) << c.w << " x " << c.h;
    }
}

TEST_F(RenderTest, RenderTargetsPastThePixelBudgetAreRefusedWithALine) {
    LogCapture logs;
    EXPECT_EQ(RenderTexture::create(10485760, 640), nullptr);
    EXPECT_EQ(RenderTexture::create(4097, 4096), nullptr);
    EXPECT_EQ(logs.lines().size(), 2u);
    EXPECT_NE(logs.lines()[0].find("budget"), std::string::npos) << logs.lines()[0];
    EXPECT_NE(RenderTexture::create(2560, 640), nullptr);
}

// The visible width is bounded by the aspect ratio; touches follow the
// stretch so that a point on the surface is the point drawn there.
TEST(ViewShape, TheVisibleWidthIsAtMostFourTimesTheHeight) {
    // At a fixed height of 640 the width is frameW × 640 / frameH, capped at 4 × 640 = 2560. A
    // 16384 × 100 frame would give 104857.6 and is cut to 2560, while 2560 × 640 sits exactly on
    // the limit and is left alone.
    struct Case {
        float frameW, frameH, width;
    } cases[] = {{1340, 640, 1340}, {3840, 1080, 3840 * 640 / 1080.0f}, {2560, 640, 2560},
                 {16384, 1, 2560},  {16384, 100, 2560},                  {1, 16384, 640 / 16384.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameW << " x " << c.frameH);
        View view;
        view.setDesignResolution(1340, 640, ResolutionPolicy::FixedHeight);
        // Created after setDesignResolution, so only lines from setFrameSize are counted.
        LogCapture logs;
        view.setFrameSize(c.frameW, c.frameH);
        EXPECT_FLOAT_EQ(view.visibleSize().width, c.width);
        EXPECT_EQ(view.visibleSize().height, 640);
        EXPECT_EQ(logs.lines().size(), c.frameW / c.frameH > 4 ? 1u : 0u);
        // View coordinates grow downwards and design coordinates upwards, so the top right corner
        // of the surface lands at (width, 640). Once the cap applies, the axes scale differently:
        // for 16384 × 1 it is 0.15625 across and 640 up.
        Vec2 corner = view.viewToDesign({c.frameW, 0});
        EXPECT_NEAR(corner.x, c.width, c.width * 1e-5f);
        EXPECT_NEAR(corner.y, 640, 1e-3f);
        Vec2 back = view.designToView(corner);
        EXPECT_NEAR(back.x, c.frameW, c.frameW * 1e-5f);
    }
}
