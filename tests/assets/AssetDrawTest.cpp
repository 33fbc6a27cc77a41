// The pack drawn by the engine: a trimmed frame shows its picture exactly where the untrimmed
// picture would be (the generator's offsets and the loader agree), and a board of tiles on its frame
// draws every creature in its cell. The board is saved as a PNG for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "platform/FileUtils.h"
#include "platform/Plist.h"
#include "platform/Value.h"
#include "render/OffscreenRenderer.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrame.h"
#include "sprites/SpriteFrameCache.h"
#include "sprites/Texture2D.h"

namespace fs = std::filesystem;
using fw::AffineTransform;
using fw::Color4B;

namespace {

// Set at compile time by the build. It is the only search path while these tests run, so relative
// names such as "TP/ingame/in_game.plist" resolve inside the pack.
const fs::path kPack = TIDEPOOL_ASSET_DIR;

// Flattens a plist geometry string by blanking braces and commas, then reading doubles until one
// fails: "{{2,3},{40,50}}" gives 2, 3, 40, 50. Text without numbers gives an empty vector, and the
// callers index the result unchecked, so each entry must hold the expected count.
std::vector<double> numbers(const std::string& text) {
    std::vector<double> out;
    std::string cleaned;
    for (char c : text) cleaned += (c == '{' || c == '}' || c == ',') ? ' ' : c;
    std::istringstream in(cleaned);
    double v;
    while (in >> v) out.push_back(v);
    return out;
}

// The search paths and the frame cache are shared through singletons, so the fixture swaps in the
// pack, empties the cache before and after each test, and puts the old paths back.
class AssetDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = fw::FileUtils::getInstance()->getSearchPaths();
        fw::FileUtils::getInstance()->setSearchPaths({kPack.string()});
        fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    void TearDown() override {
        fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
        fw::FileUtils::getInstance()->setSearchPaths(saved_);
    }
    std::vector<std::string> saved_;
};

}  // namespace

TEST_F(AssetDrawTest, trimmedFramesDrawWhereTheirUntrimmedPictureWouldBe) {
    // Atlases whose frames are trimmed unevenly (pictures off their centre).
    const char* atlases[] = {"TP/ingame/in_game-hd.plist", "TP/ingame/in_game.plist", "TP/ingame/fish/fish-hd.plist",
                             "TP/pause/menu/pause_menu-hd.plist"};
    auto* cache = fw::SpriteFrameCache::getInstance();
    int checked = 0;
    for (const char* atlas : atlases) {
        // Lookup below is by frame name alone, so frames of the previous atlas must go first, or
        // an equal name there could answer for this one.
        cache->removeSpriteFrames();
        cache->addSpriteFramesWithFile(atlas);
        // The plist is read a second time as raw data, so the expected picture rests on the file's
        // own numbers and not on what the frame loader made of them.
        fw::ValueMap dict = fw::readPlistDictionary(atlas);
        ASSERT_TRUE(dict.count("frames")) << atlas;
        // The ten frames trimmed furthest off centre.
        std::vector<std::pair<double, std::string>> byOffset;
        for (const auto& [name, entry] : dict["frames"].asValueMap()) {
            // Distance off centre is |x| + |y|: an offset of {-3,5} counts as 8.
            std::vector<double> off = numbers(entry["offset"].asString());
            byOffset.push_back({std::abs(off[0]) + std::abs(off[1]), name});
        }
        // Sorting through reverse iterators puts the largest offset first.
        std::sort(byOffset.rbegin(), byOffset.rend());
        for (size_t k = 0; k < std::min<size_t>(10, byOffset.size()); ++k) {
            const std::string& name = byOffset[k].second;
            const fw::Value& entry = dict["frames"][name];
            // The first two numbers are the frame's corner in the texture. The lookup below reads
            // from there upright, so it fits only frames that are packed unrotated.
            std::vector<double> frameRect = numbers(entry["frame"].asString());
            std::vector<double> colour = numbers(entry["sourceColorRect"].asString());
            std::vector<double> source = numbers(entry["sourceSize"].asString());
            const int W = int(source[0]), H = int(source[1]);
            fw::SpriteFrame* frame = cache->spriteFrameByName(name);
            ASSERT_NE(frame, nullptr) << name;
            const fw::Image tex = frame->getTexture()->getImage();  // a copy: drawing lets the texture's go

            // The target is exactly the untrimmed size and the sprite sits at its middle, so pixel
            // (x, y) of the target stands for pixel (x, y) of the untrimmed picture.
            fw::OffscreenRenderer renderer(W, H);
            ASSERT_TRUE(renderer.isValid());
            fw::Sprite* sprite = fw::Sprite::createWithSpriteFrame(frame);
            sprite->setPosition(W / 2.0f, H / 2.0f);
            renderer.beginFrame(Color4B(0, 0, 0, 255));
            sprite->visit(renderer, AffineTransform::identity());
            renderer.endFrame();

            // Expected: the untrimmed picture over black, rebuilt from the texture and the trim.
            int wrong = 0, covered = 0;
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    int r = 0, g = 0, b = 0;
                    // Moves from the untrimmed picture into the trimmed part. With a colour rect
                    // of {10,4},{20,30}, pixel (15, 4) becomes (5, 0), while x = 9 becomes -1 and
                    // stays black.
                    const int tx = x - int(colour[0]), ty = y - int(colour[1]);
                    if (tx >= 0 && ty >= 0 && tx < int(colour[2]) && ty < int(colour[3])) {
                        const uint8_t* p = tex.at(int(frameRect[0]) + tx, int(frameRect[1]) + ty);
                        // Over black, only colour times alpha remains: 200 at alpha 128 gives 100.
                        r = p[0] * p[3] / 255;
                        g = p[1] * p[3] / 255;
                        b = p[2] * p[3] / 255;
                        covered += p[3] > 0;
                    }
                    Color4B got = renderer.pixelAt(x, y);
                    // A difference of up to 6 in a channel is accepted; a pixel counts once
                    // however many channels are off.
                    if (std::abs(got.r - r) > 6 || std::abs(got.g - g) > 6 || std::abs(got.b - b) > 6) ++wrong;
                }
            }
            // A blank frame (the end of a fade or a cool-down) must draw nothing at all.
            if (covered == 0) {
                EXPECT_EQ(wrong, 0) << atlas << ": " << name << " is blank but draws something";
                continue;
            }
            // One pixel in a hundred may differ, rounded down: 40 for a 64 by 64 picture, none
            // below 100 pixels.
            EXPECT_LE(wrong, W * H / 100) << atlas << ": " << name << " drawn away from its place (" << wrong
                                          << " of " << W * H << " pixels differ)";
            ++checked;
        }
    }
    // Four atlases give at most 40 frames. Blank ones are not counted, so this keeps the test from
    // passing on mostly empty pictures.
    EXPECT_GE(checked, 30);
    fw::AutoreleasePool::getInstance().clear();
}

TEST_F(AssetDrawTest, aBoardOfTilesDrawsACreatureInEveryCell) {
    auto* cache = fw::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("texturePacker/splash_bg-hd.plist");
    cache->addSpriteFramesWithFile("TP/ingame/in_game-hd.plist");
    cache->addSpriteFramesWithFile("TP/ingame/fish/fish-hd.plist");
    fw::OffscreenRenderer renderer(640, 960);
    ASSERT_TRUE(renderer.isValid());
    fw::Scene* scene = fw::Scene::create();
    fw::Sprite* bg = fw::Sprite::createWithSpriteFrameName("splash_bg.png");
    ASSERT_NE(bg, nullptr);
    bg->setPosition(320, 480);
    scene->addChild(bg);
    fw::Sprite* board = fw::Sprite::createWithSpriteFrameName("bar_mid.png");
    ASSERT_NE(board, nullptr);
    board->setPosition(320, 420);
    scene->addChild(board);
    // Cell positions are fractions of this width, so they follow the board frame's size.
    const float w = board->getContentSize().width;
    const char* kinds[] = {"bomb", "fish", "jellyfish", "seahorse", "shell", "starfish", "turtle",
                           "conch", "crab", "fish1", "fish2", "fish3", "shell1", "shrimp"};
    std::vector<fw::Vec2> centres;
    for (int cell = 0; cell < 64; ++cell) {
        const int row = cell / 8, col = cell % 8;
        // Stepping by 5 through 14 kinds gives neighbours in a row or column different creatures,
        // and all kinds appear. Cell 9, in row 1, takes (45 + 1) % 14 = 4, the shell.
        fw::Sprite* tile = fw::Sprite::createWithSpriteFrameName(std::string("blocks_") + kinds[(cell * 5 + row) % 14] + ".png");
        ASSERT_NE(tile, nullptr);
        // Cell centres in the board frame's own coordinates: first at (w·53/631, w·55/631), pitch w·75/631.
        fw::Vec2 local(w * 53 / 631 + col * w * 75 / 631, w * 55 / 631 + row * w * 75 / 631);
        // At a board width of 631, cell 9 (row 1, column 1) lands at (128, 130).
        tile->setPosition(local);
        board->addChild(tile);
        // The board must already have its position here, since the conversion goes through it.
        centres.push_back(board->convertToWorldSpace(local));
    }
    renderer.beginFrame(Color4B(0, 0, 0, 255));
    scene->visit(renderer, AffineTransform::identity());
    renderer.endFrame();
    const fs::path shot = fs::path(TIDEPOOL_BINARY_DIR) / "screenshots" / "asset_board.png";
    fs::create_directories(shot.parent_path());
    EXPECT_TRUE(renderer.savePng(shot.string()));

    // Each creature has its own colours: at least a few pixels around each centre differ clearly
    // from the empty board frame's glass.
    fw::OffscreenRenderer empty(640, 960);
    // The same background and board at the same positions but without tiles, so a difference
    // between the two renders comes from the tiles.
    fw::Scene* bare = fw::Scene::create();
    fw::Sprite* bg2 = fw::Sprite::createWithSpriteFrameName("splash_bg.png");
    bg2->setPosition(320, 480);
    bare->addChild(bg2);
    fw::Sprite* board2 = fw::Sprite::createWithSpriteFrameName("bar_mid.png");
    board2->setPosition(320, 420);
    bare->addChild(board2);
    empty.beginFrame(Color4B(0, 0, 0, 255));
    bare->visit(empty, AffineTransform::identity());
    empty.endFrame();
    for (size_t i = 0; i < centres.size(); ++i) {
        int differing = 0;
        // Seven steps each way give 49 samples around a centre.
        for (int dy = -12; dy <= 12; dy += 4) {
            for (int dx = -12; dx <= 12; dx += 4) {
                // Scene y grows upwards while pixel rows count from the top, hence the flip: a
                // centre at y = 130 is sampled around row 830.
                const int x = int(centres[i].x) + dx, y = 960 - int(centres[i].y) + dy;
                Color4B a = renderer.pixelAt(x, y), b = empty.pixelAt(x, y);
                // The three channel differences are summed before the comparison, so 25 + 20 + 20
                // = 65 counts as one differing sample.
                differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
            }
        }
        EXPECT_GE(differing, 5) << "cell " << i << " shows no creature";
    }
    fw::AutoreleasePool::getInstance().clear();
}
