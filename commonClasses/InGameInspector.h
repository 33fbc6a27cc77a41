// A look inside a gameplay scene for tests and benchmarks: what the board, the clock, the score, the
// gauges and the bars hold, and the few set-ups a test starts from. The game itself never uses it.
#pragma once

#include <vector>

#include "InGame.h"
#include "core/Geometry.h"
#include "core/RefPtr.h"

class InGameInspector {
public:
    // Looks into `game`, which must outlive the inspector.
    explicit InGameInspector(InGame* game) : game(game) {}

    // ---- the board ----
    // The picture of `cell`, a node of the scene (the game keeps it alive).
    fw::Sprite* cellSprite(int cell) const { return game->pictures.at(cell); }
    // All 64 pictures by cell, for the helpers that take the whole table.
    const fw::RefPtr<fw::Sprite>* cellSprites() const { return game->pictures.table(); }
    // The owner of the cell pictures and of the selection.
    const CellPictures& cellPictures() const { return game->pictures; }
    // The dragged line: [0] spare at the low end, [1..8] its cells from the low end, [9] spare at
    // the high end; empty when no line is dragged.
    const std::vector<fw::RefPtr<fw::Sprite>>& lineTiles() const { return game->lineTiles; }
    // 0 none yet, 1 a row, 8 a column.
    int lineDirection() const { return game->lineDirection; }
    // True while a line is held.
    bool lineDragging() const { return game->lineDragging; }
    // Where the line's touch began and where it is now, in the board frame's space (bm).
    fw::Vec2 lineTouchStart() const { return game->touchStart; }
    fw::Vec2 lineTouchPoint() const { return game->lineTouchPoint; }
    // The light bar over the dragged line (line mode), null in other modes.
    fw::Sprite* lineLight() const { return game->linePliers[2]; }
    // The cell greyed by the last failed tap, −1 for none.
    int failedTouchIndex() const { return game->failedTouchIndex; }
    // Cells of the hint shown (or last found by the click finder).
    const std::vector<int>& hintTiles() const { return game->hintTiles; }

    // ---- the clock and levels ----
    // Bonus tenths on their way to the clock.
    int pendingAddTime() const { return game->pendingAddTime; }
    fw::Sprite* timebarBackground() const { return game->timebarBg; }
    // The three fills of the time bar (0 the first minute … 2 the third).
    fw::Sprite* timeBar(int fill) const { return game->timeBars[fill]; }
    fw::Sprite* currentTimeBar() const { return game->currentTimeBar; }
    // The warning light of the last 15 s.
    fw::Sprite* redLight() const { return game->redLight; }
    // The buy-time button.
    fw::Sprite* addTimeIcon() const { return game->addTimeIcon; }
    fw::LabelBMFont* timeLabel() const { return game->timeLabel; }
    // The score the level gauge starts from, and whether the gauge is running down after a level up.
    long long levelBaseScore() const { return game->levelBaseScore; }
    bool levelBarDown() const { return game->levelBarDown; }
    fw::Sprite* levelWater() const { return game->levelWater; }

    // ---- score and coins ----
    // The score shown, counting up towards the real one.
    long long shownScore() const { return game->shownScore; }
    fw::LabelBMFont* scoreLabel() const { return game->scoreLabel; }
    fw::LabelBMFont* coinsLabel() const { return game->coinsLabel; }

    // ---- hot mode and combos ----
    // The hot gauge, 0 … 100.
    float hotTime() const { return game->hotTime; }
    fw::Sprite* hotBar() const { return game->hotBar; }
    fw::Sprite* hotFlame() const { return game->hotFlame; }
    fw::Sprite* hotLayer() const { return game->hotLayer; }
    fw::Sprite* comboNode() const { return game->comboNode; }
    // The top bar, whose width scales the hot gauge.
    fw::Sprite* barUp() const { return game->barUp; }

    // ---- bars and dialogs ----
    fw::Menu* toolMenu() const { return game->toolMenu; }
    fw::Sprite* coinsBar() const { return game->coinsBar; }
    // Null while the bar is closed.
    fw::Menu* killAllMenu() const { return game->killAllMenu; }
    fw::Menu* pauseMenu() const { return game->pauseMenu; }
    // The open dialog's buttons and its frame (the help card's too), null with none.
    fw::Menu* dialogMenu() const { return game->dialogMenu; }
    fw::Sprite* dialogFrame() const { return game->dialogFrame; }
    ClippingNodeLayer* boardClip() const { return game->boardClip; }

    // ---- achievements and missions ----
    const std::vector<AchievementType>& pendingAchievements() const { return game->pendingAchievements; }
    fw::Sprite* achievementPanel() const { return game->achievementPanel; }
    fw::Sprite* achievementLabel() const { return game->achievementLabel; }
    bool achievementShowing() const { return game->achievementShowing; }
    Task* task() const { return game->task; }
    // The completed mission's tip, null when none is up.
    fw::Sprite* taskTipSprite() const { return game->taskTipSprite; }

    // ---- set-ups ----
    // Selects `cell` as a touch would: the first touched cell, its tile marked, its bubble.
    void select(int cell) const { game->pictures.select(cell); }
    // Puts `tenths` on the clock, as if that much were left.
    void setTimeLeft(int tenths) const { game->timeLeft = tenths; }
    // The shown score and the level gauge's base, without counting up.
    void setShownScore(long long value) const { game->shownScore = value; }
    void setLevelBaseScore(long long value) const { game->levelBaseScore = value; }
    // The hot gauge's value alone, without what setHotTime sets off.
    void setHotTimeOnly(float value) const { game->hotTime = value; }
    // Forgets the hint cells, so a finder's next run shows what it records.
    void forgetHintTiles() const { game->hintTiles.clear(); }
    // Queues `type` for the achievement slide, as a reached threshold does.
    void queueAchievement(AchievementType type) const { game->pendingAchievements.push_back(type); }
    // The next addScore counts up a mission's award: no points of a removal are added.
    void markMissionAward() const { game->taskTipShown = true; }
    // The remote's stick held in `direction` (a remote code) with the virtual touch at `point`
    // (world points); direction −1 lets it go.
    void holdStick(const fw::Vec2& point, int direction) const {
        game->stickPoint = point;
        game->stickDirection = direction;
    }
    void releaseStick() const { game->stickDirection = -1; }
    // The virtual touch of the remote's stick, in world points.
    fw::Vec2 stickPoint() const { return game->stickPoint; }
    // Forgets which achievements this process has reported (as a new process would).
    static void forgetReportedAchievements() { InGame::forgetReportedAchievements(); }

    // ---- the board's geometry (bm space) ----
    // The cell under `point`, −1 outside the board's touch area.
    int cellAtPoint(const fw::Vec2& point) const { return game->cellAtPoint(point); }
    fw::Rect boardRect() const { return game->boardRect(); }
    // The eight cells of the row (direction 1) or column (8) through `cell`, from the low end.
    std::vector<int> lineCells(int cell, int direction) const { return game->lineCells(cell, direction); }

    // ---- which of the scene's timers run ----
    // The shown score is counting up.
    bool scoreCountingUp() const { return game->isScheduled(&InGame::updateScore); }
    // The remote's stick is followed every frame.
    bool stickFollowed() const { return game->isScheduled(&InGame::updateStickMove); }
    // The kill-all bar is due to close by itself.
    bool killAllClosesByItself() const { return game->isScheduled(&InGame::backMenu); }
    // Reached achievements are watched for their slide-in.
    bool achievementsWatched() const { return game->isScheduled(&InGame::checkShowAchievement); }

    // ---- steps the scene takes by itself, taken now ----
    // The shaking of the pending group `id`, and its removal at once.
    void createDie(int id) const { game->createDie(id); }
    void deleteDie(fw::Node* sender, int id) const { game->deleteDie(sender, id); }
    // The new tile for `cell` in a refill (auto-released).
    MyTile* refillTile(int cell, bool moveExisted) const { return game->refillTile(cell, moveExisted); }
    // The dead board's shuffle.
    void shuffle() const { game->shuffle(); }
    // One frame's move of the remote's virtual touch.
    void updateStickMove(float dt) const { game->updateStickMove(dt); }
    // `tenths` on the clock (at most 3:00), and the bonus of `seconds` flying there from `sprite`.
    void addTime(fw::Node* sender, int tenths) const { game->addTime(sender, tenths); }
    void addTimeAction(fw::Node* sprite, int seconds) const { game->addTimeAction(sprite, seconds); }
    // The time bar and the level gauge redrawn from the clock and the shown score.
    void setBarTime() const { game->setBarTime(); }
    void setLevelBar() const { game->setLevelBar(); }
    void levelUp() const { game->levelUp(); }
    // The hot gauge set to `value` with what that sets off (hot mode at 100).
    void setHotTime(float value) const { game->setHotTime(value); }
    // The combo badge for `count` removals in a row.
    void comboAction(int count) const { game->comboAction(count); }
    // The points of a removal flying from `cell`, and the count-up of the shown score.
    void addScoreAnim(int cell) const { game->addScoreAnim(cell); }
    void addScore() const { game->addScore(); }
    // The achievement thresholds checked against the shown score; a reached one stored, and the
    // next waiting one slid in.
    void checkAchievements() const { game->checkAchievements(); }
    void saveUnlockAchievementType(AchievementType type) const { game->saveUnlockAchievementType(type); }
    void checkShowAchievement() const { game->checkShowAchievement(); }
    // The completed mission of `rowTag` announced and paid.
    void taskTip(int rowTag) const { game->taskTip(rowTag); }

private:
    InGame* game;
};

// The inspector of `game`: inspect(game).shownScore().
inline InGameInspector inspect(InGame* game) {
    return InGameInspector(game);
}
