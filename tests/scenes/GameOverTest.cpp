/*
 * Checks the panel shown when the time is up, in two ways. The display tests put a panel with no
 * game on a plain layer, fill the shared score first because initWith takes its values from it,
 * and then follow the row labels through time: a wait of 3.1 s, the rows one after another, and
 * the badge last. The other tests play a real game until its clock runs out and then use the
 * panel's buttons or look at what the game handed over.
 */
#include "PlayTestSupport.h"

#include "DefinePictureName.h"
#include "LocalLists.h"
#include "Players.h"
#include "SoundManager.h"

#include "audio/AudioEngine.h"

#include "core/Layer.h"
#include "core/TransitionFade.h"

#include <limits>

namespace {

using playtest::PlayTest;

class GameOverTest : public PlayTest {
protected:
    // A panel on a plain screen (no game under it), for the display alone.
    GameOver* showPanel() {
        fw::Scene* scene = fw::Scene::create();
        fw::Layer* layer = fw::Layer::create();
        scene->addChild(layer);
        run(scene);
        // No game is passed, so panels made here serve the display only; the button tests get
        // theirs from a played game.
        GameOver* panel = GameOver::create(nullptr);
        layer->addChild(panel);
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(panel->initWith(score));
        return panel;
    }
    // The arguments stand in the order of the rows: tiles is row 0, level is row 6 and points is
    // row 7.
    void setStatistics(int tiles, int groups4, int groups5, int groups6, int hot, int combo, int level,
                       long long points) {
        score->setTeliminated(tiles);
        score->setGroups4z(groups4);
        score->setGroups5z(groups5);
        score->setGroups6z(groups6);
        score->setThot(hot);
        score->setHcombo(combo);
        score->setLevel(level);
        score->setScores(points);
    }
    // Every text each row showed, in order, while the display runs for `seconds`.
    std::vector<std::vector<std::string>> watchRows(GameOver* panel, float seconds) {
        std::vector<std::vector<std::string>> seen(GameOver::kRowCount);
        // Much finer than the 0.07 s of a tick, about 17 frames each, so no text can come and go
        // between two looks.
        const float dt = 1.0f / 240.0f;
        for (int frame = 0; frame < int(seconds / dt); ++frame) {
            fw::Director::getInstance().step(dt);
            for (int row = 0; row < GameOver::kRowCount; ++row) {
                const std::string& text = panel->getRowLabel(row)->getString();
                // Empty labels are skipped and a text that stays is taken once, so the list holds
                // the changes and not the frames.
                if (!text.empty() && (seen[size_t(row)].empty() || seen[size_t(row)].back() != text)) {
                    seen[size_t(row)].push_back(text);
                }
            }
        }
        return seen;
    }
    // The texts expected from a count. The end value is added outside the loop, so it comes
    // exactly once whether or not the steps land on it: counting(1, 1, 1) gives just "1".
    static std::vector<std::string> counting(long long from, long long step, long long to) {
        std::vector<std::string> out;
        for (long long v = from; v < to; v += step) out.push_back(std::to_string(v));
        out.push_back(std::to_string(to));
        return out;
    }
};

}  // namespace

TEST_F(GameOverTest, rowsCountUpOneByOneBelowFiftyAndInTwentyFiveStepsAbove) {
    // 49 and 50 lie on either side of the limit: 49 counts by one, 50 by 50 / 25 = 2, and 1000 by
    // 40.
    setStatistics(0, 49, 1000, 50, 1, 3, 2, 1234567);
    GameOver* panel = showPanel();
    step(3.0f);
    for (int row = 0; row < GameOver::kRowCount; ++row) {
        EXPECT_EQ(panel->getRowLabel(row)->getString(), "") << "nothing counts before 3.1 s, row " << row;
    }
    std::vector<std::vector<std::string>> seen = watchRows(panel, 12.0f);
    EXPECT_EQ(seen[0], std::vector<std::string>{"0"}) << "a zero row shows 0 at once";
    EXPECT_EQ(seen[1], counting(1, 1, 49));
    EXPECT_EQ(seen[2], counting(40, 40, 1000));
    EXPECT_EQ(seen[3], counting(2, 2, 50));
    EXPECT_EQ(seen[4], counting(1, 1, 1));
    EXPECT_EQ(seen[6], counting(1, 1, 2));
    // 1234567 / 25 is 49382 with the rest cut off. Twenty-five such steps reach 1234550, so one
    // more, shorter step follows to the exact value.
    EXPECT_EQ(seen[7], counting(49382, 49382, 1234567)) << "the last step lands exactly on the value";
    EXPECT_TRUE(panel->isDone());
    EXPECT_EQ(panel->getBadge()->getOpacity(), 255);
    EXPECT_FLOAT_EQ(panel->getBadge()->getScale(), 1.0f);
}

TEST_F(GameOverTest, rowsOfZeroEachTakeOneTickAndTheBadgeFollows) {
    setStatistics(0, 0, 0, 0, 0, 0, 0, 0);
    GameOver* panel = showPanel();
    // After the 3.1 s wait, eight rows at 0.07 s each are through at 3.66 s.
    step(3.1f + 8 * 0.07f);
    for (int row = 0; row < GameOver::kRowCount; ++row) EXPECT_EQ(panel->getRowLabel(row)->getString(), "0");
    step(1.2f);
    EXPECT_TRUE(panel->isDone());
    EXPECT_EQ(panel->getBadge()->getOpacity(), 255);
}

TEST_F(GameOverTest, aTouchBeforeTheCountShowsEveryValueAndTheBadgeAtOnce) {
    const long long big = 3000000000LL;  // beyond 32 bits
    setStatistics(120, 4, 3, 2, 1, 9, 5, big);
    GameOver* panel = showPanel();
    // One second is well before the count starts at 3.1 s, so the touch finds every row still
    // empty.
    step(1.0f);
    tap(fw::Vec2(5, 5));
    EXPECT_TRUE(panel->isDone());
    const char* want[GameOver::kRowCount] = {"120", "4", "3", "2", "1", "9", "5", "3000000000"};
    for (int row = 0; row < GameOver::kRowCount; ++row) EXPECT_EQ(panel->getRowLabel(row)->getString(), want[row]);
    EXPECT_EQ(panel->getBadge()->getOpacity(), 255);
    // Runs past the moment the count would have begun; a start that was still scheduled would set
    // the rows counting again.
    step(5.0f);
    EXPECT_EQ(panel->getRowLabel(0)->getString(), "120") << "the count never starts afterwards";
    EXPECT_EQ(panel->getRowLabel(7)->getString(), "3000000000");
    tap(fw::Vec2(5, 5));
    EXPECT_EQ(panel->getRowLabel(7)->getString(), "3000000000") << "a touch after done changes nothing";
}

TEST_F(GameOverTest, aScoreAboveThirtyTwoBitsCountsToItsFullValue) {
    // The LL makes the addition 64 bits wide; in 32 bits the sum would overflow. The result is
    // 2147484647.
    const long long big = std::numeric_limits<int32_t>::max() + 1000LL;
    setStatistics(0, 0, 0, 0, 0, 0, 0, big);
    GameOver* panel = showPanel();
    step(3.0f);
    std::vector<std::vector<std::string>> seen = watchRows(panel, 3.0f);
    ASSERT_FALSE(seen[7].empty());
    // A step is 85899385, and 25 of them reach 2147484625. The missing 22 take one more step,
    // which makes 26 texts.
    EXPECT_EQ(seen[7].size(), 26u);
    EXPECT_EQ(seen[7].front(), std::to_string(big / 25));
    EXPECT_EQ(seen[7].back(), std::to_string(big));
}

TEST_F(GameOverTest, onlyAScoreAboveTheStoredBestIsANewBestAndIsStored) {
    Players* players = Players::sharedPlayers();
    players->loadLocalData();
    const int place = players->getLocalPRankInLocal();
    // Ranks start at 1 and the player index at 0. The entry is copied before the loop, so both
    // cases are measured against the same stored best.
    _Player local = players->getPlayer(place - 1);
    struct Case {
        long long points;
        bool best;
    };
    // A score equal to the stored best is not a new one; a single point more is.
    const Case cases[] = {{local.scores, false}, {local.scores + 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // The -1 marks the value as untouched, so the first case can show that nothing was stored.
        players->setNewHighscore(-1);
        setStatistics(10, 0, 0, 0, 0, 1, 3, c.points);
        GameOver* panel = showPanel();
        EXPECT_EQ(panel->isNewHighscore(), c.best);
        EXPECT_EQ(panel->getBadge()->getDisplayFrameName(), c.best ? "highscore.png" : "no_highscore.png");
        EXPECT_EQ(players->getNewHighscore(), c.best ? c.points : -1);
        // The level is stored together with the score, so it is checked only where a store is
        // expected.
        if (c.best) {
            EXPECT_EQ(players->getNewLevel(), 3);
        }
        fw::Director::getInstance().end();
    }
}

TEST_F(GameOverTest, rebornCostsAThousandCoinsAndContinuesTheSameGame) {
    struct Case {
        int coins;
        bool continues;
    };
    // One coin short and exactly enough: 999 must leave everything as it was, 1000 must pay and
    // leave 0.
    for (const Case& c : {Case{999, false}, Case{1000, true}}) {
        SCOPED_TRACE(c.coins);
        play(Swap::MODE_CLICK);
        score->setLevel(3);
        score->setScores(4321);
        runOut();
        ASSERT_TRUE(game->isTimeOver());
        GameOver* panel = gameOver();
        ASSERT_NE(panel, nullptr);
        // Set after the time-up and right before the button, so nothing earlier in the game can
        // change the amount.
        score->setCoin(c.coins);
        panel->rebornBtn(nullptr);
        step(scenetest::kFrameSec);
        EXPECT_EQ(score->getCoin(), c.continues ? 0 : c.coins);
        EXPECT_EQ(gameOver() != nullptr, !c.continues);
        EXPECT_EQ(game->isTimeOver(), !c.continues);
        if (c.continues) {
            // The clock counts tenths of a second, so 600 is a minute.
            EXPECT_EQ(game->getTimeLeft(), 600) << "a fresh minute on the clock";
            EXPECT_EQ(score->getScores(), 4321) << "score and level stay";
            EXPECT_EQ(score->getLevel(), 3);
            EXPECT_EQ(inspect(game).coinsLabel()->getString(), "0");
            EXPECT_TRUE(inspect(game).toolMenu()->isEnabled());
            EXPECT_TRUE(inspect(game).achievementsWatched()) << "banners still show after a revive";
        }
        fw::Director::getInstance().end();
    }
}

TEST_F(GameOverTest, quitAndRestartLeaveThroughTheTransitionScene) {
    for (bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restart" : "quit");
        play(Swap::MODE_CLASSIC);
        runOut();
        GameOver* panel = gameOver();
        ASSERT_NE(panel, nullptr);
        // Leaving takes the game out of its scene, which could free it; this reference lets its
        // parent be read afterwards.
        fw::RefPtr<InGame> keep(game);
        if (restart) {
            panel->restartBtn(nullptr);
        } else {
            panel->goStartBtn(nullptr);
        }
        EXPECT_EQ(game->getParent(), nullptr) << "the game has left its scene";
        // The new scene is only lined up at this point. It takes over when frames run, so it has
        // to be read before the next step.
        fw::Scene* next = fw::Director::getInstance().getNextScene();
        ASSERT_NE(next, nullptr);
        auto* fade = dynamic_cast<fw::TransitionFade*>(next);
        ASSERT_NE(fade, nullptr);
        step(0.1f);
        // The last reference held here goes while the fade is under way, and the steps after it
        // show that the transition does not need the game any more.
        keep = nullptr;
        step(1.5f);
        fw::Director::getInstance().end();
    }
}

// Reviving within the 5 s music fade of the time-up stops the fade: the game plays on at full volume.
TEST_F(GameOverTest, aReviveDuringTheTimeUpFadeGivesTheMusicItsFullVolumeBack) {
    SoundManager::sharedInstance()->musicOn();
    play(Swap::MODE_CLASSIC);
    runOut();
    ASSERT_TRUE(game->isTimeOver());
    step(1.0f);
    fw::AudioEngine* audio = fw::AudioEngine::getInstance();
    // Makes sure that the fade has really begun; otherwise full volume at the end would prove
    // nothing.
    EXPECT_LT(audio->getBackgroundMusicVolume(), 1.0f) << "the fade is under way";
    score->setCoin(1000);
    gameOver()->rebornBtn(nullptr);
    // Longer than the whole fade, so one that was still running would have turned the music down
    // by now.
    step(6.0f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
}

// A last award that passes the level target just before the time runs out: the shown score jumps
// to the final score at the time-up, and the level it passed counts on the game-over panel.
TEST_F(GameOverTest, aLastAwardPastTheLevelTargetCountsItsLevelAtTheTimeUp) {
    for (int mode : {Swap::MODE_CLICK, Swap::MODE_RIPPLES, Swap::MODE_CLASSIC, Swap::MODE_JUMPLE}) {
        SCOPED_TRACE(mode);
        play(mode);
        ASSERT_EQ(score->getLevel(), 1);
        // One tenth of a second is left, so the clock runs out within the 0.3 s stepped below.
        inspect(game).setTimeLeft(1);
        // Ten points above the target of level 1 are enough to pass it, while the top bar has had
        // no frame yet to count up to them.
        score->setScores(score->getSLTop(1) + 10);  // not yet counted up on the top bar
        step(0.3f);
        ASSERT_TRUE(game->isTimeOver());
        EXPECT_EQ(inspect(game).shownScore(), score->getSLTop(1) + 10);
        EXPECT_EQ(score->getLevel(), 2);
        ASSERT_NE(gameOver(), nullptr);
        // Row 6 shows the level. Reading 2 here means that the level was raised before the panel
        // took its values.
        EXPECT_EQ(gameOver()->rowValue(6), 2);
        fw::Director::getInstance().end();
    }
}
