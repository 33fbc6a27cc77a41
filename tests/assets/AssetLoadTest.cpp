// The generated pack read through the framework's own loaders: every atlas fills the sprite-frame
// cache with all of its frames and without a complaint, every mode texture decodes, and every bitmap
// font parses with the glyphs the three languages need.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/Log.h"
#include "platform/FileUtils.h"
#include "platform/Plist.h"
#include "platform/Value.h"
#include "sprites/SpriteFrame.h"
#include "sprites/SpriteFrameCache.h"
#include "sprites/Texture2D.h"
#include "text/BMFontConfiguration.h"

namespace fs = std::filesystem;

namespace {

// Root of both the directory walk and, through SetUp, the loaders' search path, so a name that
// packFiles returns can be handed to the loaders unchanged.
const fs::path kPack = TIDEPOOL_ASSET_DIR;

// Pack-relative names of the files with `extension`, skipping the text tables and settings.
std::vector<std::string> packFiles(const std::string& extension) {
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(kPack)) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = fs::relative(entry.path(), kPack).generic_string();
        // The suffix is compared by hand because fs::path::extension() would give only ".ccz" for
        // a name ending in ".pvr.ccz". The length test comes first: without it the unsigned
        // subtraction would wrap for names shorter than the suffix.
        if (rel.size() < extension.size() || rel.compare(rel.size() - extension.size(), extension.size(), extension) != 0)
            continue;
        // rfind with position 0 can match only at the start, so this is a prefix test. Those
        // folders hold property lists without atlas frames, which would fail the "frames"
        // assertion of the atlas test.
        if (rel.rfind("localstrings/", 0) == 0 || rel.rfind("config/", 0) == 0) continue;
        out.push_back(rel);
    }
    return out;
}

class AssetLoadTest : public ::testing::Test {
protected:
    // The file utilities and the frame cache are singletons shared by the whole test process. The
    // old search paths are kept for TearDown, and the cache is emptied so that frames left by
    // another test cannot satisfy a lookup here.
    void SetUp() override {
        saved_ = fw::FileUtils::getInstance()->getSearchPaths();
        fw::FileUtils::getInstance()->setSearchPaths({kPack.string()});
        fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    // Runs after a failed ASSERT as well, so later tests get their search paths back whatever
    // happened.
    void TearDown() override {
        fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
        fw::FileUtils::getInstance()->setSearchPaths(saved_);
    }
    std::vector<std::string> saved_;
};

}  // namespace

TEST_F(AssetLoadTest, everyAtlasLoadsAllItsFramesIntoTheFrameCacheWithoutComplaint) {
    const std::vector<std::string> atlases = packFiles(".plist");
    // Without a lower bound, an empty or half-built pack would pass, since the loop below would
    // have little or nothing to check.
    ASSERT_GT(atlases.size(), 40u);
    auto* cache = fw::SpriteFrameCache::getInstance();
    for (const std::string& atlas : atlases) {
        fw::ValueMap dict = fw::readPlistDictionary(atlas);
        // The pointer refers into dict, which therefore has to stay alive and unchanged until the
        // frame loop ends.
        const fw::Value* frames = dict.count("frames") ? &dict["frames"] : nullptr;
        ASSERT_TRUE(frames && frames->isMap()) << atlas;
        // Emptied for each atlas, so that a frame missing from this one is not hidden by a frame
        // of the same name from an atlas loaded earlier.
        cache->removeSpriteFrames();
        fw::LogCapture log;
        cache->addSpriteFramesWithFile(atlas);
        EXPECT_EQ(log.text(), "") << atlas;
        for (const auto& [name, entry] : frames->asValueMap()) {
            fw::SpriteFrame* frame = cache->spriteFrameByName(name);
            ASSERT_NE(frame, nullptr) << atlas << ": " << name;
            ASSERT_NE(frame->getTexture(), nullptr) << atlas << ": " << name;
            const fw::Rect r = frame->getRectInTexture();
            EXPECT_LE(r.origin.x + r.size.width, frame->getTexture()->getPixelsWide()) << atlas << ": " << name;
            EXPECT_LE(r.origin.y + r.size.height, frame->getTexture()->getPixelsHigh()) << atlas << ": " << name;
            // The original size is the one before trimming, so it can equal the packed width but
            // not be smaller.
            EXPECT_GE(frame->getOriginalSize().width, r.size.width) << atlas << ": " << name;
        }
    }
}

TEST_F(AssetLoadTest, modeEffectTexturesDecodeAsPvrCcz) {
    const std::vector<std::string> textures = packFiles(".pvr.ccz");
    EXPECT_EQ(textures.size(), 10u);  // five modes, two sets
    for (const std::string& name : textures) {
        fw::LogCapture log;
        fw::RefPtr<fw::Texture2D> texture(
            fw::Texture2D::createWithData(fw::FileUtils::getInstance()->getFileData(name), name));
        // ASSERT rather than EXPECT, because the size checks below dereference the texture.
        ASSERT_TRUE(texture) << name << ": " << log.text();
        EXPECT_GT(texture->getPixelsWide(), 0) << name;
        EXPECT_GT(texture->getPixelsHigh(), 0) << name;
    }
}

TEST_F(AssetLoadTest, everyBitmapFontParsesWithTheLettersOfAllThreeLanguages) {
    // Letters German and Portuguese texts need beyond ASCII.
    const std::vector<uint32_t> letters = {'A', 'z', '0', '9', '%', 0xE4, 0xF6, 0xFC, 0xDF, 0xC4, 0xE7, 0xE3,
                                           0xF5, 0xE9, 0xEA, 0xED, 0xF3, 0xFA, 0xE0, 0xD7};
    const std::vector<std::string> fonts = packFiles(".fnt");
    EXPECT_EQ(fonts.size(), 20u);
    for (const std::string& name : fonts) {
        fw::LogCapture log;
        auto config = fw::BMFontConfiguration::parse(fw::FileUtils::getInstance()->getStringFromFile(name), name);
        ASSERT_TRUE(config) << name << ": " << log.text();
        EXPECT_EQ(log.text(), "") << name;
        // Exactly one page is required before getPages()[0] is read. That entry must also be a
        // path the file utilities can resolve, as the next check asks.
        ASSERT_EQ(config->getPages().size(), 1u) << name;
        EXPECT_TRUE(fw::FileUtils::getInstance()->isFileExist(config->getPages()[0])) << name;
        EXPECT_GT(config->getLineHeight(), 0) << name;
        for (uint32_t cp : letters) {
            const fw::BMFontGlyph* glyph = config->glyph(cp);
            ASSERT_NE(glyph, nullptr) << name << " lacks U+" << std::hex << cp;
            EXPECT_GT(glyph->xAdvance, 0) << name;
            // The right edge of the glyph must stay within the page width the font declares; a
            // glyph at x 500 and 20 wide needs a page of at least 520.
            EXPECT_LE(glyph->rect.origin.x + glyph->rect.size.width, config->getScaleW()) << name;
        }
    }
}
