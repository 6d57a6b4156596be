// Atlases, the frame cache and the texture cache, on small files written into
// a temporary search folder.
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderBackend.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A private search folder. The caches live for the whole process and know
// pictures by name, so every test gets its own file-name prefix.
class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/trickbox-atlas-XXXXXX";
        // mkdtemp writes the real name over the X's, so the pattern must be a writable array, and
        // it holds the folder's path afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // Saved before the private folder is added, so that TearDown can put back exactly the
        // earlier list.
        savedPaths_ = FileUtils::instance().searchPaths();
        FileUtils::instance().addSearchPath(root_.string(), true);
        // Static, so it goes on counting from test to test within the process. The first test gets
        // "fc1_", and its name("a.png") is "fc1_a.png".
        static int counter = 0;
        prefix_ = "fc" + std::to_string(++counter) + "_";
    }
    // Undoes what a test left in the process-wide objects: its atlases, its render backend, the
    // autoreleased nodes and the search path. The folder goes last, when nothing looks files up in
    // it any more.
    void TearDown() override {
        for (const std::string& a : atlases_) SpriteFrameCache::instance().unloadAtlas(a);
        Director::instance().setRenderBackend(nullptr);
        AutoreleasePool::instance().drain();
        FileUtils::instance().setSearchPaths(savedPaths_);
        fs::remove_all(root_);
    }

    std::string name(const std::string& base) const { return prefix_ + base; }
    void writeText(const std::string& file, const std::string& text) {
        // Makes the subfolder too, so a name such as "sub/x.plist" works. Binary mode keeps the
        // bytes as given.
        fs::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file, std::ios::binary) << text;
    }
    void writePicture(const std::string& file, int w, int h) {
        fs::create_directories((root_ / file).parent_path());
        // Four bytes a pixel, all 200. The cast comes first, so the product is worked out in
        // size_t and not in int. A failed ASSERT leaves only this helper; the test itself runs on.
        ASSERT_TRUE(writePngFile((root_ / file).string(), w, h,
                                 std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 200)));
    }
    // An atlas file with the given frames dictionary body and metadata body.
    void writeAtlas(const std::string& file, const std::string& frames, const std::string& metadata) {
        // Empty metadata leaves the whole key out, which is not the same as an empty dictionary:
        // it is the case in which the loader has to find the picture from the atlas's own name.
        writeText(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                        "<key>frames</key><dict>" +
                            frames + "</dict>" +
                            (metadata.empty() ? "" : "<key>metadata</key><dict>" + metadata + "</dict>") +
                            "</dict></plist>\n");
    }
    bool load(const std::string& atlas) {
        // Noted before the load, so TearDown also unloads an atlas that failed. An atlas loaded
        // twice or unloaded by the test is unloaded again there, so unloadAtlas has to accept
        // names that are not loaded.
        atlases_.push_back(atlas);
        return SpriteFrameCache::instance().loadAtlas(atlas);
    }
    static SpriteFrame* find(const std::string& frame) { return SpriteFrameCache::instance().findFrame(frame); }

    fs::path root_;
    std::string prefix_;
    std::vector<std::string> savedPaths_;
    std::vector<std::string> atlases_;
};

std::string frame2(const std::string& name, const std::string& rect, const std::string& offset, bool rotated,
                   const std::string& source) {
    // One frame entry in the format 2 layout, with geometry as "{x,y}" and "{{x,y},{w,h}}". The
    // sourceColorRect is the same dummy for each frame, so no expectation may rest on it. The name
    // goes in unescaped and must hold no XML special characters.
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string><key>offset</key><string>" +
           offset + "</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
           "<key>sourceColorRect</key><string>{{0,0},{1,1}}</string><key>sourceSize</key><string>" + source +
           "</string></dict>";
}

std::string meta(int format, const std::string& picture) {
    std::string m = "<key>format</key><integer>" + std::to_string(format) + "</integer>";
    // An empty picture leaves the key out, so the metadata then gives the format alone.
    if (!picture.empty()) m += "<key>textureFileName</key><string>" + picture + "</string>";
    return m;
}

} // namespace

TEST_F(AtlasTest, LoadsPlainRotatedAndTrimmedFrames) {
    writePicture(name("sheet.png"), 64, 64);
    writeAtlas(name("ui.plist"),
               frame2("plain.png", "{{0,0},{40,30}}", "{0,0}", false, "{40,30}") +
                   frame2("turned.png", "{{40,0},{20,50}}", "{0,0}", true, "{20,50}") +
                   frame2("trimmed.png", "{{0,30},{30,20}}", "{3,-2}", false, "{40,30}"),
               meta(2, name("sheet.png")));
    // ASSERT, because the lookups below would only repeat the failure.
    ASSERT_TRUE(load(name("ui.plist")));

    SpriteFrame* plain = find("plain.png");
    SpriteFrame* turned = find("turned.png");
    SpriteFrame* trimmed = find("trimmed.png");
    ASSERT_TRUE(plain && turned && trimmed);
    // The atlas has already loaded this picture. Loading it by name again has to give the same id,
    // which ties the frame to the shared texture and not to a second copy.
    int texture = TextureCache::instance().load(name("sheet.png"));
    EXPECT_EQ(plain->texture(), texture);
    EXPECT_EQ(TextureCache::instance().size(texture), (Size{64, 64}));
    EXPECT_EQ(plain->rect(), (Rect{0, 0, 40, 30}));
    EXPECT_FALSE(plain->isRotated());
    EXPECT_EQ(plain->name(), "plain.png");
    EXPECT_TRUE(turned->isRotated());
    // The rectangle comes back as written, 20 wide and 50 high; the rotated flag does not swap its
    // sides.
    EXPECT_EQ(turned->rect(), (Rect{40, 0, 20, 50}));
    EXPECT_EQ(trimmed->offset(), (Vec2{3, -2}));
    EXPECT_EQ(trimmed->originalSize(), (Size{40, 30}));

    // A sprite is laid out by the untrimmed size; the kept part sits by the offset.
    Sprite* s = Sprite::createWithFrameName("trimmed.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), (Size{40, 30}));
    // Centring 30 × 20 in 40 × 30 leaves 5 on each side. The offset (3,-2) then gives x 5 + 3 = 8
    // and y 5 - 2 = 3.
    EXPECT_EQ(trimmed->placement(false, false), (Rect{8, 3, 30, 20}));
}

TEST_F(AtlasTest, EveryFormatReadsTheSameFrame) {
    // The same trimmed frame (kept 30 × 20 at (0,30), offset (3,-2), original
    // 40 × 30) written in each format the cache reads.
    struct Case {
        const char* label;
        int format; // −1: no format in the metadata
        std::string body;
        // What isRotated must say. Only the format 2 and format 3 bodies carry a rotation key; the
        // others must come out as not rotated.
        bool rotated;
    } cases[] = {
        {"format 0", 0,
         "<key>x</key><integer>0</integer><key>y</key><string>30</string><key>width</key><integer>30</integer>"
         "<key>height</key><integer>20</integer><key>offsetX</key><real>3</real><key>offsetY</key><real>-2</real>"
         "<key>originalWidth</key><integer>40</integer><key>originalHeight</key><integer>-30</integer>",
         false},
        {"format 1", 1,
         "<key>frame</key><string>{{0,30},{30,20}}</string><key>offset</key><string>{3,-2}</string>"
         "<key>sourceSize</key><string>{40,30}</string>",
         false},
        {"format 2", 2,
         "<key>frame</key><string>{{0, 30}, {30, 20}}</string><key>offset</key><string>{3,-2}</string>"
         "<key>rotated</key><true/><key>sourceColorRect</key><string>{{2,3},{30,20}}</string>"
         "<key>sourceSize</key><string>{40,30}</string>",
         true},
        {"format 3", 3,
         "<key>aliases</key><array><string>ALIAS</string></array><key>spriteOffset</key><string>{3,-2}</string>"
         "<key>spriteSize</key><string>{30,20}</string><key>spriteSourceSize</key><string>{40,30}</string>"
         "<key>textureRect</key><string>{{0,30},{30,20}}</string><key>textureRotated</key><true/>",
         true},
        {"keys tell the format", -1,
         "<key>frame</key><string>{{0,30},{30,20}}</string><key>offset</key><string>{3,-2}</string>"
         "<key>sourceSize</key><string>{40,30}</string>",
         false},
    };
    writePicture(name("f.png"), 64, 64);
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case has its own atlas and frame name. Frames of earlier cases stay in the cache
        // and a name already there is not replaced, so a shared name would test the first case
        // again and again.
        std::string atlas = name("f" + std::to_string(i) + ".plist");
        // The counter moves on here, after the atlas name has used it, so atlas and frame of one
        // case carry the same number.
        std::string frame = name("frame" + std::to_string(i++));
        // For the case without a format the metadata names just the picture, so the loader must
        // tell the layout from the keys inside the frame.
        writeAtlas(atlas, "<key>" + frame + "</key><dict>" + c.body + "</dict>",
                   c.format < 0 ? "<key>textureFileName</key><string>" + name("f.png") + "</string>"
                                : meta(c.format, name("f.png")));
        ASSERT_TRUE(load(atlas));
        SpriteFrame* f = find(frame);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->rect(), (Rect{0, 30, 30, 20}));
        EXPECT_EQ(f->offset(), (Vec2{3, -2}));
        // Format 0 writes its original height as -30, so 30 here shows that the sign is dropped.
        EXPECT_EQ(f->originalSize(), (Size{40, 30}));
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_EQ(f->texture(), TextureCache::instance().load(name("f.png")));
    }
    // frame3 comes from the case at index 3, the format 3 body that lists the alias. Comparing
    // pointers shows that both names lead to one frame object, not to two equal ones.
    EXPECT_EQ(find("ALIAS"), find(name("frame3")));
}

TEST_F(AtlasTest, MalformedAtlasLoadsNothing) {
    // A sound frame put before the bad one in most cases. A loader that stored frames while still
    // reading would leave GOOD behind, so finding it absent shows that an atlas is taken whole or
    // not at all.
    const std::string good = frame2("GOOD", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}");
    struct Case {
        const char* label;
        // Written as it stands, without the writeAtlas wrapper, since several cases break the
        // outer structure itself. The values are close misses too: "{4}" is a size with one
        // number, and "1px" starts with a number but is not one.
        std::string xml; // a whole document
    } cases[] = {
        {"broken XML", "<plist><dict><key>frames</key>"},
        {"root is not a dictionary", "<plist><array/></plist>"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
        {"frames is not a dictionary", "<plist><dict><key>frames</key><string>x</string></dict></plist>"},
        {"frame is not a dictionary",
         "<plist><dict><key>frames</key><dict>" + good + "<key>BAD</key><string>x</string></dict></dict></plist>"},
        {"frame rectangle missing", "<plist><dict><key>frames</key><dict>" + good +
                                        "<key>BAD</key><dict><key>offset</key><string>{0,0}</string></dict>"
                                        "</dict></dict></plist>"},
        {"frame rectangle unreadable", "<plist><dict><key>frames</key><dict>" + good +
                                           frame2("BAD", "{{0,0},{4}}", "{0,0}", false, "{4,4}") +
                                           "</dict></dict></plist>"},
        {"negative size", "<plist><dict><key>frames</key><dict>" + good +
                              frame2("BAD", "{{0,0},{-4,4}}", "{0,0}", false, "{4,4}") + "</dict></dict></plist>"},
        {"format 0 number is not a number",
         "<plist><dict><key>frames</key><dict><key>BAD</key><dict><key>x</key><string>1px</string><key>y</key>"
         "<integer>0</integer><key>width</key><integer>4</integer><key>height</key><integer>4</integer></dict>"
         "</dict><key>metadata</key><dict><key>format</key><integer>0</integer></dict></dict></plist>"},
        {"unsupported format", "<plist><dict><key>frames</key><dict>" + good +
                                   "</dict><key>metadata</key><dict><key>format</key><integer>7</integer></dict>"
                                   "</dict></plist>"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string atlas = name("bad" + std::to_string(i++) + ".plist");
        writeText(atlas, c.xml);
        // Counted anew for each case, because the cache may already hold frames from elsewhere;
        // only a change matters.
        std::size_t before = SpriteFrameCache::instance().frameCount();
        // A new capture each time round, so a message from an earlier case cannot satisfy the
        // check.
        LogCapture logs;
        EXPECT_FALSE(load(atlas));
        // The message must name the atlas. If it does not, the last captured line is printed to
        // help find out why.
        EXPECT_TRUE(logs.contains(atlas)) << (logs.lines().empty() ? "" : logs.lines().back());
        EXPECT_EQ(SpriteFrameCache::instance().frameCount(), before);
        EXPECT_EQ(find("GOOD"), nullptr);
        EXPECT_FALSE(SpriteFrameCache::instance().isAtlasLoaded(atlas));
    }
    // A file that does not exist must fail in the same way: false, and a message with its name.
    LogCapture logs;
    EXPECT_FALSE(load(name("absent.plist")));
    EXPECT_TRUE(logs.contains(name("absent.plist")));
}

TEST_F(AtlasTest, UnloadRemovesOnlyThatAtlasAndSpritesKeepTheirFrames) {
    writePicture(name("a.png"), 16, 16);
    writePicture(name("b.png"), 16, 16);
    // Both atlases define SHARED, 8 × 8 here and 2 × 2 in the second, so the size tells whose
    // frame the cache holds.
    writeAtlas(name("a.plist"),
               frame2("A1", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}") +
                   frame2("SHARED", "{{8,0},{8,8}}", "{0,0}", false, "{8,8}"),
               meta(2, name("a.png")));
    writeAtlas(name("b.plist"),
               frame2("B1", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}") +
                   frame2("SHARED", "{{0,0},{2,2}}", "{0,0}", false, "{2,2}"),
               meta(2, name("b.png")));
    ASSERT_TRUE(load(name("a.plist")));
    ASSERT_TRUE(load(name("b.plist")));
    EXPECT_EQ(find("SHARED")->rect().size, (Size{8, 8})); // the first atlas keeps its frame
    EXPECT_TRUE(load(name("a.plist")));                   // already loaded: no change

    // Holds the sprite, and through it the frame, over the unload that follows.
    RefPtr<Sprite> keeper = Sprite::createWithFrameName("A1");
    SpriteFrameCache::instance().unloadAtlas(name("a.plist"));
    EXPECT_EQ(find("A1"), nullptr);
    // The name goes with the atlas that supplied it. The second atlas is still loaded, but its own
    // SHARED was passed over at load time and does not step in now.
    EXPECT_EQ(find("SHARED"), nullptr);
    EXPECT_NE(find("B1"), nullptr);
    // Unloading drops only the cache's hold on the frame; a sprite that shows it keeps both frame
    // and size.
    ASSERT_NE(keeper->spriteFrame(), nullptr);
    EXPECT_EQ(keeper->getContentSize(), (Size{8, 8}));

    LogCapture logs;
    EXPECT_EQ(Sprite::createWithFrameName("A1"), nullptr);
    EXPECT_EQ(SpriteFrameCache::instance().frame("A1"), nullptr);
    // One line for each of the two failed lookups above, the sprite's and the cache's own.
    EXPECT_EQ(logs.lines().size(), 2u);
    EXPECT_TRUE(logs.contains("A1"));
}

TEST_F(AtlasTest, PictureNamesFallBackAndSitBesideTheAtlas) {
    // No metadata: "<atlas>.png". Metadata name: looked up beside the atlas.
    writePicture(name("plain.png"), 8, 8);
    writeAtlas(name("plain.plist"), frame2("P", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}"), "");
    // The picture exists only in the subfolder, next to its atlas. Looking up the bare name from
    // the search folder would find nothing, and the 4 × 4 size below could not come out.
    writePicture("sub/" + name("pic.png"), 4, 4);
    writeAtlas("sub/" + name("nested.plist"), frame2("N", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}"),
               meta(2, name("pic.png")));
    ASSERT_TRUE(load(name("plain.plist")));
    ASSERT_TRUE(load("sub/" + name("nested.plist")));
    EXPECT_EQ(TextureCache::instance().name(find("P")->texture()), name("plain.png"));
    EXPECT_EQ(TextureCache::instance().size(find("N")->texture()), (Size{4, 4}));
}

TEST_F(AtlasTest, MissingPictureKeepsFrameSizes) {
    writeAtlas(name("nopic.plist"), frame2("NP", "{{0,0},{12,10}}", "{0,0}", false, "{12,10}"),
               meta(2, name("nowhere.png")));
    LogCapture logs;
    // A missing picture does not fail the load. It is logged, and the frames stay usable for
    // layout.
    ASSERT_TRUE(load(name("nopic.plist")));
    EXPECT_TRUE(logs.contains(name("nowhere.png")));
    ASSERT_NE(find("NP"), nullptr);
    EXPECT_EQ(find("NP")->texture(), -1);
    // The size comes from the atlas's sourceSize, so it does not need the picture.
    EXPECT_EQ(Sprite::createWithFrameName("NP")->getContentSize(), (Size{12, 10}));
}

TEST_F(AtlasTest, TextureLoadByName) {
    writePicture(name("pic.png"), 33, 17);
    // The name ends in .png but the content is text, so the load has to fail on the content.
    writeText(name("fake.png"), "not a picture at all, just text");
    TextureCache& tc = TextureCache::instance();
    int id = tc.load(name("pic.png"));
    ASSERT_GE(id, 0);
    EXPECT_EQ(tc.load(name("pic.png")), id);
    EXPECT_EQ(tc.size(id), (Size{33, 17}));
    // The id leads back to the full path found through the search folders, not to the short name
    // asked for.
    EXPECT_EQ(tc.path(id), (root_ / name("pic.png")).string());

    LogCapture logs;
    EXPECT_EQ(tc.load(name("fake.png")), -1);
    EXPECT_EQ(tc.load(name("missing.png")), -1);
    // Checked before the sprite below asks for the missing picture again, so just the two failed
    // loads count.
    ASSERT_EQ(logs.lines().size(), 2u);
    EXPECT_TRUE(logs.contains(name("fake.png")));
    EXPECT_TRUE(logs.contains(name("missing.png")));
    // -1 is what a failed load returns, and the queries accept it: they answer with an empty size
    // and an empty path.
    EXPECT_EQ(tc.size(-1), Size{});
    EXPECT_EQ(tc.path(-1), "");

    Sprite* s = Sprite::createWithImage(name("missing.png"));
    // A missing picture still gives a sprite, only one of zero size, unlike a missing frame name,
    // which gives null.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size{});
    EXPECT_EQ(Sprite::createWithImage(name("pic.png"))->getContentSize(), (Size{33, 17}));
}

TEST_F(AtlasTest, PurgeDropsOnlyUnusedTextures) {
    // Declared before the sprite and the batch, so it is destroyed after them.
    NullRenderBackend backend;
    Director::instance().setRenderBackend(&backend);
    writePicture(name("used.png"), 8, 8);
    writePicture(name("idle.png"), 8, 8);
    writePicture(name("atlas.png"), 8, 8);
    writeAtlas(name("atlas.plist"), frame2("AT", "{{0,0},{8,8}}", "{0,0}", false, "{8,8}"), "");
    TextureCache& tc = TextureCache::instance();

    RefPtr<Sprite> sprite = Sprite::createWithImage(name("used.png"));
    RefPtr<SpriteBatchNode> batch = SpriteBatchNode::create(name("idle.png"));
    ASSERT_TRUE(load(name("atlas.plist")));
    // The ids are copied out as plain numbers, because their owners are gone by the time they are
    // checked again.
    int used = sprite->texture(), idle = batch->texture(), atlas = find("AT")->texture();
    // Lets go of the pool's references, so the RefPtrs are the sole owners from here and reset()
    // really frees the sprite and the batch.
    AutoreleasePool::instance().drain();

    // All three are in use here, each in its own way: by a sprite, by a batch node and by cached
    // frames.
    tc.purgeUnused();
    EXPECT_TRUE(tc.isLoaded(used));
    EXPECT_TRUE(tc.isLoaded(idle));
    EXPECT_TRUE(tc.isLoaded(atlas)); // the cached frames use it

    sprite.reset();
    batch.reset();
    // Takes away the frames, the last users of the atlas picture. No sprite was made from them.
    SpriteFrameCache::instance().unloadAtlas(name("atlas.plist"));
    tc.purgeUnused();
    EXPECT_FALSE(tc.isLoaded(used));
    EXPECT_FALSE(tc.isLoaded(idle));
    EXPECT_FALSE(tc.isLoaded(atlas));
    // The backend has to hear of every dropped id, or it would keep the picture's data.
    for (int id : {used, idle, atlas})
        EXPECT_NE(std::find(backend.droppedTextures().begin(), backend.droppedTextures().end(), id),
                  backend.droppedTextures().end());
    // An id stays tied to its picture's name through a purge, so loading again does not hand out a
    // new number.
    EXPECT_EQ(tc.load(name("used.png")), used); // the same id comes back

    tc.reloadAll();
    EXPECT_EQ(backend.reloadCount(), 1u);
}

TEST_F(AtlasTest, BatchLogsAForeignPictureOnce) {
    writePicture(name("mine.png"), 8, 8);
    writePicture(name("other.png"), 8, 8);
    SpriteBatchNode* batch = SpriteBatchNode::create(name("mine.png"));
    LogCapture logs;
    batch->addChild(Sprite::createWithImage(name("mine.png")));
    // A child with the batch's own picture is no reason to log.
    EXPECT_TRUE(logs.lines().empty());
    batch->addChild(Sprite::createWithImage(name("other.png")), 1);
    Sprite* late = Sprite::createWithImage(name("mine.png"));
    batch->addChild(late, 2, 7);
    // This child matched when it was added and turns foreign only now. That would be a second
    // reason to log, but the batch has already spoken once.
    late->setSpriteFrame(Sprite::createWithImage(name("other.png"))->spriteFrame());
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_TRUE(logs.contains(name("other.png")));
    // The message is all that happens: foreign children are kept like the others.
    EXPECT_EQ(batch->childCount(), 3u);
}
