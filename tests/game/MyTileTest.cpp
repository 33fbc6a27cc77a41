/*
 * Covers the sea-creature tiles: their kinds and colours, the supply of kinds in play, and the
 * swim animation run on a cell's sprite. The supply is static and starts with loadTiles, which
 * leaves the bomb in play and the other kinds in a pool. Kinds then move into play directly, or by
 * way of a drawn preview that is added or swapped in later. The swim tests need a running scene
 * and named blank frames, and they step the director by hand so that the time is exact.
 */
#include "MyTile.h"
#include "Swap.h"
#include "actions/IntervalActions.h"
#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrame.h"
#include "sprites/SpriteFrameCache.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/RefPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// The pool exactly as loadTiles leaves it, order included. The bomb is absent because it starts in
// play.
const std::vector<std::string> kPoolOrder = {"fish",  "jellyfish", "seahorse", "shell", "starfish",
                                             "turtle", "conch",    "crab",     "fish1", "fish2",
                                             "fish3", "shell1",    "shrimp"};

bool contains(const std::vector<std::string>& list, const std::string& kind) {
    return std::find(list.begin(), list.end(), kind) != list.end();
}

// Every kind is in exactly one place: in play, in the pool, or drawn as the next to show.
void expectEveryKindOnce() {
    // A multiset keeps repeats, so a kind held in both lists makes it larger than the set built
    // from it below.
    std::multiset<std::string> all(MyTile::getTilesTotleShow().begin(), MyTile::getTilesTotleShow().end());
    all.insert(MyTile::getTilesNotShown().begin(), MyTile::getTilesNotShown().end());
    std::set<std::string> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), all.size()) << "a kind appears twice";
    for (const std::string& kind : kPoolOrder) {
        // The preview may still name a kind that has since been added to play. It counts as a
        // place of its own only while the kind is not in play, or such a kind would be counted
        // twice.
        bool drawn = MyTile::peekNextToShow() == kind && !contains(MyTile::getTilesTotleShow(), kind);
        EXPECT_EQ(all.count(kind) + (drawn ? 1u : 0u), 1u) << kind;
    }
}

struct TileTest : ::testing::Test {
    // Tiles made by these tests wait in the autorelease pool, and clearing it keeps them from
    // outliving the test.
    void TearDown() override { fw::AutoreleasePool::getInstance().clear(); }
};

}  // namespace

TEST(MyTileTest, colourIdsFollowTheKindTable) {
    struct Case {
        const char* name;
        int color;
        int swimFrames;
    };
    // The bomb is 0 and the creatures follow from 1 in pool order. Names must match exactly: a
    // capital letter or a trailing space gives colour -1 and no swim frames.
    const Case cases[] = {
        {"bomb", 0, 12},   {"fish", 1, 8},   {"jellyfish", 2, 12}, {"seahorse", 3, 8}, {"shell", 4, 4},
        {"starfish", 5, 8}, {"turtle", 6, 12}, {"conch", 7, 4},      {"crab", 8, 8},     {"fish1", 9, 8},
        {"fish2", 10, 8},  {"fish3", 11, 8},  {"shell1", 12, 4},    {"shrimp", 13, 8},  {"Fish", -1, 0},
        {"", -1, 0},       {"fish ", -1, 0},  {"octopus", -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MyTile::getColor(c.name), c.color) << c.name;
        EXPECT_EQ(MyTile::swimFrameCount(c.name), c.swimFrames) << c.name;
    }
}

TEST(MyTileTest, isLinkMeansOrthogonalNeighbours) {
    struct Case {
        int a, b;
        bool linked;
    };
    // Cells are numbered row by row on a board of 8 by 8, so neighbours differ by 1 within a row
    // or by 8 within a column. 7 and 8 differ by 1 but are the end of one row and the start of the
    // next, so they are not linked. 63 and 64 fail because 64 is off the board, and so does any
    // negative index.
    const Case cases[] = {
        {3, 4, true},   {4, 3, true},   {3, 11, true},  {11, 3, true}, {7, 8, false},  {8, 7, false},
        {0, 9, false},  {3, 3, false},  {3, 19, false}, {3, 5, false}, {56, 63, false}, {62, 63, true},
        {55, 63, true}, {63, 64, false}, {-1, 0, false}, {0, -8, false},
    };
    for (const Case& c : cases) EXPECT_EQ(MyTile::isLink(c.a, c.b), c.linked) << c.a << "," << c.b;
}

TEST_F(TileTest, newTilesStartIdleAndUnswum) {
    MyTile::loadTiles();
    MyTile* plain = MyTile::create();
    EXPECT_EQ(plain->getName(), "");
    // A tile without a name has no colour, the same -1 that an unknown kind gets.
    EXPECT_EQ(plain->getColor(), -1);
    MyTile* named = MyTile::tileWithName("turtle");
    for (MyTile* tile : {plain, named}) {
        EXPECT_EQ(tile->getSwimTime(), MyTile::INVALID_SWIM_TIME);
        EXPECT_EQ(tile->getSprite(), nullptr);
        EXPECT_EQ(tile->getAction(), nullptr);
        EXPECT_EQ(tile->getState(), MyTile::STATE_IDLE);
        EXPECT_EQ(tile->getBaState(), MyTile::STATE_IDLE);
    }
    EXPECT_EQ(named->getName(), "turtle");
    EXPECT_EQ(named->getColor(), 6);
    EXPECT_TRUE(named->isSameColor(MyTile::tileWithName("turtle")));
    EXPECT_FALSE(named->isSameColor(MyTile::tileWithName("conch")));
    EXPECT_FALSE(named->isSameColor(nullptr));

    fw::LogCapture capture;
    // An unknown kind still yields a tile; the mistake shows in the log and in its colour.
    MyTile* odd = MyTile::tileWithName("octopus");
    EXPECT_EQ(odd->getColor(), -1);
    EXPECT_TRUE(capture.contains("octopus")) << capture.text();
}

TEST_F(TileTest, setSpriteAndSetActionRetain) {
    MyTile* tile = MyTile::create();
    // The RefPtr holds a reference of its own, so the sprite survives when the tile gives its one
    // back.
    fw::RefPtr<fw::Node> sprite = fw::Node::create();
    unsigned before = sprite->getReferenceCount();
    tile->setSprite(sprite);
    EXPECT_EQ(sprite->getReferenceCount(), before + 1);
    tile->setSprite(nullptr);
    EXPECT_EQ(sprite->getReferenceCount(), before);
}

TEST(MyTileTest, loadTilesResetsTheSupply) {
    MyTile::allocSpaces();
    EXPECT_TRUE(MyTile::getTilesTotleShow().empty());
    fw::seedRandom(3);
    MyTile::loadTiles();
    MyTile::addTileToShow();
    // A kind is now held as the preview, outside both lists. The second loadTiles must return it
    // to the pool, or the pool would come out one short of 13.
    MyTile::getNextToShow();
    MyTile::loadTiles();
    EXPECT_EQ(MyTile::getTilesTotleShow(), std::vector<std::string>{"bomb"});
    EXPECT_EQ(MyTile::getTilesNotShown(), kPoolOrder);
    EXPECT_EQ(MyTile::getShownCount(), 1);
    EXPECT_EQ(MyTile::getNotShownCount(), 13);
    EXPECT_EQ(MyTile::peekNextToShow(), "") << "the old preview went back to the pool";
}

TEST(MyTileTest, addTileToShowMovesDistinctKindsIntoPlay) {
    // Many seeds are tried because a repeated kind might show up only for certain random draws.
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        fw::seedRandom(seed);
        MyTile::loadTiles();
        for (int i = 0; i < 5; ++i) MyTile::addTileToShow();
        const auto& shown = MyTile::getTilesTotleShow();
        // Five creatures plus the bomb make six in play, which leaves 13 - 5 = 8 in the pool.
        ASSERT_EQ(shown.size(), 6u);
        EXPECT_EQ(shown[0], "bomb");
        EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 6u) << "seed " << seed;
        EXPECT_EQ(MyTile::getShownCount(), 6);
        EXPECT_EQ(MyTile::getNotShownCount(), 8);
        for (const std::string& kind : MyTile::getTilesNotShown()) EXPECT_FALSE(contains(shown, kind)) << kind;
        expectEveryKindOnce();
    }
}

TEST(MyTileTest, addTileToShowOnAnEmptyPoolDoesNothing) {
    MyTile::loadTiles();
    for (int i = 0; i < 13; ++i) MyTile::addTileToShow();
    ASSERT_EQ(MyTile::getNotShownCount(), 0);
    // The pool is already empty, so play stays at 14, the bomb and all 13 creatures.
    MyTile::addTileToShow();
    EXPECT_EQ(MyTile::getShownCount(), 14);
    fw::LogCapture capture;
    EXPECT_EQ(MyTile::getNextToShow(), "");
    EXPECT_EQ(capture.count(), 1) << "drawing from an empty pool is reported";
    // The failed draw left no preview, so there is nothing to add.
    MyTile::addOneTileToShow();
    EXPECT_EQ(MyTile::getShownCount(), 14) << "nothing drawn, nothing added";
}

TEST(MyTileTest, nextToShowIsDrawnFromThePoolAndAddedOnRequest) {
    fw::seedRandom(11);
    MyTile::loadTiles();
    for (int i = 0; i < 6; ++i) MyTile::addTileToShow();
    std::string next = MyTile::getNextToShow();
    EXPECT_FALSE(next.empty());
    EXPECT_FALSE(contains(MyTile::getTilesNotShown(), next));
    EXPECT_FALSE(contains(MyTile::getTilesTotleShow(), next));
    // Six adds left 13 - 6 = 7 in the pool, and the draw takes one more. A drawn kind leaves the
    // pool at once but is not yet in play.
    EXPECT_EQ(MyTile::getNotShownCount(), 6);
    EXPECT_EQ(MyTile::peekNextToShow(), next);
    expectEveryKindOnce();

    // The kind left the pool when it was drawn, so adding it raises play from 7 to 8 and the pool
    // stays at 6.
    MyTile::addOneTileToShow();
    EXPECT_EQ(MyTile::getTilesTotleShow().back(), next);
    EXPECT_EQ(MyTile::getShownCount(), 8);
    EXPECT_EQ(MyTile::getNotShownCount(), 6);
    expectEveryKindOnce();
}

TEST(MyTileTest, replaceTileToShowKeepsTheBombFirstAndTheCount) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        fw::seedRandom(seed);
        MyTile::loadTiles();
        for (int i = 0; i < 5; ++i) MyTile::addTileToShow();
        // Ten rounds run on the same supply, so kinds returned to the pool can be drawn again in a
        // later round.
        for (int level = 0; level < 10; ++level) {
            // A copy is needed, because the replacement changes the list itself.
            std::vector<std::string> before = MyTile::getTilesTotleShow();
            // The draw has to come first, since replaceTileToShow brings in the kind drawn last.
            // The null board arguments limit this test to the lists.
            std::string next = MyTile::getNextToShow();
            MyTile::replaceTileToShow(nullptr, nullptr, 0);
            const auto& after = MyTile::getTilesTotleShow();
            ASSERT_EQ(after.size(), before.size()) << "seed " << seed;
            EXPECT_EQ(after[0], "bomb");
            EXPECT_EQ(after.back(), next);
            EXPECT_EQ(MyTile::getShownCount(), 6);
            // Exactly one creature left play, and it went back to the pool.
            std::vector<std::string> gone;
            for (const std::string& kind : before) {
                if (!contains(after, kind)) gone.push_back(kind);
            }
            ASSERT_EQ(gone.size(), 1u);
            EXPECT_NE(gone[0], "bomb");
            EXPECT_TRUE(contains(MyTile::getTilesNotShown(), gone[0]));
            expectEveryKindOnce();
        }
    }
}

TEST(MyTileTest, replaceTileToShowWithoutADrawnKindChangesNothing) {
    MyTile::loadTiles();
    for (int i = 0; i < 5; ++i) MyTile::addTileToShow();
    std::vector<std::string> before = MyTile::getTilesTotleShow();
    fw::LogCapture capture;
    // loadTiles left no preview and nothing was drawn since, so the call logs one message and
    // leaves play alone.
    MyTile::replaceTileToShow(nullptr, nullptr, 0);
    EXPECT_EQ(MyTile::getTilesTotleShow(), before);
    EXPECT_EQ(capture.count(), 1);
}

TEST_F(TileTest, randomTilesComeFromTheKindsInPlay) {
    fw::seedRandom(5);
    MyTile::loadTiles();
    // Six creatures and the bomb give seven kinds, so 7000 draws should bring about 1000 bombs;
    // the checks below allow 150 either way.
    for (int i = 0; i < 6; ++i) MyTile::addTileToShow();
    const auto& shown = MyTile::getTilesTotleShow();
    int bombs = 0;
    const int draws = 7000;
    for (int i = 0; i < draws; ++i) {
        MyTile* any = MyTile::tile();
        EXPECT_TRUE(contains(shown, any->getName()));
        EXPECT_EQ(any->getColor(), MyTile::getColor(any->getName()));
        if (any->getName() == "bomb") ++bombs;
        MyTile* creature = MyTile::tileWithoutBomb();
        EXPECT_NE(creature->getName(), "bomb");
        EXPECT_TRUE(contains(shown, creature->getName()));
        // Each turn makes two autoreleased tiles. Clearing now and then keeps them from piling up,
        // and it comes last because the turn's tiles may be gone afterwards.
        if (i % 500 == 0) fw::AutoreleasePool::getInstance().clear();
    }
    // One kind in seven is the bomb.
    EXPECT_GT(bombs, draws / 7 - 150);
    EXPECT_LT(bombs, draws / 7 + 150);
}

TEST_F(TileTest, randomTilesFromAnUnloadedSupplyHaveNoKind) {
    // This leaves no kind in play, not even the bomb, so both random makers log a message and
    // return a tile without a colour.
    MyTile::allocSpaces();
    fw::LogCapture capture;
    EXPECT_EQ(MyTile::tile()->getColor(), -1);
    EXPECT_EQ(MyTile::tileWithoutBomb()->getColor(), -1);
    EXPECT_EQ(capture.count(), 2) << capture.text();
    MyTile::loadTiles();
    EXPECT_EQ(MyTile::tile()->getName(), "bomb") << "only the bomb is in play";
    // With the bomb alone in play there is no creature to choose, so this tile has no colour
    // either.
    EXPECT_EQ(MyTile::tileWithoutBomb()->getColor(), -1);
}

namespace {

// A running scene and the picture frames a swim needs, as blank frames with their own names (the
// frame a sprite shows is then told by its name).
struct SwimTest : ::testing::Test {
    fw::Scene* scene = nullptr;
    std::vector<std::string> frameNames;

    void SetUp() override {
        fw::Director::getInstance().end();
        scene = fw::Scene::create();
        fw::Director::getInstance().runWithScene(scene);
        step(1, 0.025f);
        MyTile::loadTiles();
        // The counts agree with swimFrameCount for the two kinds, so a swim finds all of its
        // pictures.
        addFrames("shell", 4);
        addFrames("crab", 8);
        for (const char* kind : {"shell", "crab"}) addFrame(std::string("blocks_") + kind + ".png");
    }
    void TearDown() override {
        // The frame cache is shared by the whole process, so the names added here must not stay
        // for other tests. A name that a test has already removed is simply removed once more.
        for (const std::string& name : frameNames) fw::SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
        fw::Director::getInstance().end();
        fw::AutoreleasePool::getInstance().clear();
    }
    void addFrame(const std::string& name) {
        fw::SpriteFrameCache::getInstance()->addSpriteFrame(fw::SpriteFrame::createBlank(), name);
        frameNames.push_back(name);
    }
    void addFrames(const std::string& kind, int count) {
        // Frame names count from 1, so shell runs from shell_swam1.png to shell_swam4.png.
        for (int i = 1; i <= count; ++i) addFrame(kind + "_swam" + std::to_string(i) + ".png");
    }
    static void step(int frames, float dt) {
        for (int i = 0; i < frames; ++i) fw::Director::getInstance().step(dt);
    }
    // A cell sprite in the scene showing the kind, and a tile of that kind about to swim on it.
    MyTile* swimmer(const std::string& kind, float restSec, fw::Sprite** spriteOut) {
        fw::Sprite* sprite = fw::Sprite::createWithSpriteFrameName("blocks_" + kind + ".png");
        scene->addChild(sprite);
        MyTile* tile = MyTile::tileWithName(kind);
        scene->addChild(tile);
        // The rest time and the sprite are set here because scheduleSwimming, which the tests call
        // next, works from both.
        tile->setSwimTime(restSec);
        tile->setSprite(sprite);
        *spriteOut = sprite;
        return tile;
    }
};

}  // namespace

TEST_F(SwimTest, aSwimPlaysItsFramesThenRestsAgainAndAgain) {
    fw::Sprite* sprite = nullptr;
    MyTile* tile = swimmer("shell", 4.0f, &sprite);
    tile->scheduleSwimming();
    struct Sample {
        float atSec;
        const char* frame;
    };
    // Four frames of 0.1 s, the sprite's own picture back for the 4 s rest, then the next round.
    const Sample samples[] = {
        {0.05f, "shell_swam1.png"}, {0.15f, "shell_swam2.png"}, {0.25f, "shell_swam3.png"},
        {0.35f, "shell_swam4.png"}, {0.5f, "blocks_shell.png"}, {4.3f, "blocks_shell.png"},
        {4.45f, "shell_swam1.png"}, {4.75f, "shell_swam4.png"}, {4.9f, "blocks_shell.png"},
        {8.85f, "shell_swam1.png"},
    };
    // One round lasts 0.4 s of frames plus 4 s of rest, 4.4 s in all. The third round thus starts
    // at 8.8 s, and 8.85 s shows its first frame. The samples keep at least 0.05 s away from a
    // change of picture, so small float errors do not matter.
    float now = 0.0f;
    for (const Sample& s : samples) {
        // Adding one half rounds to the nearest step. From 0.05 s to 0.15 s is 4 steps, even if
        // the float division lands just below 4.
        int frames = static_cast<int>((s.atSec - now) / 0.025f + 0.5f);
        step(frames, 0.025f);
        // The clock moves by the time really stepped, so rounding does not add up over the
        // samples.
        now += frames * 0.025f;
        EXPECT_EQ(sprite->getDisplayFrameName(), s.frame) << "at " << s.atSec << " s";
    }
    // The tile remembers the very action that runs on the sprite under the swim tag.
    EXPECT_EQ(sprite->getActionByTag(MyTile::SWIM_ACTION_TAG), tile->getSwimAction());
}

TEST_F(SwimTest, withoutSwimFramesTheTileLeavesItsParent) {
    // The frame removed belongs to the shell while the tile is a crab that still has all its own
    // frames. The absence of this one picture is enough for the crab to give up its swim.
    fw::SpriteFrameCache::getInstance()->removeSpriteFrameByName("shell_swam1.png");
    fw::Sprite* sprite = nullptr;
    // The tile is about to leave its parent, and this reference keeps it alive for the checks.
    fw::RefPtr<MyTile> tile = swimmer("crab", 5.0f, &sprite);
    tile->scheduleSwimming();
    EXPECT_EQ(tile->getParent(), nullptr);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
    EXPECT_EQ(tile->getSwimAction(), nullptr);
}

TEST_F(SwimTest, aStoppedSwimIsForgottenAndNeverStoppedAgain) {
    fw::RefPtr<Swap> swap = Swap::create();
    swap->initWithSwap(Swap::MODE_CLICK);
    // One sprite for each cell, with the same index as the tiles in the Swap, so cell 5 needs both
    // entries filled.
    fw::RefPtr<fw::Sprite> sprites[64];
    fw::Sprite* sprite = nullptr;
    fw::RefPtr<MyTile> tile = swimmer("crab", 5.0f, &sprite);  // looked at after the board lets go
    swap->setTile(5, tile);
    sprites[5] = sprite;
    tile->scheduleSwimming();
    step(4, 0.025f);
    ASSERT_NE(tile->getSwimAction(), nullptr);

    // A fall stops every action of the sprite and starts its own.
    sprite->stopAllActions();
    // The delay lasts 10 s, so it is still running when the tile is changed 0.1 s later. If the
    // change stopped more than the swim, the action count below would drop to 0.
    fw::Action* fall = sprite->runAction(fw::DelayTime::create(10.0f));
    step(4, 0.025f);
    // The swim was stopped through the sprite and nothing told the tile, yet the tile must have
    // dropped its pointer by now. Otherwise changeTileType would go on to stop an action that has
    // already ended.
    EXPECT_EQ(tile->getSwimAction(), nullptr) << "the tile no longer knows a swim";

    sprite->addChild(fw::Node::create());  // a selection bubble
    // The change puts a new tile into the cell and keeps the sprite, which gets the new kind's
    // picture and loses its children.
    MyTile::changeTileType(swap, sprites, 5, "shell");
    EXPECT_EQ(sprite->getActionByTag(fall->getTag()), fall);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1) << "only the swim was the tile's to stop";
    EXPECT_EQ(tile->getParent(), nullptr) << "the replaced tile is detached";
    MyTile* shell = swap->getTile(5);
    ASSERT_NE(shell, tile);
    EXPECT_EQ(shell->getName(), "shell");
    // The new tile has no rest time yet, so it does not swim until one is set and the swim is
    // scheduled.
    EXPECT_EQ(shell->getSwimTime(), MyTile::INVALID_SWIM_TIME);
    EXPECT_EQ(sprite->getChildrenCount(), 0u);
    EXPECT_EQ(sprite->getDisplayFrameName(), "blocks_shell.png");
}

TEST_F(SwimTest, changingASwimmingTileStopsItsSwim) {
    fw::RefPtr<Swap> swap = Swap::create();
    swap->initWithSwap(Swap::MODE_CLICK);
    fw::RefPtr<fw::Sprite> sprites[64];
    fw::Sprite* sprite = nullptr;
    MyTile* tile = swimmer("crab", 5.0f, &sprite);
    swap->setTile(40, tile);
    sprites[40] = sprite;
    tile->scheduleSwimming();
    // Six steps are 0.15 s, halfway through the second frame, so the change falls in the middle of
    // a swim.
    step(6, 0.025f);
    EXPECT_EQ(sprite->getDisplayFrameName(), "crab_swam2.png");
    MyTile::changeTileType(swap, sprites, 40, "shell");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
    EXPECT_EQ(sprite->getDisplayFrameName(), "blocks_shell.png");
    // Forty steps are 1 s, longer than the 0.65 s of frames the crab had left, so a swim still
    // running would have changed the picture in that time.
    step(40, 0.025f);
    EXPECT_EQ(sprite->getDisplayFrameName(), "blocks_shell.png") << "no swim frame comes back";
}
