/*
 * Checks the mission overlay on its own, with no game running: a test builds a Task for one mode,
 * hands progress to its update methods and reads back the result, the progress carried over and
 * the stage. An update returns 0 below the goal and a non-zero code once the goal is reached,
 * which for the creatures row is the row's own tag. Bars and labels are children of the task's
 * background and are found by tag, the labels at fixed offsets from their row. They are read only
 * after show() or showDataTasks() has filled them in.
 */
#include "SceneTestSupport.h"

#include "DefinePictureName.h"
#include "QRNLocalizedString.h"
#include "Task.h"
#include "core/RefPtr.h"
#include "sprites/Sprite.h"
#include "text/LabelBMFont.h"

namespace {

class TaskTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The base TearDown empties the frame cache, so the task's pictures are loaded again for
        // each test, before any task is built.
        fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(DefinePictureName::sQRNtask);
    }
    // The task is not added to a scene; the returned RefPtr keeps it alive while the test uses it.
    fw::RefPtr<Task> build(int mode) {
        fw::RefPtr<Task> task(Task::create());
        EXPECT_TRUE(task->initWith(mode));
        return task;
    }
    static fw::Sprite* bar(Task* task, int rowTag) {
        return dynamic_cast<fw::Sprite*>(task->getBg()->getChildByTag(rowTag));
    }
    // A missing label yields a text that matches no expectation, so the check fails readably where
    // a null pointer would crash.
    static std::string text(Task* task, int tag) {
        auto* label = dynamic_cast<fw::LabelBMFont*>(task->getBg()->getChildByTag(tag));
        return label ? label->getString() : "<no label>";
    }
    // The length of a full bar: the picture's width less 20 units.
    static float fullBarWidth() {
        fw::Sprite* image = fw::Sprite::create(DefinePictureName::sQRNbarYellow);
        return image->getContentSize().width - 20;
    }
};

}  // namespace

TEST_F(TaskTest, aGoalReachedCarriesTheExcessAndMovesToTheNextGoal) {
    struct Case {
        int mode;
        int row;
        // Values and results run in parallel, one result for each value.
        std::vector<int> values;  // successive progress values handed in
        std::vector<int> results;
        int progress;  // progress afterwards
        int stage;
    };
    // A value replaces the progress and is not added to it. In line mode 9 and then 10 against a
    // goal of 10 leave 0, where a sum of 19 would leave 9. In the classic case 3 meets the first
    // goal and 6 the second, so the stage ends at 3.
    const Case cases[] = {
        // 60 tiles against the first creature goal of 50: done, 10 carried over.
        {0, Task::kRowCreatures, {60}, {1}, 10, 2},
        // Just below and exactly on a goal.
        {0, Task::kRowGroups4, {19}, {0}, 19, 1},
        {0, Task::kRowGroups4, {20}, {6}, 0, 2},
        // Jumple's combo mission completes at a combo of 3 the first time.
        {4, Task::kRowCombo, {2, 3}, {0, 21}, 0, 2},
        // A combo of 12 against 10 leaves 2.
        {1, Task::kRowCombo, {12}, {21}, 2, 2},
        // Classic groups of 6+: 3, then 6 more.
        {2, Task::kRowGroups6, {3, 6}, {16, 16}, 0, 3},
        // Groups of 5 in line mode.
        {3, Task::kRowGroups5, {9, 10}, {0, 11}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " row " + std::to_string(c.row));
        fw::RefPtr<Task> task = build(c.mode);
        for (size_t i = 0; i < c.values.size(); ++i) {
            int result = 0;
            switch (c.row) {
            case Task::kRowCreatures: result = task->updateEAmount(c.values[i]); break;
            case Task::kRowGroups4: result = task->updateE4Groups(c.values[i]); break;
            case Task::kRowGroups5: result = task->updateE5Groups(c.values[i]); break;
            case Task::kRowGroups6: result = task->updateE6Groups(c.values[i]); break;
            case Task::kRowCombo: result = task->updateCLength(c.values[i]); break;
            }
            EXPECT_EQ(result, c.results[i]) << "step " << i;
        }
        // Read once all values are in, so it shows what the last update left behind.
        int progress = c.row == Task::kRowCreatures ? task->getEAmount()
                       : c.row == Task::kRowGroups4 ? task->getE4Groups()
                       : c.row == Task::kRowGroups5 ? task->getE5Groups()
                       : c.row == Task::kRowGroups6 ? task->getE6Groups()
                                                    : task->getCLength();
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(task->stageForRow(c.row), c.stage);
    }
}

TEST_F(TaskTest, theLastGoalRepeatsOnceStageTenIsReached) {
    fw::RefPtr<Task> task = build(0);
    const int32_t* goals = task->goalsForRow(Task::kRowCreatures);
    for (int stage = 1; stage <= 9; ++stage) {
        // The goal of stage n stands at index n - 1. Each goal is met exactly, so nothing is
        // carried over and nine completions lead from stage 1 to stage 10. A miss stops the test,
        // as the later stages would all be off by one.
        ASSERT_EQ(task->updateEAmount(goals[stage - 1]), Task::kRowCreatures) << "stage " << stage;
    }
    EXPECT_EQ(task->getLea(), 10) << "stage 9 moves to 10";
    // 250 is the creatures' last goal in mode 0. Reaching it pays but leaves the stage at 10,
    // since the table has no eleventh entry.
    EXPECT_EQ(task->updateEAmount(250), Task::kRowCreatures);
    EXPECT_EQ(task->getLea(), 10) << "and stays there";
    // One short of the goal, to show that the stage does not pay on every call once it is the
    // last.
    EXPECT_EQ(task->updateEAmount(249), 0);
    EXPECT_EQ(task->updateEAmount(250), Task::kRowCreatures) << "each further completion pays again";
}

TEST_F(TaskTest, tablesFollowTheModeAndEveryRewardIsFivePerCentTenSecondsFiftyCoins) {
    struct Case {
        int mode;
        int firstTiles, firstGroups4, firstGroups5, firstGroups6, firstCombo;
    };
    // Index 0 is the goal of stage 1. The carry-over cases above rest on these numbers, such as 50
    // tiles and 20 groups of four in mode 0.
    const Case cases[] = {{0, 50, 20, 15, 9, 10}, {1, 50, 15, 10, 5, 10}, {2, 25, 6, 5, 3, 10},
                          {3, 50, 12, 10, 6, 10}, {4, 20, 4, 3, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        fw::RefPtr<Task> task = build(c.mode);
        EXPECT_EQ(task->goalsForRow(Task::kRowCreatures)[0], c.firstTiles);
        EXPECT_EQ(task->goalsForRow(Task::kRowGroups4)[0], c.firstGroups4);
        EXPECT_EQ(task->goalsForRow(Task::kRowGroups5)[0], c.firstGroups5);
        EXPECT_EQ(task->goalsForRow(Task::kRowGroups6)[0], c.firstGroups6);
        EXPECT_EQ(task->goalsForRow(Task::kRowCombo)[0], c.firstCombo);
        // The reward tables have one entry for each of the ten stages, alike in every mode.
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(task->getScoreA()[i], 5);
            EXPECT_EQ(task->getTimeA()[i], 10);
            EXPECT_EQ(task->getCoinA()[i], 50);
        }
    }
}

TEST_F(TaskTest, theOverlayShowsEachRowsGoalRewardsAndAFractionalBar) {
    fw::RefPtr<Task> task = build(0);
    // Hidden first, so that the visibility checked later comes from show().
    task->setVisible(false);
    // 60 against 50 completes stage 1 and carries 10 into stage 2, whose goal is 100; the bar and
    // the texts below show that state.
    ASSERT_EQ(task->updateEAmount(60), Task::kRowCreatures);
    task->updateE4Groups(5);  // a quarter of 20
    task->show();
    EXPECT_TRUE(task->isVisible());

    const float full = fullBarWidth();
    // Also a condition for the next check: a bar of 20 units or less is not drawn, so a tenth of
    // the full width shows only if that width is above 200.
    ASSERT_GT(full, 200) << "the HD bar";
    // 10 of 100: a tenth of the width — not empty, as a whole-number division would leave it.
    fw::Sprite* creatures = bar(task.get(), Task::kRowCreatures);
    ASSERT_NE(creatures, nullptr);
    EXPECT_NEAR(creatures->getContentSize().width, full * 0.1f, 0.01f);
    fw::Node* cap = creatures->getChildByTag(1);
    ASSERT_NE(cap, nullptr);
    EXPECT_TRUE(cap->isVisible());
    // The cap is a child of the bar and sits 10 units past its end, so it has to move whenever the
    // width changes.
    EXPECT_NEAR(cap->getPositionX(), full * 0.1f + 10, 0.01f);
    EXPECT_NEAR(bar(task.get(), Task::kRowGroups4)->getContentSize().width, full * 0.25f, 0.01f);

    // Rows without progress draw no bar and hide the cap.
    fw::Sprite* combo = bar(task.get(), Task::kRowCombo);
    EXPECT_EQ(combo->getContentSize().width, 0);
    EXPECT_FALSE(combo->getChildByTag(1)->isVisible());

    const std::string groups = QRNLocalizedString::getStringByKey("INGAME_TASKS_GROUPS_X");
    // The creatures row gives a bare number, while the group rows add the localized word to
    // theirs.
    EXPECT_EQ(text(task.get(), Task::kRowCreatures + 1), "100");
    EXPECT_EQ(text(task.get(), Task::kRowGroups4 + 1), "20" + groups);
    EXPECT_EQ(text(task.get(), Task::kRowGroups6 + 1), "9" + groups);
    EXPECT_EQ(text(task.get(), Task::kRowCombo + 1), "10");
    // From the row's tag, offset 1 is the goal, 2 the score bonus in percent, 3 the coins and 4
    // the seconds.
    EXPECT_EQ(text(task.get(), Task::kRowCreatures + 2), "+5%");
    EXPECT_EQ(text(task.get(), Task::kRowCreatures + 3), "+50");
    EXPECT_EQ(text(task.get(), Task::kRowCreatures + 4), "+10");
    EXPECT_EQ(text(task.get(), Task::kLevelTargetTag), std::to_string(score->getSLTop(1)));
    // Each row also counts in words what its bar shows: the carried-over 10 of 100, 5 of 20, none yet.
    EXPECT_EQ(text(task.get(), Task::kRowCreatures + Task::kCountTagOffset), "10/100");
    EXPECT_EQ(text(task.get(), Task::kRowGroups4 + Task::kCountTagOffset), "5/20");
    EXPECT_EQ(text(task.get(), Task::kRowCombo + Task::kCountTagOffset), "0/10");
}

TEST_F(TaskTest, aBarNoWiderThanItsCapIsNotDrawnAndAPassedGoalShowsFull) {
    fw::RefPtr<Task> task = build(0);
    const float full = fullBarWidth();
    // All ten goals are alike, so the bar depends only on the progress, as a share of 1000, and
    // not on the mode's table.
    const int32_t goals[10] = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    // Just at 20 units: hidden; just above: drawn.
    int atCap = int(20.0f / full * 1000);
    // The whole-number cut puts atCap at 20 units or just under. With a full width of 300 it would
    // be 66, or 19.8 units, which is not drawn.
    task->showDataTasks(Task::kRowGroups5, 0, goals, atCap);
    EXPECT_EQ(bar(task.get(), Task::kRowGroups5)->getContentSize().width, 0);
    // The cut loses less than one step, so two more are sure to pass 20 units: 68 of 1000 would
    // give 20.4.
    task->showDataTasks(Task::kRowGroups5, 0, goals, atCap + 2);
    EXPECT_GT(bar(task.get(), Task::kRowGroups5)->getContentSize().width, 20);
    // Progress beyond the goal never draws past the full width.
    task->showDataTasks(Task::kRowGroups5, 0, goals, 5000);
    // Five times the goal still gives exactly the full width.
    EXPECT_FLOAT_EQ(bar(task.get(), Task::kRowGroups5)->getContentSize().width, full);
}
