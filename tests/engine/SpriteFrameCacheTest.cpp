/*
 * Checks that a sprite-frame cache reads atlas property lists and that sprites made from its
 * frames draw the right pixels. The helpers paint a 16 × 16 atlas in memory and print a matching
 * plist from one table, kFrames, which also supplies the expected values in the reading test. The
 * fixture writes both files into the scratch folder and the tests then load the plist by its bare
 * name. The cache is a shared instance, so tests that load more than one atlas empty it in between
 * or rely on what the earlier load left. Reference counts matter in the last test, where the
 * autorelease pool has to be cleared before unused frames are dropped.
 */
#include <gtest/gtest.h>

#include <string>

#include "RenderTestSupport.h"
#include "core/Log.h"
#include "render/OffscreenRenderer.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrameCache.h"

namespace {

using fw::Color4B;
using fw::Rect;
using fw::Size;
using fw::SpriteFrameCache;
using fw::Vec2;

// The upright picture of the 4 × 2 frame: every pixel its own colour.
Color4B upright(int x, int y) { return Color4B(uint8_t(40 + x * 50), uint8_t(60 + y * 120), uint8_t(x * 20 + y * 7), 255); }

// A 16 × 16 atlas: the picture upright at (0, 0); the same picture turned a quarter clockwise at
// (8, 0), where it occupies 2 × 4 pixels; a 2 × 2 trimmed picture at (0, 8).
fw::Image atlasPicture() {
    // The lambda gives the colour of one atlas pixel at a time, with y counted downwards from the
    // top row. Pixels outside the three pictures are fully transparent.
    return fwtest::makeImage(16, 16, [](int x, int y) {
        if (x < 4 && y < 2) return upright(x, y);
        if (x >= 8 && x < 10 && y < 4) {
            int rx = x - 8, ry = y;
            // Atlas column 8 (rx 0) holds the picture's bottom row and column 9 (rx 1) its top
            // row. Atlas pixel (9, 0) gives upright(0, 0), the top-left corner, and (8, 3) gives
            // upright(3, 1), the bottom-right one.
            return upright(ry, 2 - 1 - rx);  // clockwise quarter turn: the top row ends up on the right
        }
        if (x < 2 && y >= 8 && y < 10) return Color4B(250, 10, 10, 255);
        return Color4B(0, 0, 0, 0);
    });
}

// One frame as written to the plist and as expected back from the cache. rect keeps the size of
// the upright picture even when rotated is set, so turned.png says 4 × 2 although it covers 2 × 4
// atlas pixels. sourceColorRect is written in format 2 only, and no test compares it after
// loading.
struct AtlasEntry {
    std::string name;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Rect sourceColorRect;
    Size sourceSize;
};

std::string rectText(const Rect& r) {
    char b[128];
    // %g drops the trailing zeros of whole numbers, so Rect(8, 0, 4, 2) becomes {{8,0},{4,2}}.
    std::snprintf(b, sizeof b, "{{%g,%g},{%g,%g}}", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return b;
}
std::string pairText(float a, float b) {
    char t[64];
    std::snprintf(t, sizeof t, "{%g,%g}", a, b);
    return t;
}

// An atlas property list in format 2 (frame/offset/rotated/sourceColorRect/sourceSize) or format 3
// (textureRect/spriteOffset/textureRotated/spriteSourceSize, with aliases).
std::string atlasPlist(int format, const std::vector<AtlasEntry>& frames, const std::string& texture,
                       const std::string& extraFrames = std::string()) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    // Names go into the XML unescaped, so a name holding & or < would break the document.
    for (const AtlasEntry& f : frames) {
        out += "<key>" + f.name + "</key>\n<dict>\n";
        if (format == 2) {
            out += "<key>frame</key><string>" + rectText(f.rect) + "</string>\n";
            out += "<key>offset</key><string>" + pairText(f.offset.x, f.offset.y) + "</string>\n";
            out += std::string("<key>rotated</key>") + (f.rotated ? "<true/>" : "<false/>") + "\n";
            out += "<key>sourceColorRect</key><string>" + rectText(f.sourceColorRect) + "</string>\n";
            out += "<key>sourceSize</key><string>" + pairText(f.sourceSize.width, f.sourceSize.height) + "</string>\n";
        } else {
            // Each format 3 frame gets one alias made from its own name, such as plain.png-alias,
            // which the reading test looks up.
            out += "<key>aliases</key><array><string>" + f.name + "-alias</string></array>\n";
            out += "<key>spriteOffset</key><string>" + pairText(f.offset.x, f.offset.y) + "</string>\n";
            out += "<key>spriteSize</key><string>" + pairText(f.rect.size.width, f.rect.size.height) + "</string>\n";
            out += "<key>spriteSourceSize</key><string>" + pairText(f.sourceSize.width, f.sourceSize.height) +
                   "</string>\n";
            out += "<key>textureRect</key><string>" + rectText(f.rect) + "</string>\n";
            out += std::string("<key>textureRotated</key>") + (f.rotated ? "<true/>" : "<false/>") + "\n";
        }
        out += "</dict>\n";
    }
    // The extra entries land inside the frames dictionary, after the regular ones, so they must be
    // complete key and dict pairs.
    out += extraFrames;
    // The format number in the metadata has to agree with the keys chosen above. Any value other
    // than 2 writes the format 3 keys but still prints the number it was given.
    out += "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>" + std::to_string(format) +
           "</integer>\n<key>textureFileName</key><string>" + texture +
           "</string>\n<key>size</key><string>{16,16}</string>\n</dict>\n</dict>\n</plist>\n";
    return out;
}

const std::vector<AtlasEntry> kFrames = {
    {"plain.png", Rect(0, 0, 4, 2), false, Vec2(0, 0), Rect(0, 0, 4, 2), Size(4, 2)},
    {"turned.png", Rect(8, 0, 4, 2), true, Vec2(0, 0), Rect(0, 0, 4, 2), Size(4, 2)},
    // Trimmed: a 2 × 2 picture whose box is 8 × 6, lying at (5, 1) of it (top-left origin) — its
    // centre is 2 right of and 1 above the box's centre.
    {"trimmed.png", Rect(0, 8, 2, 2), false, Vec2(2, 1), Rect(5, 1, 2, 2), Size(8, 6)},
};

// Both plist formats name the same atlas.png, so one test can load either or both; the file name
// carries the format to keep the two plists apart.
class SpriteFrameCacheTest : public fwtest::CacheTest {
protected:
    // Writes the atlas texture and a plist in `format` into this test's folder; returns the plist name.
    std::string writeAtlas(int format, const std::string& extraFrames = std::string()) {
        std::string folder = fwtest::scratchFolder();
        fwtest::writePng(folder + "/atlas.png", atlasPicture());
        std::string name = "atlas" + std::to_string(format) + ".plist";
        fwtest::writeFile(folder + "/" + name, atlasPlist(format, kFrames, "atlas.png", extraFrames));
        return name;
    }
};

}  // namespace

TEST_F(SpriteFrameCacheTest, readsFramesOfFormats2And3WithRotationAndTrim) {
    for (int format : {2, 3}) {
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        // Both formats define the same frame names. Without emptying the cache, the frames left
        // from format 2 could satisfy the checks for format 3.
        cache->removeSpriteFrames();
        cache->addSpriteFramesWithFile(writeAtlas(format));
        for (const AtlasEntry& want : kFrames) {
            fw::SpriteFrame* frame = cache->spriteFrameByName(want.name);
            // The lines below dereference the frame, so a missing one has to end the test here
            // instead of only being recorded.
            ASSERT_NE(frame, nullptr) << "format " << format << " " << want.name;
            EXPECT_EQ(frame->getRect(), want.rect) << format << " " << want.name;
            EXPECT_EQ(frame->isRotated(), want.rotated) << format << " " << want.name;
            EXPECT_EQ(frame->getOffset(), want.offset) << format << " " << want.name;
            EXPECT_EQ(frame->getOriginalSize(), want.sourceSize) << format << " " << want.name;
            EXPECT_EQ(frame->getName(), want.name);
            ASSERT_NE(frame->getTexture(), nullptr);
            EXPECT_EQ(frame->getTexture()->getPixelsWide(), 16);
        }
        // getRect() reports the upright 4 × 2 size, while getRectInTexture() swaps width and
        // height for a rotated frame: (8, 0, 4, 2) becomes (8, 0, 2, 4).
        EXPECT_EQ(cache->spriteFrameByName("turned.png")->getRectInTexture(), Rect(8, 0, 2, 4));
        if (format == 3) {
            // This compares pointers: an alias has to lead to the very same frame object, not to
            // an equal copy.
            EXPECT_EQ(cache->spriteFrameByName("plain.png-alias"), cache->spriteFrameByName("plain.png"));
        }
    }
}

TEST_F(SpriteFrameCacheTest, rotatedFrameDrawsUprightAndTrimmedFrameSitsInItsBox) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(writeAtlas(2));
    // The pixel checks below allow a colour tolerance of 0, and the sprites are magnified ten
    // times. Smoothing between neighbouring texels would mix their colours and fail those checks.
    cache->spriteFrameByName("plain.png")->getTexture()->setAntiAlias(false);

    // Each picture pixel becomes a 10 × 10 block; sprites anchored at their lower-left corner.
    fw::OffscreenRenderer renderer(200, 100);
    auto place = [](fw::Sprite* s, float x, float y) {
        s->setAnchorPoint(Vec2(0, 0));
        s->setScale(10);
        s->setPosition(x, y);
    };
    fw::Sprite* plain = fw::Sprite::createWithSpriteFrameName("plain.png");
    fw::Sprite* turned = fw::Sprite::createWithSpriteFrameName("turned.png");
    fw::Sprite* trimmed = fw::Sprite::createWithSpriteFrameName("trimmed.png");
    // At scale 10 the sprites do not overlap: plain covers world x 0 to 40, turned 50 to 90 and
    // the trimmed sprite's box 100 to 180. The first two cover world y 50 to 70, the box 0 to 60.
    place(plain, 0, 50);
    place(turned, 50, 50);
    place(trimmed, 100, 0);
    // Content size is the upright, untrimmed size. The turned sprite is 4 × 2 and not 2 × 4, and
    // the trimmed one has its whole 8 × 6 box rather than the 2 × 2 picture, so anchoring and
    // placement ignore how the atlas was packed.
    EXPECT_EQ(turned->getContentSize(), Size(4, 2));
    EXPECT_EQ(trimmed->getContentSize(), Size(8, 6));

    renderer.beginFrame(Color4B(0, 0, 0, 255));
    // The sprites belong to no scene; they are visited directly with an identity parent transform,
    // so their own position, scale and anchor alone decide where they land.
    for (fw::Sprite* s : {plain, turned, trimmed}) s->visit(renderer, fw::AffineTransform::identity());
    renderer.endFrame();
    renderer.savePng(fwtest::scratchFolder() + "/atlas-frames.png");

    // Picture row y (top first) of a sprite at world y 50 covers pixel rows 30 + 10y … (surface 100 high).
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Samples the middle of each 10 × 10 block: picture row 0 fills pixel rows 30 to 39
            // and is read at 35, row 1 is read at 45.
            int py = 35 + 10 * y;
            EXPECT_TRUE(fwtest::colorNear(renderer.pixelAt(5 + 10 * x, py), upright(x, y), 0)) << "plain " << x << "," << y;
            EXPECT_TRUE(fwtest::colorNear(renderer.pixelAt(55 + 10 * x, py), upright(x, y), 0)) << "turned " << x << "," << y;
        }
    }
    // The trimmed picture covers box columns 5–6 and rows 1–2 (from the top) of the 8 × 6 box,
    // whose top is at pixel row 100 − 60 = 40.
    Color4B red(250, 10, 10, 255), black(0, 0, 0, 255);
    // Box column 5 spans pixels 150 to 159 and box row 1 spans rows 50 to 59, so (155, 55) is the
    // middle of the picture's top-left pixel. The next line reads its bottom-right pixel at (165,
    // 65).
    EXPECT_TRUE(fwtest::colorNear(renderer.pixelAt(100 + 55, 40 + 15), red, 0));
    EXPECT_TRUE(fwtest::colorNear(renderer.pixelAt(100 + 65, 40 + 25), red, 0));
    // Column 4 and row 3 lie just outside the picture, so an offset wrong by one unit left or
    // down, or with its vertical sign flipped, shows up in these four samples.
    EXPECT_TRUE(fwtest::colorNear(renderer.pixelAt(100 + 45, 40 + 15), black, 0)) << "left of the trimmed picture";
    EXPECT_TRUE(fwtest::colorNear(renderer.pixelAt(100 + 55, 40 + 35), black, 0)) << "below the trimmed picture";
}

TEST_F(SpriteFrameCacheTest, missingFrameIsNullAndLoggedOnce) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(writeAtlas(2));
    // Capturing starts after the atlas is loaded, so the count covers the lookups alone.
    fw::LogCapture log;
    EXPECT_EQ(cache->spriteFrameByName("nope.png"), nullptr);
    EXPECT_EQ(cache->spriteFrameByName("nope.png"), nullptr);
    EXPECT_EQ(log.count(), 1) << log.text();
    EXPECT_TRUE(log.contains("nope.png"));
    // A sprite asked for a missing frame is empty rather than null, and draws nothing.
    fw::Sprite* sprite = fw::Sprite::createWithSpriteFrameName("nope.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    // createWithSpriteFrameName asked for the same name a third time, and that adds no line
    // either.
    EXPECT_EQ(log.count(), 1) << "still logged only once: " << log.text();
}

TEST_F(SpriteFrameCacheTest, badFramesAreSkippedAndTheRestLoad) {
    // Four entries fail in different ways: a size that is not numbers, a rectangle reaching 12 + 8
    // = 20 in a 16-pixel texture, no fields at all, and an offset of 1e30 beside an otherwise
    // ordinary rectangle.
    std::string extra =
        "<key>garbled.png</key><dict><key>frame</key><string>{{1,2},{oops}}</string></dict>\n"
        "<key>outside.png</key><dict><key>frame</key><string>{{12,12},{8,8}}</string></dict>\n"
        "<key>nofields.png</key><dict></dict>\n"
        "<key>farout.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key>"
        "<string>{1e30,0}</string><key>sourceSize</key><string>{2,2}</string></dict>\n";
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    fw::LogCapture log;
    cache->addSpriteFramesWithFile(writeAtlas(2, extra));
    EXPECT_NE(cache->spriteFrameByName("plain.png"), nullptr);
    // hasSpriteFrame is used because spriteFrameByName logs a missing name itself, which would
    // satisfy the log checks below even if loading had said nothing.
    EXPECT_FALSE(cache->hasSpriteFrame("garbled.png"));
    EXPECT_FALSE(cache->hasSpriteFrame("outside.png"));
    EXPECT_FALSE(cache->hasSpriteFrame("nofields.png"));
    EXPECT_FALSE(cache->hasSpriteFrame("farout.png"));
    for (const char* name : {"garbled.png", "outside.png", "nofields.png", "farout.png"}) {
        EXPECT_TRUE(log.contains(name)) << name;
    }

    // An atlas whose texture is missing loads nothing and says so.
    log.clear();
    fwtest::writeFile(fwtest::scratchFolder() + "/lost.plist", atlasPlist(2, kFrames, "lost.png"));
    // The good frames of the first atlas are still cached here; they have to go before a count of
    // 0 can say anything about the second load.
    cache->removeSpriteFrames();
    cache->addSpriteFramesWithFile("lost.plist");
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
    EXPECT_TRUE(log.contains("lost.png")) << log.text();
}

TEST_F(SpriteFrameCacheTest, removalByFileAndUnusedKeepsFramesInUse) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    std::string two = writeAtlas(2);
    cache->addSpriteFramesWithFile(two);
    fw::AutoreleasePool::getInstance().clear();
    size_t afterTwo = cache->getSpriteFrameCount();
    ASSERT_EQ(afterTwo, kFrames.size());

    // Loading the same file again changes nothing.
    cache->addSpriteFramesWithFile(two);
    EXPECT_EQ(cache->getSpriteFrameCount(), afterTwo);

    cache->removeSpriteFramesFromFile(two);
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
    cache->addSpriteFramesWithFile(two);
    EXPECT_EQ(cache->getSpriteFrameCount(), afterTwo) << "a removed file can be loaded again";

    // A later atlas re-using the names takes them over; removing the first file leaves its frames.
    cache->addSpriteFramesWithFile(writeAtlas(3));
    // This is a plain pointer, usable for the comparison because the cache goes on holding the
    // frame. Had removing the first file also dropped names now owned by the later atlas, the
    // lookup would not return it.
    fw::SpriteFrame* fromThree = cache->spriteFrameByName("plain.png");
    cache->removeSpriteFramesFromFile(two);
    EXPECT_EQ(cache->spriteFrameByName("plain.png"), fromThree);
    cache->removeSpriteFrames();
    cache->addSpriteFramesWithFile(two);

    fw::RefPtr<fw::SpriteFrame> held = cache->spriteFrameByName("turned.png");
    // References waiting in the autorelease pool would make frames look used. Clearing it leaves
    // plain.png with no holder but the cache, while held keeps turned.png alive.
    fw::AutoreleasePool::getInstance().clear();
    cache->removeUnusedSpriteFrames();
    EXPECT_TRUE(cache->hasSpriteFrame("turned.png"));
    EXPECT_FALSE(cache->hasSpriteFrame("plain.png"));
}
