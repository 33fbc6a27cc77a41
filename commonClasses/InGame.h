// The gameplay scene: one timed game of one of the five modes — the board with its 64 tile sprites,
// the move rules and their feedback, removal with falling and refill, the line drag, the clock and
// levels, hot mode and combos, the counting score and achievements, the pause bar with its tools,
// and hints with the dead-board check.
#pragma once

#include <string>
#include <vector>

#include "BoardFinders.h"
#include "CellPictures.h"
#include "FireTVControllerDelegate.h"
#include "MyLayer.h"
#include "core/Geometry.h"
#include "core/RefPtr.h"
#include "ui/MenuItem.h"

namespace fw {
class Action;
class FiniteTimeAction;
class LabelBMFont;
class Menu;
class Node;
class Ref;
class Scene;
class Sprite;
}  // namespace fw

class ClippingNodeLayer;
class DieTiles;
class FireTVController;
class MyTile;
class Score;
class Swap;
class Task;

// Numbers the 50 achievements (ten score thresholds per mode). Defined with its tables in
// AchievementType.h, with `int` as its underlying type.
enum AchievementType : int;

class InGame : public MyLayer, public FireTVControllerDelegate {
public:
    static constexpr int kCellCount = 64;
    // Tag of the selection bubble (and the exchange bubble) on a cell sprite.
    static constexpr int kBubbleTag = CellPictures::kBubbleTag;
    // Tool buttons of toolMenu, by tag.
    static constexpr int kToolKillAll = 1;
    static constexpr int kToolShuffle = 2;
    static constexpr int kToolHint = 4;
    static constexpr int kToolPause = 5;
    // Tags of the line finder's markers on bm.
    static constexpr int kLineHintTagA = 20;
    static constexpr int kLineHintTagB = 21;
    // Most time the clock holds, in tenths of a second (3:00).
    static constexpr int kMaxTimeTenths = 1800;

    // The live gameplay scene, null while none exists (the host's entry points reach it here).
    static InGame* runningOne;

    // A scene holding a new gameplay layer for mode type `mode` (0 click … 4 jumple); auto-released.
    static fw::Scene* scene(int mode);
    // An auto-released layer; initWithSwap builds the screen.
    static InGame* create();
    bool init() override;
    const char* getClassName() const override { return "InGame"; }

    // ---- own virtual slots ----
    virtual Swap* getSwap();
    // Retains `swap` and releases the previous board.
    virtual void setSwap(Swap* swap);
    virtual fw::Sprite* getBm();
    // Retains `bm` and releases the previous board frame.
    virtual void setBm(fw::Sprite* bm);
    // Keypad presses and releases go on to the remote controller, when there is one.
    void onKeyDown(int code) override;
    void onKeyUp(int code) override;
    // Remote-control codes (RemoteKeyCodes.h).
    void executeKeyPadEvent(int code) override;
    // True while the remote's cursor is over the board and the board takes input.
    bool getIsOnTouchableSprite() override;
    // The 64 cells and the buy-time button, while the board can be played.
    void getCursorTargets(std::vector<CursorTarget>& out) override;
    // A desktop's P and H: pause or resume (as Back), and the hint button.
    void pressPauseKey();
    void pressHintKey();

    // ---- what the host, the other screens, the game-over panel and the bot call ----
    // Starts play: music, 60 s on the clock, the play timers, touches and tools on. Also the revive.
    void gameBegin();
    // Confirmed restart: the same mode again through the transition scene.
    void restartGame(fw::Ref* sender);
    // Back to the versus screen through the transition scene.
    void outGame();
    // Pause request from outside (app to the background): pauses a game in play.
    void pauseToShowTask(float dt = 0.0f);
    // pauseToShowTask once, 0.01 s from now.
    void delayPauseGame();
    // Removes the banner advert and rewrites the coin balance.
    void closeAD();
    // The banner advert (the advert code reaches it through runningOne).
    void showAdBanner();
    // The thank-you for a watched advert; the pause bar waits for it.
    void showAdmobThanks();
    // Rewrites the coin balance (after the game-over panel's revive).
    void updateCoinsForUI();
    void onKeyBack() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // ---- touches, and what the bot reads of the board ----
    void onTouchesBegan(const fw::TouchSet& touches) override;
    void onTouchesMoved(const fw::TouchSet& touches) override;
    void onTouchesEnded(const fw::TouchSet& touches) override;
    void onTouchesCancelled(const fw::TouchSet& touches) override;
    // The scene's touches, one point each (the first of the set), in world points.
    void touchBegan(const fw::Vec2& point);
    void touchEnd(const fw::Vec2& point);
    FireTVController* getRemoteController() const { return remoteController; }
    // True when no line is being dragged and every cell sprite is on its cell centre.
    bool checkAllowTouchandMove();
    // True while a group waits, shakes or is being removed, or a tile is falling or moving.
    bool removalsPending() const;
    // The finder of the board's mode; with `show` the move is marked on the board.
    bool findMove(bool show);
    // Centre of `cell`.
    fw::Vec2 cellCentre(int cell) const;
    // Cell pitch (W × 75 / 631), in bm points.
    float cellPitch() const;

    // ---- what the game's other classes read (the bot, the simulation, the host) ----
    // Tenths of a second left on the clock.
    int getTimeLeft() const { return timeLeft; }
    // True once the clock has run out and the game has ended.
    bool isTimeOver() const { return timeOver; }
    // True while the pause bar is up.
    bool isPaused() const { return paused; }
    // True while the ended clock waits for removals under way; no new move is taken meanwhile.
    bool isWaitingForRemovals() const { return waitingForRemovals; }
    // True while the mode's help card is up (it goes with the first touch).
    bool isHelpCardShown() const { return dialogFrame != nullptr; }
    // The move the last successful finder found (BoardFinders.h says what each field holds).
    using HintMove = BoardMove;
    const HintMove& getLastMove() const { return lastMove; }
    // The mission overlay, null before the board is built.
    const Task* getTask() const { return task; }

    InGame();

protected:
    ~InGame() override;

private:
    // ---- set-up and life cycle ----
    // Builds the whole screen for `mode`. False only when the layer could not be built.
    bool initWithSwap(int mode);
    // Drops every sprite frame, then loads the mode's atlas and the gameplay atlases.
    void loadResources();
    // The 64 cell sprites on bm, the tile objects on contentLayer, and the next-kind preview.
    void loadSprite();
    // The mode's help card, up until the first touch or remote key.
    void startAnimation();
    // The count-down (counts one game of the mode in the store); gameBegin follows after ~1.5 s.
    void startAnimation2();
    // Every frame while playing: notices when the board comes to rest or starts moving again.
    void whetherBeginF(float dt = 0.0f);
    // Every 0.1 s while the board rests: the idle flash after 5 s, then every 10 s.
    void updateTime(float dt = 0.0f);
    // Every second: one tile that is not swimming starts to swim.
    void oneSwim(float dt = 0.0f);
    void allStopSwim();
    void playEffect321TimeInGame();
    // Fades the music out over 5 s (ten steps).
    void musicFade();
    void musicFadeOut(float dt = 0.0f);
    // Confirmed quit: keeps the pending new score and level, then outGame().
    void yesQuit(fw::Ref* sender = nullptr);

    // ---- touch input and move rules ----
    // A touch moving, in world points (the drag of line mode, leaving a selected cell).
    void touchMove(const fw::Vec2& point);
    // Every frame with a remote: moves the virtual touch of the direction keys.
    void updateStickMove(float dt);
    // The help card goes on the first touch or remote key; the remote's hand shows again.
    void dismissHelpCard();
    // Selection bubble on `sprite`, then its idle loop (changeDS).
    void animSelect(fw::Node* sender, fw::Sprite* sprite);
    void changeDS(fw::Node* sender, fw::Sprite* bubble);
    // Burst on `sprite` after `delay` seconds; it takes the sprite's bubble away.
    void bubbleBroken(fw::Sprite* sprite, float delay);
    void removeBubble(fw::Node* sender, fw::Sprite* sprite);
    void delSprite(fw::Node* sender, fw::Node* sprite);
    // Greys (or restores) `cell` and its same-colour neighbours.
    void clickFail(int cell, bool grey);
    // The 0.3 s slide of the pictures of two cells whose tiles have changed places; the table
    // follows at once.
    void exchangeTile(int a, int b);
    // The failed-exchange wobble of two neighbours.
    void nexchange(int a, int b);
    // End of a move animation: the tile in `cell` takes its return state.
    void changeStateTrue(fw::Node* sender, int cell);

    // ---- removal, falling and refill ----
    // Starts the shaking of the pending group `id`; it is removed when its shaking time is over.
    void createDie(int id);
    // Removes the pending group `id` now: points, missions, break effects, fall and refill.
    void deleteDie(fw::Node* sender, int id);
    // Sorts `cells` ascending and marks their tiles dying.
    void sortAndDel(std::vector<int>& cells);
    // The fall of the tile now in `cell` from `from` (a cell number, or column + 64 for a new tile);
    // `order` staggers the start within one walk.
    void tileDown(int cell, int from, int order);
    // A tile landed in `cell`; in classic it may start a cascade.
    void autoJudge(fw::Node* sender, int cell);
    // The break effect of `sprite` (removed at once) for `cell`.
    void destroy(fw::Sprite* sprite, int cell);
    // True when the score has reached the next bomb's threshold.
    bool canHaveBomb();
    // Classic, 0.3 s after an accepted exchange: removes every pending group.
    void swapDelete(float dt = 0.0f);
    // The endless shake of the kind in `cell` (auto-released).
    fw::Action* shaking(int cell);
    // The glow under a shaking tile, green → yellow → red over `time` seconds (auto-released).
    fw::Sprite* changeColor(float time);
    // The blast effect of a bomb in `cell`.
    void bombing(int cell);
    // Kill-all: removes every tile of `colour`, when paid.
    void delAllSameColor(int colour, fw::Ref* item);
    // A button of the kill-all bar (tag = colour id, 0 closes the bar).
    void kClick(fw::Ref* item);
    // Pending groups that share a cell with `taker` become part of it (their own removal is called
    // off), so no group is left waiting on a sprite that `taker`'s removal breaks.
    void takeInPendingGroups(DieTiles* taker);

    // ---- line mode ----
    void lineToMove(const fw::Vec2& point);
    void lineToAligning();
    void linePliersAndLight(int cell, bool vertical);
    // Release (`released` true) or the half-second preview (false) of the dragged line.
    void lineToDelete(fw::Node* sender, bool released);
    void updateLineTimeToHint(float dt = 0.0f);
    // End of the slide-back by `k` cells.
    void lineUpdate(fw::Node* sender, int k);
    void deletePliers();

    // ---- clock, levels, hot mode, score display, pause menu and hints ----
    // Adds `tenths` to the clock (at most 3:00).
    void addTime(fw::Node* sender, int tenths);
    // A time bonus of `seconds` flying from `sprite` to the time fish.
    void addTimeAction(fw::Node* sprite, int seconds);
    void setBarTime();
    void updateTimebar(float dt = 0.0f);
    void timePass(fw::Sprite* light);
    void timeWillEnd();
    // The time fish's bite when a bonus lands (the fish sprite itself is the member timeFish).
    void playTimeFish();
    void levelUp();
    void levelUpAddTime(fw::Node* sender, fw::Node* banner);
    void setLevelBar();
    void levelAction();
    void levelBarDownOver();
    void setStringToLLevel(float dt = 0.0f);
    // The end of the game: the time-over effects and the game-over panel (once).
    void timeUp();

    void setHotTime(float value);
    void updateTimehot(float dt = 0.0f);
    void hotAction();
    void loadComboResources();
    void comboAction(int count);
    // An accepted exchange of ripples or classic counts in the combo.
    void comboForMove();
    void comboFailAction(float dt = 0.0f);
    void comboAddBubble();
    void comboBubble(float dt = 0.0f);

    void addScoreAnim(int cell);
    void addScore();
    void updateScore(float dt = 0.0f);
    // One level up when the shown score has passed the level's target; false when it has not.
    bool passLevelTarget();
    void checkAchievements();
    void checkAchievementWithScore(long long value, long long threshold, const char* identifier,
                                   AchievementType type);
    bool checkUnlockAchievement(const char* identifier);
    void saveUnlockAchievementType(AchievementType type);
    void checkShowAchievement(float dt = 0.0f);
    // Forgets which achievements this process has reported (as a new process would).
    static void forgetReportedAchievements();
    fw::Sprite* getAchievementHeadByType(AchievementType type);
    fw::Sprite* getAchievementLabelByType(AchievementType type);
    void achievementSlideIn();
    void achievementSlideOut();
    void achievementSlideEnd();
    // Announces and pays a completed mission (`rowTag` 0: nothing).
    void taskTip(int rowTag);
    // Lights the n-th star of the mission tip `sender`.
    void addStars(fw::Node* sender, int n);

    void bClick(fw::Ref* sender);
    void killAll();
    void backMenu(float dt = 0.0f);
    void backMenuB();
    // Charges `cost` coins; `item` is the pressed button, or null for the buy-time button.
    bool deductCoin(int cost, fw::Node* item);
    void stopClick(fw::Node* item);
    void startClick(fw::Node* sender, fw::Node* item);
    void enableItem(float dt = 0.0f);
    void pause();
    void pauseResume(fw::Ref* sender);
    void pauseHelp(fw::Ref* sender);
    void pauseQuit(fw::Ref* sender);
    void pauseRestart(fw::Ref* sender);
    // The pause bar's yes / no `question` (shown text) on the tip frame, over any dialog open before;
    // no closes it, yes runs `onYes`.
    void openQuestion(const std::string& question, fw::MenuItem::Callback onYes);
    void closeDialog();
    void pauseSound(fw::Ref* sender);
    void restartGameNoBtn(fw::Ref* sender);
    fw::Sprite* helpAction(int mode);
    void pauseAllSchedulerAndActions();
    void resumeAllSchedulerAndActions();
    void shutThanks(fw::Ref* sender);
    void mpauseEnabled(bool flag);

    bool hintClick(bool show);
    bool hintAttach(bool show);
    bool hintSwap(bool show);
    bool hintLine(bool show);
    bool hintJump(bool show);
    void menuHintsTouch(fw::Ref* sender);
    // A hint marker on the cell sprite of `cell`.
    void markHint(int cell);
    // Remembers the pair `a`, `b` found by a finder of `mode` (none when `a` is -1) and, with `show`,
    // marks it; returns whether there was one.
    bool recordPairHint(int mode, int a, int b, bool show);
    // True while a line is held (from touch-down) or slides back.
    bool lineInMotion() const;
    // True while a tile is dying, falling or moving, or a line is in motion.
    bool tilesInMotion() const;
    void checkTile(float dt = 0.0f);
    void shuffle();
    fw::Sprite* tishiF();
    void runFlash();
    void flashAnimation(fw::Sprite* sprite, float delay);

    // ---- steps of the move rules and the line drag ----
    // A bomb in `cell` goes off (the whole blast in click and line, idle tiles elsewhere).
    void detonate(int cell);
    // The 0.5 s jump of a tile sprite to `target`, growing and shrinking on the way (auto-released).
    fw::FiniteTimeAction* jumpTo(const fw::Vec2& target);
    void pairJumple(int f, int cell);
    void pairRipples(int f, int cell);
    // False when the selection moved to `cell` instead of pairing.
    bool pairClassic(int f, int cell);
    // A refused pair: the wobble for neighbours, else both bubbles burst.
    void failedPair(int f, int cell);
    // The new tile for `cell` in a refill (bombs and the click seeding); auto-released.
    MyTile* refillTile(int cell, bool moveExisted);
    // The eight cells of the row (direction 1) or column (8) through `cell`, from the low end.
    std::vector<int> lineCells(int cell, int direction) const;
    // A spare picture of the tile in `cell` for the line's ends and slides (auto-released).
    fw::Sprite* spareOf(int cell);
    // Turns the dragged line's tiles and pictures one cell towards its high or its low end; the cell
    // left at the other end is shown by `slidIn`.
    void rotateLine(bool towardsHigh, fw::Sprite* slidIn);

    // ---- board geometry (bm space) ----
    // The cell under a point in bm space, −1 outside the board's touch area.
    int cellAtPoint(const fw::Vec2& point) const;
    // The board's touch area.
    fw::Rect boardRect() const;
    // The drag cell (W × 75 / 625).
    float dragCell() const;

    // A touch outside the board: the combo and some hot time are lost, a selection is dropped.
    void touchOffBoard();
    // A touch on `cell` (`p` in bm space) in line mode: a bomb goes off, else the line is grabbed.
    void grabLine(int cell, const fw::Vec2& p);
    // A tap on `cell` in click: a group goes, a bomb goes off, or the tile greys as a failed tap.
    void tapCell(int cell, const fw::Vec2& p);
    // A touch on `cell` in ripples, classic and jumple: selects it, or pairs it with the selection.
    void pairCell(int cell, const fw::Vec2& p);
    // The pair rule of each exchange mode, by mode; false when the selection moved to the second
    // cell instead.
    using PairRule = bool (*)(InGame& game, int first, int cell);
    static const PairRule kPairRules[5];
    // Takes the hint markers away when `cell` is one of them; the hint is forgotten in any case.
    void clearHintsOnTouch(int cell);
    // The steps of initWithSwap, in its order (the random draws of the set-up keep their order).
    void startNewGame(int mode);
    void buildBars(int mode);
    void buildLevelGauge();
    void buildToolMenu();
    void buildTimeBar();
    void buildHotGauge();
    void showTimeBar();
    void buildLabels();
    void buildBoardAndMissions(int mode);

    // Tests and benchmarks look in (and set up a few states) through InGameInspector.h.
    friend class InGameInspector;

    // Members, in the order the scene keeps them. Nodes are owned by the node tree unless held in a
    // RefPtr (those are retained and released by the destructor).
    FireTVController* remoteController = nullptr;
    fw::Menu* dialogMenu = nullptr;
    std::vector<AchievementType> pendingAchievements;
    std::string achievementTexture;
    bool achievementShowing = false;
    fw::Sprite* achievementPanel = nullptr;
    fw::Sprite* achievementLabel = nullptr;
    bool firstEntry = true;
    fw::Sprite* barUp = nullptr;
    ClippingNodeLayer* boardClip = nullptr;
    fw::Sprite* barDown = nullptr;
    // The picture of each cell, and the only writer of that table. It keeps each sprite alive: a
    // sprite that leaves the board (broken, slid off the line) stays valid until its cell is given
    // another one.
    CellPictures pictures;
    Score* score = nullptr;
    fw::LabelBMFont* scoreLabel = nullptr;
    fw::LabelBMFont* levelLabel = nullptr;
    fw::LabelBMFont* coinsLabel = nullptr;
    bool levelLabelShowsLevel = true;
    long long shownScore = 0;
    long long scoreStep = 1;
    fw::RefPtr<fw::Sprite> hotBar;
    fw::Sprite* hotFlame = nullptr;
    fw::Sprite* hotLayer = nullptr;
    float hotTime = 0.0f;
    fw::RefPtr<fw::Sprite> redLight;
    fw::Sprite* timebarBg = nullptr;
    fw::Sprite* addTimeIcon = nullptr;
    fw::RefPtr<fw::Sprite> timeBars[3];
    fw::Sprite* currentTimeBar = nullptr;
    fw::Sprite* previousTimeBar = nullptr;
    int timeLeft = 0;
    int timeWarning = 150;
    fw::RefPtr<fw::Sprite> timeBarLight;
    fw::Sprite* timeFish = nullptr;
    fw::LabelBMFont* timeLabel = nullptr;
    int pendingAddTime = 0;
    int failedTouchIndex = -1;
    // Cells of the hint shown (or last found by the click finder).
    std::vector<int> hintTiles;
    float flashCounter = 0.0f;
    bool flashSoon = true;
    bool timeOver = false;
    fw::Sprite* levelWater = nullptr;
    fw::Sprite* levelWaterTop = nullptr;
    long long levelBaseScore = 0;
    bool levelBarDown = false;
    fw::Menu* toolMenu = nullptr;
    fw::Sprite* coinsBar = nullptr;
    fw::Menu* killAllMenu = nullptr;
    fw::Menu* pauseMenu = nullptr;
    fw::Vec2 touchStart;
    fw::Vec2 lineTouchPoint;
    int lineIndex = -1;
    // 0 none yet, 1 a row, 8 a column.
    int lineDirection = 0;
    // [0] spare at the low end, [1..8] the line's cell sprites from the low end, [9] spare at the
    // high end; empty when no line is dragged.
    std::vector<fw::RefPtr<fw::Sprite>> lineTiles;
    // Retained (released by the destructor).
    Task* task = nullptr;
    bool paused = false;
    fw::Sprite* taskTipSprite = nullptr;
    bool taskTipShown = false;
    // Line mode only: [0] and [1] the pincers (on contentLayer), [2] the light bar (on bm).
    fw::Sprite* linePliers[3] = {};
    bool lineDragging = false;
    fw::RefPtr<fw::Sprite> comboNode;
    fw::Sprite* dialogFrame = nullptr;
    int bottomOffset = 0;
    fw::Sprite* nextTileSprite = nullptr;
    bool boardSettled = false;
    int removalState = 0;
    int removalIndex = -1;
    int stickDirection = -1;
    bool cursorTouch = false;  // the touch being handled comes from the cursor's select
    // The remote's virtual touch: where it is, and its speed in points per second.
    float stickSpeedX = 0.0f;
    float stickSpeedY = 0.0f;
    fw::Vec2 stickPoint;
    fw::RefPtr<Swap> swap;
    fw::RefPtr<fw::Sprite> bm;

    // Scene state beyond the member table.
    // Whether the touch being followed began on the buy-time button.
    bool buyTimeTouch = false;
    // The clock has run out and waits for removals under way before the game ends; new moves are
    // held off meanwhile. Counted in clock ticks.
    bool waitingForRemovals = false;
    int removalWaitTicks = 0;
    // The move the last successful finder found.
    HintMove lastMove;
};
