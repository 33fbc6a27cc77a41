#include "AutoPlayer.h"
#include "PlayTestSupport.h"
#include "input/InputQueue.h"

namespace {

class AutoPlayerTest : public playtest::PlayTest {
protected:
    struct Result {
        bool ended = false;
        int moves = 0;
        long long points = 0;
        int frames = 0;
    };
    // Opens a game of `mode` with its help card and lets a bot play it to the end (ten minutes at most).
    Result playToTheEnd(int mode, uint32_t seed) {
        fw::seedRandom(seed);
        score->setToShowHelpIngame(true);
        run(InGame::scene(mode));
        game = InGame::runningOne;
        AutoPlayer bot;
        Result result;
        for (; result.frames < 36000 && !bot.sawGameOver(); ++result.frames) {
            bot.tick(scenetest::kFrameSec);
            fw::Director::getInstance().step(scenetest::kFrameSec);
        }
        result.ended = bot.sawGameOver();
        result.moves = bot.getMoves();
        result.points = score->getScores();
        return result;
    }
};

}  // namespace

TEST_F(AutoPlayerTest, theBotPlaysEveryModeFromTheHelpCardToTheGameOverPanel) {
    for (int mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        fw::LogCapture log;
        Result r = playToTheEnd(mode, 7);
        EXPECT_TRUE(r.ended) << "still playing after " << r.frames << " frames";
        EXPECT_GT(r.moves, 10);
        EXPECT_GT(r.points, 0);
        ASSERT_NE(gameOver(), nullptr);
        EXPECT_EQ(gameOver()->rowValue(7), r.points);
        EXPECT_EQ(log.text().find("not in(0-63)"), std::string::npos) << "no cell off the board was asked for";
        EXPECT_EQ(log.text().find("no timer"), std::string::npos) << "no timer stopped that was not running";
        fw::Director::getInstance().end();
    }
}

TEST_F(AutoPlayerTest, theSameSeedPlaysTheSameGame) {
    Result first = playToTheEnd(Swap::MODE_CLASSIC, 99);
    fw::Director::getInstance().end();
    score->initScores();
    Result second = playToTheEnd(Swap::MODE_CLASSIC, 99);
    EXPECT_EQ(first.moves, second.moves);
    EXPECT_EQ(first.points, second.points);
    EXPECT_EQ(first.frames, second.frames);
}

// A bomb at rest on the board is the bot's move in every mode: it taps it and the blast goes off.
// The tap goes through the input queue like its other moves: nothing happens until the next frame
// delivers it.
TEST_F(AutoPlayerTest, theBotSetsOffABombWhenOneRestsOnTheBoard) {
    std::vector<std::string> storage;
    fw::InputQueue* queue = fw::InputQueue::getInstance();
    for (int mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        // The diagonal board offers the finders no move: only the bomb.
        play(mode, playtest::with(playtest::kDiagonals, {27}, 'B', storage));
        game->getSwap()->setHaveBomb(true);
        AutoPlayer bot;
        for (int frame = 0; frame < 600; ++frame) {
            bot.tick(scenetest::kFrameSec);
            if (bot.getMoves() > 0) break;
            fw::Director::getInstance().step(scenetest::kFrameSec);
        }
        ASSERT_EQ(bot.getMoves(), 1);
        EXPECT_EQ(queue->size(), 2u) << "the tap, finger down and up, waits in the input queue";
        EXPECT_TRUE(game->getSwap()->getHaveBomb()) << "set off before the frame delivered the tap";
        fw::Director::getInstance().step(scenetest::kFrameSec);
        EXPECT_EQ(queue->size(), 0u);
        EXPECT_FALSE(game->getSwap()->getHaveBomb()) << "the bomb went off";
        for (int cell = 0; cell < InGame::kCellCount; ++cell) {
            EXPECT_NE(game->getSwap()->getTile(cell)->getColor(), MyTile::BOMB_COLOR) << cell << "\n"
                                                                                      << board();
        }
        fw::Director::getInstance().end();
    }
}
