/*
 * Walks the asset folder and loads each atlas .plist into the shared frame cache while capturing
 * the log, where one line is enough to fail. Files in the two folders that hold other kinds of
 * .plist are passed over. The search paths are shared state, so they are saved first and put back
 * at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RenderTestSupport.h"
#include "core/Log.h"
#include "platform/FileUtils.h"
#include "sprites/SpriteFrameCache.h"

namespace {

class AssetAtlasTest : public fwtest::CacheTest {};

}  // namespace

// Every atlas the asset generator writes (PNG and PVR.CCZ textures, both sets) loads without a
// complaint: fields well formed, frames inside their textures, textures decodable.
TEST_F(AssetAtlasTest, everyAtlasOfThePackLoadsWithoutComplaint) {
    const std::filesystem::path pack(TIDEPOOL_ASSET_DIR);
    if (!std::filesystem::is_directory(pack)) GTEST_SKIP() << "no asset pack at " << pack;
    fw::FileUtils* files = fw::FileUtils::getInstance();
    std::vector<std::string> saved = files->getSearchPaths();
    files->addSearchPath(pack.string(), true);

    int atlases = 0;
    size_t frames = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pack)) {
        if (entry.path().extension() != ".plist") continue;
        std::string name = std::filesystem::relative(entry.path(), pack).string();
        if (name.rfind("localstrings/", 0) == 0 || name.rfind("config/", 0) == 0) continue;  // not atlases
        fw::SpriteFrameCache* cache = fw::SpriteFrameCache::getInstance();
        // Emptying the cache makes the count below cover this atlas alone, without frames from the
        // one before.
        cache->removeSpriteFrames();
        fw::LogCapture log;
        cache->addSpriteFramesWithFile(name);
        EXPECT_EQ(log.count(), 0) << name << ":\n" << log.text();
        frames += cache->getSpriteFrameCount();
        ++atlases;
    }
    // Without these totals, a folder holding no atlases would pass unnoticed.
    EXPECT_GT(atlases, 0);
    EXPECT_GT(frames, 0u);
    files->setSearchPaths(saved);
}
