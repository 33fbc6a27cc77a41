#include "InGame.h"

#include "AchievementType.h"
#include "AdBanner.h"
#include "Board.h"
#include "BoardFinders.h"
#include "ClippingNodeLayer.h"
#include "DefinePictureName.h"
#include "DieTiles.h"
#include "ExchangeFail.h"
#include "FireTVController.h"
#include "FireTVMenuController.h"
#include "ReducedMotion.h"
#include "GameCenterHelper.h"
#include "GameOver.h"
#include "Helper.h"
#include "InterstitialScreen.h"
#include "LocalLists.h"
#include "MyTile.h"
#include "Players.h"
#include "RemoteKeyCodes.h"
#include "QRNLocalizedString.h"
#include "Resources.h"
#include "Score.h"
#include "SoundManager.h"
#include "Swap.h"
#include "Task.h"
#include "VisibleRect.h"
#include "WinSizeD.h"

#include "actions/Actions.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "core/TransitionFade.h"
#include "input/Touch.h"
#include "sprites/Animation.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteBatchNode.h"
#include "sprites/SpriteFrame.h"
#include "sprites/SpriteFrameCache.h"
#include "sprites/TextureCache.h"
#include "store/UserDefault.h"
#include "text/LabelBMFont.h"
#include "text/LabelTTF.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

InGame* InGame::runningOne = nullptr;

namespace {

[[maybe_unused]] std::string format(const char* pattern, const std::string& text) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, text.c_str());
    return buffer;
}

std::string format(const char* pattern, int number) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, number);
    return buffer;
}

[[maybe_unused]] std::string format(const char* pattern, const std::string& text, int number) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, text.c_str(), number);
    return buffer;
}

// The picture of a tile kind on a cell sprite.
std::string blockFrame(const std::string& kind) { return "blocks_" + kind + ".png"; }

// An animation of the numbered frames `pattern` first…last, `delay` seconds each, optionally with a
// blank frame before and/or after.
fw::Animation* numberedAnimation(const char* pattern, int first, int last, float delay, bool blankFirst = false,
                                 bool blankLast = false) {
    fw::Animation* animation = fw::Animation::create();
    if (blankFirst) animation->addBlankFrame();
    for (int i = first; i <= last; ++i) animation->addSpriteFrameWithName(format(pattern, i));
    if (blankLast) animation->addBlankFrame();
    animation->setDelayPerUnit(delay);
    return animation;
}

float distance(const fw::Vec2& a, const fw::Vec2& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

fw::Vec2 centreOf(const fw::Node* node) {
    const fw::Size& size = node->getContentSize();
    return fw::Vec2(size.width / 2.0f, size.height / 2.0f);
}

bool contains(const std::vector<int>& cells, int cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// Stored per-mode game counters, by mode type.
const char* const kCountKeys[5] = {"countClick", "countRipples", "countClassic", "countLine", "countJumple"};
const char* const kModeWords[5] = {"click", "ripples", "classic", "line", "jumple"};
// Break effect of each mode: the frame word and the frame count.
const char* const kEffectNames[5] = {"click", "attach", "swap", "line", "jump"};
const int kEffectFrames[5] = {22, 23, 24, 21, 26};

int clampMode(int mode) { return mode < 0 || mode > 4 ? 0 : mode; }

// Price of each tool, in coins.
constexpr int kKillAllCost = 150;
constexpr int kShuffleCost = 150;
constexpr int kHintCost = 100;
constexpr int kBuyTimeCost = 300;

// Stops a timer of the scene when it runs (stopping one that does not run is not worth a log line
// here: the frame check does it every frame the board moves).
void cancelTimer(InGame* game, void (InGame::*method)(float)) {
    if (game->isScheduled(method)) game->unschedule(method);
}

}  // namespace

// ---- set-up and life cycle ----

InGame::InGame() = default;

InGame::~InGame() {
    if (runningOne == this) runningOne = nullptr;
    hintTiles.clear();
    lineTiles.clear();
    if (task) task->release();
    task = nullptr;
    fw::TextureCache::getInstance()->removeAllTextures();
}

fw::Scene* InGame::scene(int mode) {
    fw::Scene* scene = fw::Scene::create();
    InGame* layer = InGame::create();
    if (!scene || !layer) return scene;
    layer->initWithSwap(mode);
    scene->addChild(layer);
    return scene;
}

InGame* InGame::create() { return fw::createAutoreleased<InGame>(); }

bool InGame::init() {
    if (!MyLayer::init()) return false;
    firstEntry = true;
    remoteController = nullptr;
    stickDirection = -1;
    achievementShowing = false;
    achievementPanel = nullptr;
    achievementLabel = nullptr;
    return true;
}

Swap* InGame::getSwap() { return swap.get(); }
void InGame::setSwap(Swap* newSwap) { swap = newSwap; }
fw::Sprite* InGame::getBm() { return bm.get(); }
void InGame::setBm(fw::Sprite* newBm) { bm = newBm; }

// The remote cursor (on a TV box) learns or forgets a menu's buttons; without one nothing happens.
static void registerWithCursor(FireTVController* remote, fw::Menu* menu) {
    if (remote && menu) remote->getMenuController()->addMenuItems(menu);
}
static void unregisterFromCursor(FireTVController* remote, fw::Menu* menu) {
    if (remote && menu) remote->getMenuController()->removeMenuItems(menu);
}

void InGame::onKeyDown(int code) {
    if (remoteController) remoteController->addKeypadEvent(code);
}

void InGame::onKeyUp(int code) {
    if (remoteController) remoteController->addKeypadEvent(code);
}

bool InGame::initWithSwap(int mode) {
    mode = clampMode(mode);
    startNewGame(mode);
    buildBars(mode);
    buildLevelGauge();
    buildToolMenu();
    buildTimeBar();
    buildHotGauge();
    showTimeBar();
    buildLabels();
    buildBoardAndMissions(mode);
    setTouchEnabled(true);
    runningOne = this;
    return true;
}

// A new board and score for `mode`, the mode's art loaded and the play state reset.
void InGame::startNewGame(int mode) {
    bottomOffset = 0;
    Swap* board = Swap::create();
    board->initWithSwap(mode);
    setSwap(board);
    SoundManager::sharedInstance()->stopPlayMusic();
    loadResources();

    dialogFrame = nullptr;
    pauseMenu = nullptr;
    timeOver = false;
    lineTiles.clear();
    flashCounter = 0.0f;
    flashSoon = true;
    boardSettled = false;
    hintTiles.clear();
    failedTouchIndex = -1;

    score = Score::sharedScore();
    score->initScores();
    shownScore = score->getScores();
    scoreStep = 1;
    score->setModeType(mode);
    timeLeft = 0;
    timeWarning = 150;
}

// The background, the top bar with the mode's icon, the board frame and the bottom bar with the time bar, placed from the bottom up.
void InGame::buildBars(int mode) {
    const fw::Size win = fw::Director::getInstance().getWinSize();
    const float W = win.width, H = win.height;
    fw::Sprite* background = fw::Sprite::createWithSpriteFrameName("splash_bg.png");
    background->setPosition(fw::Vec2(W / 2.0f, H / 2.0f));
    background->setScale(Resources::maxScaleFactor);
    setBg(background);
    addChild(background, -1);

    barUp = fw::Sprite::createWithSpriteFrameName("bar_up.png");
    setBm(fw::Sprite::createWithSpriteFrameName("bar_mid.png"));
    boardClip = ClippingNodeLayer::createWithSize(bm->getContentSize());
    boardClip->setClipperContent(bm.get());
    barDown = fw::Sprite::createWithSpriteFrameName("bar_down.png");
    timebarBg = fw::Sprite::createWithSpriteFrameName("timebar_bg.png");
    addTimeIcon = fw::Sprite::createWithSpriteFrameName("add_time.png");
    timeFish = fw::Sprite::createWithSpriteFrameName("time_fish1.png");
    timeLabel = fw::LabelBMFont::create(format("%d", timeLeft), DefinePictureName::sQRNfont5White);
    showAdBanner();

    const fw::Size bmSize = bm->getContentSize();
    const fw::Size upSize = barUp->getContentSize();
    const fw::Size downSize = barDown->getContentSize();
    const fw::Size timebarSize = timebarBg->getContentSize();
    barDown->setPosition(fw::Vec2(W / 2.0f, downSize.height / 2.0f + static_cast<float>(bottomOffset)));
    timebarBg->setPosition(
        fw::Vec2(W / 2.0f, barDown->getPositionY() + downSize.height / 2.0f + timebarSize.height / 2.0f - 4.0f));
    addTimeIcon->setPosition(fw::Vec2(timebarBg->getPositionX() + bmSize.width / 2.0f -
                                          addTimeIcon->getContentSize().width / 2.0f,
                                      timebarBg->getPositionY()));
    timeLabel->setPosition(
        fw::Vec2(timebarBg->getPositionX(), timebarBg->getPositionY() - upSize.height * 4.0f / 97.0f));
    timeFish->setPosition(fw::Vec2(W / 2.0f - downSize.width / 2.0f + timeFish->getContentSize().width / 2.0f,
                                   timebarBg->getPositionY()));
    boardClip->setPosition(
        fw::Vec2(W / 2.0f, timebarBg->getPositionY() + timebarSize.height / 2.0f + bmSize.height / 2.0f - 4.0f));
    barUp->setPosition(
        fw::Vec2(W / 2.0f, boardClip->getPositionY() + bmSize.height / 2.0f + upSize.height * 45.0f / 97.0f));
    contentLayer->addChild(barDown);
    contentLayer->addChild(boardClip);

    static const char* const modeIcons[5] = {"mode_click.png", "mode_ripples.png", "mode_classic.png",
                                             "mode_line.png", "mode_jumple.png"};
    fw::Sprite* modeIcon = fw::Sprite::createWithSpriteFrameName(modeIcons[mode]);
    modeIcon->setPosition(fw::Vec2(upSize.width * 103.0f / 627.0f, upSize.height * 78.0f / 97.0f));
    barUp->addChild(modeIcon);
    contentLayer->addChild(barUp);
}

// The level gauge in the top bar: the water that rises towards the next level.
void InGame::buildLevelGauge() {
    const fw::Size upSize = barUp->getContentSize();
    levelWater = fw::Sprite::create(DefinePictureName::sQRNbarWaterGray);
    levelWater->setAnchorPoint(fw::Vec2(0.0f, 0.0f));
    levelWater->setScaleY(0.0f);
    levelWater->setOpacity(90);
    levelWater->setColor(fw::Color3B(static_cast<uint8_t>(fw::random32() % 255),
                                     static_cast<uint8_t>(fw::random32() % 255),
                                     static_cast<uint8_t>(fw::random32() % 255)));
    levelWater->setPosition(fw::Vec2(upSize.width * 538.0f / 627.0f, upSize.height * 19.0f / 97.0f));
    barUp->addChild(levelWater, 1);
    levelBaseScore = 0;
    levelWaterTop = fw::Sprite::createWithSpriteFrameName("water1.png");
    levelWaterTop->setPosition(fw::Vec2(upSize.width * 578.0f / 627.0f, upSize.height * 19.0f / 97.0f));
    barUp->addChild(levelWaterTop, 1);
    levelAction();
    fw::Sprite* waterMask = fw::Sprite::createWithSpriteFrameName("water_mask.png");
    waterMask->setPosition(
        fw::Vec2(upSize.width - waterMask->getContentSize().width / 2.0f, upSize.height / 2.0f));
    barUp->addChild(waterMask, 2, 12);
}

// The coin balance and the four tool buttons in the bottom bar (off until play starts).
void InGame::buildToolMenu() {
    const float H = fw::Director::getInstance().getWinSize().height;
    const fw::Size downSize = barDown->getContentSize();
    coinsBar = fw::Sprite::createWithSpriteFrameName("coins_bar.png");
    coinsBar->setPosition(centreOf(barDown));
    barDown->addChild(coinsBar);

    auto toolButton = [this](const char* normal, const char* pressed, int tag) {
        fw::MenuItemSprite* item = fw::MenuItemSprite::create(fw::Sprite::createWithSpriteFrameName(normal),
                                                              fw::Sprite::createWithSpriteFrameName(pressed),
                                                              fw::menuCallback(this, &InGame::bClick));
        item->setTag(tag);
        return item;
    };
    fw::MenuItemSprite* killButton = toolButton("button_killall.png", "button_killall_press.png", kToolKillAll);
    fw::MenuItemSprite* shuffleButton = toolButton("button_shuffle.png", "button_shuffle_press.png", kToolShuffle);
    fw::MenuItemSprite* hintButton = toolButton("button_hint.png", "button_hint_press.png", kToolHint);
    fw::MenuItemSprite* pauseButton = toolButton("btn_pause.png", "btn_pause_press.png", kToolPause);
    killButton->setPosition(fw::Vec2(killButton->getContentSize().width / 2.0f - downSize.width / 2.0f + 10.0f,
                                     barDown->getPositionY() - H / 2.0f - 2.0f));
    shuffleButton->setPosition(
        fw::Vec2(killButton->getPositionX() + shuffleButton->getContentSize().width, killButton->getPositionY()));
    hintButton->setPosition(fw::Vec2(-shuffleButton->getPositionX(), killButton->getPositionY()));
    pauseButton->setPosition(fw::Vec2(-killButton->getPositionX(), killButton->getPositionY()));
    toolMenu = fw::Menu::create(killButton, shuffleButton, hintButton, pauseButton);
    contentLayer->addChild(toolMenu, 1);
    toolMenu->setEnabled(false);
}

// The three time-bar fills and the light at their end, set to the clock.
void InGame::buildTimeBar() {
    const fw::Size timebarSize = timebarBg->getContentSize();
    timeBars[0] = fw::Sprite::create(DefinePictureName::sQRNbarTime);
    timeBars[1] = fw::Sprite::create(DefinePictureName::sQRNbarTimeYellow);
    timeBars[2] = fw::Sprite::create(DefinePictureName::sQRNbarTimeGreen);
    const fw::Size fillSize = timeBars[0]->getContentSize();
    for (auto& fill : timeBars) {
        fill->setAnchorPoint(fw::Vec2(0.0f, 0.0f));
        fill->setPosition(fw::Vec2(timebarBg->getPositionX() - fillSize.width / 2.0f,
                                   timebarBg->getPositionY() - fillSize.height / 2.0f));
    }
    currentTimeBar = previousTimeBar = timeBars[0].get();
    timeBarLight = fw::Sprite::create();
    timeBarLight->setPosition(
        fw::Vec2(timebarBg->getPositionX() + timebarSize.width / 2.0f, timebarBg->getPositionY() - 1.0f));
    setBarTime();
}

// The hot gauge in the top bar, shown empty.
void InGame::buildHotGauge() {
    const fw::Size upSize = barUp->getContentSize();
    fw::Sprite* hotFrame = fw::Sprite::createWithSpriteFrameName("hotmode_bar_frame.png");
    hotFrame->setPosition(fw::Vec2(upSize.width * 306.0f / 627.0f, upSize.height * 38.0f / 97.0f));
    barUp->addChild(hotFrame);
    hotBar = fw::Sprite::create(DefinePictureName::sQRNbarHotMode);
    hotBar->setAnchorPoint(fw::Vec2(0.0f, 0.0f));
    hotBar->setPosition(fw::Vec2(upSize.width * 246.0f / 627.0f, upSize.height * 18.0f / 97.0f));
    barUp->addChild(hotBar.get());
    fw::Sprite* hotGlass = fw::Sprite::createWithSpriteFrameName("bar_up_hot.png");
    hotGlass->setPosition(hotFrame->getPosition());
    barUp->addChild(hotGlass);
    hotLayer = fw::Sprite::create();
    bm->addChild(hotLayer, 3);
    hotTime = 0.0f;
    // The gauge image is drawn at its full length until it is first set: show it empty now (in
    // jumple an idle gauge is never redrawn until something changes it).
    setHotTime(hotTime);

    redLight = fw::Sprite::create();
    redLight->setPosition(timebarBg->getPosition());
}

// The time bar and its icons on the content layer, over the bottom bar.
void InGame::showTimeBar() {
    contentLayer->addChild(timebarBg);
    for (auto& fill : timeBars) contentLayer->addChild(fill.get());
    contentLayer->addChild(timeBarLight.get(), 1);
    contentLayer->addChild(addTimeIcon, 2);
    contentLayer->addChild(timeFish, 2);
    // Over the bar's light: the sparkle runs along the bar and would hide the digits it passes.
    contentLayer->addChild(timeLabel, 2);
}

// The score, level and coin labels.
void InGame::buildLabels() {
    const fw::Size upSize = barUp->getContentSize();
    scoreLabel = fw::LabelBMFont::create(format("%lld", 0), DefinePictureName::sQRNfontScore);
    {
        char text[32];
        std::snprintf(text, sizeof text, "%lld", shownScore);
        scoreLabel->setString(text);
    }
    scoreLabel->setPosition(fw::Vec2(upSize.width * 146.0f / 627.0f, upSize.height * 30.0f / 97.0f));
    barUp->addChild(scoreLabel);
    {
        char text[128];
        std::snprintf(text, sizeof text, "%s %d-%d", QRNLocalizedString::getStringByKey("INGAME_LEVEL").c_str(),
                      score->getLevel(), score->getLevel() + 1);
        levelLabel = fw::LabelBMFont::create(text, DefinePictureName::sQRNfontScore);
    }
    levelLabel->setPosition(fw::Vec2(upSize.width * 461.0f / 627.0f, upSize.height * 30.0f / 97.0f));
    // The slot between the hot gauge and the level bubble holds about 150 of the bar's 627 units;
    // a longer text is drawn smaller rather than under the bubble.
    const float levelSlot = upSize.width * 150.0f / 627.0f;
    const float levelWidth = levelLabel->getContentSize().width;
    if (levelWidth > levelSlot) levelLabel->setScale(levelSlot / levelWidth);
    barUp->addChild(levelLabel);
    levelLabelShowsLevel = true;
    coinsLabel = fw::LabelBMFont::create(format("%d", score->getCoin()), DefinePictureName::sQRNfontScore);
    coinsLabel->setPosition(fw::Vec2(coinsBar->getContentSize().width / 2.0f + upSize.width * 11.0f / 627.0f,
                                     coinsBar->getContentSize().height / 2.0f - upSize.height * 5.0f / 97.0f));
    coinsBar->addChild(coinsLabel);
}

// The line pincers, the 64 cell sprites, the hidden mission overlay and the combo counter.
void InGame::buildBoardAndMissions(int mode) {
    const fw::Size bmSize = bm->getContentSize();
    if (mode == Swap::MODE_LINE) {
        for (auto& plier : linePliers) plier = fw::Sprite::create();
        contentLayer->addChild(linePliers[0], 10);
        contentLayer->addChild(linePliers[1], 10);
        bm->addChild(linePliers[2]);
    }

    loadSprite();

    task = Task::create();
    task->retain();
    task->initWith(mode);
    task->setE4Groups(0);
    task->setE5Groups(0);
    task->setE6Groups(0);
    task->setEAmount(score->getTeliminated());
    task->setCLength(score->getHcombo());
    task->setPosition(boardClip->getPosition());
    contentLayer->addChild(task, 11);
    task->setVisible(false);

    paused = false;
    taskTipShown = false;

    comboNode = fw::Sprite::create();
    comboNode->setPosition(fw::Vec2(boardClip->getPositionX() + bmSize.width / 2.0f,
                                    boardClip->getPositionY() + bmSize.height / 2.0f -
                                        bmSize.width * 75.0f / 625.0f - 5.0f));
    contentLayer->addChild(comboNode.get(), 3);
    comboNode->setScale(0.0f);
    loadComboResources();
}

void InGame::loadResources() {
    fw::SpriteFrameCache* frames = fw::SpriteFrameCache::getInstance();
    frames->removeSpriteFrames();
    const std::string* modeAtlas[5] = {&DefinePictureName::sQRNclick, &DefinePictureName::sQRNripples,
                                       &DefinePictureName::sQRNclassic, &DefinePictureName::sQRNline,
                                       &DefinePictureName::sQRNjumple};
    frames->addSpriteFramesWithFile(*modeAtlas[clampMode(swap->getIsSwap())]);
    for (const std::string* atlas :
         {&DefinePictureName::sQRNswapBubble, &DefinePictureName::sQRNfish, &DefinePictureName::sQRNinGame,
          &DefinePictureName::sQRNstuff, &DefinePictureName::sQRNtime, &DefinePictureName::sQRNtask,
          &DefinePictureName::sQRNtaskTip, &DefinePictureName::sQRNpauseMenu}) {
        frames->addSpriteFramesWithFile(*atlas);
    }
    switch (WinSizeD::sharedWD()->getDType()) {
        case WinSizeD::kTall1024: frames->addSpriteFramesWithFile("splash_bg-ipad.plist"); break;
        case WinSizeD::kTall568: frames->addSpriteFramesWithFile("splash_bg-iphone5.plist"); break;
        default: frames->addSpriteFramesWithFile(DefinePictureName::sQRNsplashBg); break;
    }
}

void InGame::loadSprite() {
    for (int i = 0; i < kCellCount; ++i) {
        MyTile* tile = swap->getTile(i);
        fw::Sprite* sprite = fw::Sprite::createWithSpriteFrameName(blockFrame(tile->getName()));
        sprite->setPosition(cellCentre(i));
        bm->addChild(sprite);
        tileSprites[i] = sprite;
        contentLayer->addChild(tile);
    }
    const fw::Size upSize = barUp->getContentSize();
    nextTileSprite = fw::Sprite::createWithSpriteFrameName(blockFrame(MyTile::getNextToShow()));
    nextTileSprite->setScale(0.6f);
    nextTileSprite->setPosition(fw::Vec2(upSize.width * 578.0f / 627.0f, upSize.height * 47.0f / 97.0f));
    barUp->addChild(nextTileSprite);
}

void InGame::onEnterTransitionDidFinish() {
    MyLayer::onEnterTransitionDidFinish();
    if (!isScheduled(&InGame::checkShowAchievement)) schedule(&InGame::checkShowAchievement, 2.0f);
    setKeypadEnabled(true);
    if (FireTVController::isWanted() && !remoteController && getParent()) {
        remoteController = FireTVController::create();
        getParent()->addChild(remoteController, 1000);
        remoteController->setPosition(VisibleRect::center() + fw::Vec2(15.0f, 15.0f));
        remoteController->getMenuController()->addMenuItems(toolMenu);
        remoteController->setControllerDelegate(this);
        schedule(&InGame::updateStickMove, 0.0f);
    }
    if (!firstEntry) {
        if (paused) pauseAllSchedulerAndActions();
        return;
    }
    firstEntry = false;
    if (!score->getToShowHelpIngame()) {
        startAnimation2();
    } else {
        // The help card waits for a touch or any remote key; the hand is not needed meanwhile.
        if (remoteController) remoteController->getMenuController()->setVisible(false);
        startAnimation();
    }
}

void InGame::onExit() {
    if (remoteController) {
        remoteController->setControllerDelegate(nullptr);
        remoteController->removeFromParent(true);
        remoteController = nullptr;
    }
    MyLayer::onExit();
}

void InGame::dismissHelpCard() {
    if (remoteController) remoteController->getMenuController()->setVisible(true);
    score->setToShowHelpIngame(false);
    if (dialogFrame) {
        dialogFrame->removeFromParent(true);
        dialogFrame = nullptr;
    }
    startAnimation2();
}

void InGame::startAnimation() {
    fw::Size win = fw::Director::getInstance().getWinSize();
    dialogFrame = fw::Sprite::createWithSpriteFrameName("help_frame.png");
    dialogFrame->setPosition(fw::Vec2(win.width / 2.0f, win.height / 2.0f));
    contentLayer->addChild(dialogFrame, 4);
    if (fw::Sprite* help = helpAction(swap->getIsSwap())) {
        help->setPosition(centreOf(dialogFrame));
        dialogFrame->addChild(help);
    }
}

void InGame::startAnimation2() {
    const int mode = clampMode(swap->getIsSwap());
    fw::UserDefault* store = fw::UserDefault::getInstance();
    store->setIntegerForKey(kCountKeys[mode], store->getIntegerForKey(kCountKeys[mode], 0) + 1);
    store->flush();

    setTouchEnabled(false);
    fw::Size win = fw::Director::getInstance().getWinSize();
    const fw::Vec2 at(win.width / 2.0f, win.height * 2.0f / 3.0f);
    fw::Sprite* digits[4] = {
        fw::Sprite::createWithSpriteFrameName("start1.png"), fw::Sprite::createWithSpriteFrameName("start2.png"),
        fw::Sprite::createWithSpriteFrameName("start3.png"), fw::Sprite::createWithSpriteFrameName("start.png")};
    for (fw::Sprite* digit : digits) {
        digit->setPosition(at);
        digit->setScale(0.3f);
        digit->setOpacity(0);
        contentLayer->addChild(digit);
    }
    digits[3]->setRotation(180.0f);

    digits[0]->runAction(fw::Sequence::create(
        fw::Spawn::create(fw::CallFunc::create([this] { playEffect321TimeInGame(); }), fw::FadeIn::create(0.2f),
                          fw::ScaleTo::create(0.3f, 1.0f)),
        fw::ScaleTo::create(0.1f, 0.8f), fw::RemoveSelf::create()));
    digits[1]->runAction(fw::Sequence::create(fw::DelayTime::create(0.4f),
                                              fw::Spawn::create(fw::FadeIn::create(0.2f), fw::ScaleTo::create(0.3f, 1.0f)),
                                              fw::ScaleTo::create(0.1f, 0.8f), fw::RemoveSelf::create()));
    digits[2]->runAction(fw::Sequence::create(fw::DelayTime::create(0.8f),
                                              fw::Spawn::create(fw::FadeIn::create(0.2f), fw::ScaleTo::create(0.3f, 1.0f)),
                                              fw::ScaleTo::create(0.1f, 0.8f), fw::RemoveSelf::create()));
    digits[3]->runAction(fw::Sequence::create(
        fw::DelayTime::create(1.2f),
        fw::Spawn::create(fw::FadeIn::create(0.2f), fw::ScaleTo::create(0.3f, 1.0f), fw::RotateTo::create(0.3f, 0.0f)),
        fw::ScaleTo::create(0.1f, 0.8f), fw::DelayTime::create(0.2f), fw::FadeOut::create(0.3f),
        fw::RemoveSelf::create()));

    static const char* const titles[5] = {"title_click.png", "title_ripples.png", "title_classic.png",
                                          "title_line.png", "title_jumple.png"};
    fw::Sprite* title = fw::Sprite::createWithSpriteFrameName(titles[mode]);
    title->setPosition(fw::Vec2(at.x, at.y + digits[3]->getContentSize().height));
    title->setOpacity(0);
    contentLayer->addChild(title);
    // The game begins as the title goes; the call comes before the removal so that it still runs.
    title->runAction(fw::Sequence::create(fw::FadeIn::create(0.2f), fw::DelayTime::create(1.0f),
                                          fw::FadeOut::create(0.3f), fw::CallFunc::create([this] { gameBegin(); }),
                                          fw::RemoveSelf::create()));
}

void InGame::gameBegin() {
    // A revive within the 5 s of the time-up fade: the fade stops, or the game plays on quieter.
    cancelTimer(this, &InGame::musicFadeOut);
    SoundManager::sharedInstance()->playIngameMusic();
    timeOver = false;
    timeLabel->setVisible(true);
    timeBarLight->setVisible(true);
    redLight->setVisible(true);
    timeLeft = 0;
    addTime(nullptr, swap->getIsSwap() == Swap::MODE_RIPPLES && Helper::getIsAndroidTV() ? 1800 : 600);

    schedule(&InGame::whetherBeginF, 0.0f);
    schedule(&InGame::updateTimebar, 0.1f);
    schedule(&InGame::updateTimehot, 0.1f);
    schedule(&InGame::oneSwim, 1.0f);
    schedule(&InGame::setStringToLLevel, static_cast<float>(3 + fw::random32() % 3));

    setTouchEnabled(true);
    toolMenu->setEnabled(true);
    // A revived game on a TV box gets its line stick back: the time-up stopped it.
    if (remoteController && !isScheduled(&InGame::updateStickMove)) schedule(&InGame::updateStickMove, 0.0f);
    // The time-up also stopped the banner queue, which only the entry starts: a revived game needs it
    // again, or achievements earned after the revive would never be shown.
    if (!isScheduled(&InGame::checkShowAchievement)) schedule(&InGame::checkShowAchievement, 2.0f);
}

void InGame::whetherBeginF(float) {
    for (int i = 0; i < kCellCount; ++i) {
        if (distance(tileSprites[i]->getPosition(), cellCentre(i)) > 1.0f) {
            cancelTimer(this, &InGame::updateTime);
            cancelTimer(this, &InGame::checkTile);
            boardSettled = false;
            return;
        }
    }
    if (boardSettled) return;
    boardSettled = true;
    schedule(&InGame::updateTime, 0.1f);
    scheduleOnce(&InGame::checkTile, 1.0f);
}

void InGame::updateTime(float) {
    flashCounter += 1.0f;
    if (flashCounter < 50.0f) return;
    if (flashSoon) {
        runFlash();
        flashSoon = false;
        flashCounter = 0.0f;
    } else if (flashCounter >= 100.0f) {
        runFlash();
        flashCounter = 0.0f;
    }
}

void InGame::oneSwim(float) {
    std::vector<int> resting;
    for (int i = 0; i < kCellCount; ++i) {
        MyTile* tile = swap->getTile(i);
        // Only an idle tile swims: a shaking, falling or moving one shows its own frames.
        if (tile->getState() != MyTile::STATE_IDLE) continue;
        if (tile->getSwimTime() == MyTile::INVALID_SWIM_TIME || !tile->getSwimAction()) resting.push_back(i);
    }
    if (resting.empty()) return;
    int cell = resting[fw::random32() % resting.size()];
    MyTile* tile = swap->getTile(cell);
    const float swimTime = static_cast<float>(4 + fw::random32() % 5);
    // Reduced motion: nobody swims, but the draws are made, so a seed plays the same board.
    if (ReducedMotion::isOn()) return;
    tile->setSwimTime(swimTime);
    tile->setSprite(tileSprites[cell]);
    tile->scheduleSwimming();
}

void InGame::allStopSwim() {
    for (int i = 0; i < kCellCount; ++i) {
        if (MyTile* tile = swap->getTile(i)) tile->stopSwimAction();
    }
}

void InGame::playEffect321TimeInGame() { SoundManager::sharedInstance()->playEffect321Time(); }

void InGame::musicFade() { schedule(&InGame::musicFadeOut, 0.5f, 9); }

void InGame::musicFadeOut(float) { SoundManager::sharedInstance()->volumeFade(); }

void InGame::restartGame(fw::Ref*) {
    closeAD();
    unscheduleAllSelectors();
    allStopSwim();
    SoundManager::sharedInstance()->playEffectBTNOther();
    // The next screen is set up first; removing this layer comes last, since it may be the last
    // reference to it (the running callback keeps it alive until it returns). When an interstitial
    // is due, its screen has replaced this one and starts the game itself.
    if (noShowInterstitial(score->getModeType())) {
        fw::Scene* next = LocalLists::scene();
        if (auto* lists = dynamic_cast<LocalLists*>(next->getChildByTag(1))) lists->setToScene(5);
        fw::Director::getInstance().replaceScene(ReducedMotion::whiteFade(1.0f, next));
    }
    removeFromParent(true);
}

void InGame::yesQuit(fw::Ref*) {
    SoundManager::sharedInstance()->playEffectBTNOther();
    Players* players = Players::sharedPlayers();
    players->setNewHighscore(std::max(players->getNewHighscore(), 0LL));
    players->setNewLevel(std::max(players->getNewLevel(), 0));
    outGame();
}

void InGame::outGame() {
    unscheduleAllSelectors();
    allStopSwim();
    SoundManager::sharedInstance()->playMenuMusic();
    closeAD();
    fw::Scene* next = LocalLists::scene();
    if (auto* lists = dynamic_cast<LocalLists*>(next->getChildByTag(1))) lists->setToScene(6);
    fw::Director::getInstance().replaceScene(fw::TransitionFade::create(1.0f, next, fw::Color3B(0, 0, 0)));
    // Last: this may drop the final reference to the layer.
    removeFromParent(true);
}

void InGame::pauseToShowTask(float) {
    if (timeLeft == 0 || paused) return;
    paused = true;
    pauseAllSchedulerAndActions();
    pause();
}

void InGame::delayPauseGame() { scheduleOnce(&InGame::pauseToShowTask, 0.01f); }

void InGame::closeAD() {
    AdBanner::destroy();
    if (coinsLabel) coinsLabel->setString(format("%d", score->getCoin()));
}

void InGame::showAdBanner() { AdBanner::showInGame(0); }

void InGame::onKeyBack() {
    bool toolsUp = toolMenu && toolMenu->isEnabled();
    bool pauseBarUp = pauseMenu && pauseMenu->isEnabled();
    if (!toolsUp && !pauseBarUp) return;
    if (paused) {
        pauseResume(nullptr);
        return;
    }
    SoundManager::sharedInstance()->playEffectBTNPause();
    paused = true;
    pauseAllSchedulerAndActions();
    pause();
}

bool InGame::getIsOnTouchableSprite() {
    if (!remoteController || !bm || !isTouchEnabled() || paused || timeOver) return false;
    return boardRect().containsPoint(bm->convertToNodeSpace(remoteController->getTouchWorldPosition()));
}

// ---- board geometry ----

float InGame::cellPitch() const { return bm ? bm->getContentSize().width * 75.0f / 631.0f : 0.0f; }
float InGame::dragCell() const { return bm ? bm->getContentSize().width * 75.0f / 625.0f : 0.0f; }

fw::Vec2 InGame::cellCentre(int cell) const {
    const float w = bm ? bm->getContentSize().width : 0.0f;
    const float c = w * 75.0f / 631.0f;
    return fw::Vec2(w * 53.0f / 631.0f + c * static_cast<float>(cell % 8),
                    w * 55.0f / 631.0f + c * static_cast<float>(cell / 8));
}

fw::Rect InGame::boardRect() const {
    const float c = cellPitch();
    fw::Vec2 first = cellCentre(0);
    return fw::Rect(first.x - c / 2.0f, first.y - c / 2.0f, 8.0f * c, 8.0f * c);
}

int InGame::cellAtPoint(const fw::Vec2& point) const {
    fw::Rect area = boardRect();
    if (!area.containsPoint(point)) return -1;
    const float c = cellPitch();
    fw::Vec2 first = cellCentre(0);
    int pitch = std::max(1, static_cast<int>(c));
    int column = static_cast<int>(point.x - first.x + c / 2.0f) / pitch;
    int row = static_cast<int>(point.y - first.y + c / 2.0f) / pitch;
    column = std::min(std::max(column, 0), 7);
    row = std::min(std::max(row, 0), 7);
    return row * 8 + column;
}

// ---- touch input and move rules ----

void InGame::onTouchesBegan(const fw::TouchSet& touches) {
    if (!touches.empty()) touchBegan(touches.front()->getLocation());
}

void InGame::onTouchesMoved(const fw::TouchSet& touches) {
    if (!touches.empty()) touchMove(touches.front()->getLocation());
}

void InGame::onTouchesEnded(const fw::TouchSet& touches) {
    if (!touches.empty()) touchEnd(touches.front()->getLocation());
}

void InGame::onTouchesCancelled(const fw::TouchSet& touches) {
    // A cancelled touch ends like a lifted one, so a drag or a greyed group is always finished.
    if (!touches.empty()) touchEnd(touches.front()->getLocation());
}

void InGame::touchBegan(const fw::Vec2& point) {
    if (!isTouchEnabled()) return;
    buyTimeTouch = false;
    if (score->getToShowHelpIngame()) {
        dismissHelpCard();
        return;
    }
    if (paused || timeOver) return;

    flashCounter = 0.0f;
    flashSoon = true;
    cancelTimer(this, &InGame::checkTile);
    boardSettled = false;

    fw::Vec2 inContent = contentLayer->convertToNodeSpace(point);
    if (addTimeIcon->getBoundingBox().containsPoint(inContent)) {
        addTimeIcon->setDisplayFrameWithName("add_time_press.png");
        buyTimeTouch = true;
        return;
    }

    const int mode = swap->getIsSwap();
    fw::Vec2 p = bm->convertToNodeSpace(point);
    int cell = cellAtPoint(p);
    if (cell < 0) {
        comboFailAction();
        bool heavy = score->getIsHot() && (mode == Swap::MODE_CLICK || mode == Swap::MODE_LINE);
        hotTime -= heavy ? 10.0f : 0.5f;
        int selected = swap->getFirstTouchedIndex();
        if (selected != -1) {
            bubbleBroken(tileSprites[selected], 0.0f);
            swap->getTile(selected)->setState(MyTile::STATE_IDLE);
            swap->setFirstTouchedIndex(-1);
        }
        return;
    }
    MyTile* tile = swap->getTile(cell);
    const bool isBomb = tile->getColor() == MyTile::BOMB_COLOR;

    if (mode == Swap::MODE_LINE) {
        if (!checkAllowTouchandMove()) {
            fw::logDebug("not allow move");
            lineDragging = false;
            return;
        }
        if (isBomb) {
            detonate(cell);
            return;
        }
        lineDragging = true;
        if (Helper::getIsAndroidTV() || cursorTouch) {
            int selected = swap->getFirstTouchedIndex();
            if (selected == -1) {
                swap->setFirstTouchedIndex(cell);
                animSelect(nullptr, tileSprites[cell]);
            } else {
                swap->setFirstTouchedIndex(-1);
                bubbleBroken(tileSprites[cell], 0.0f);
            }
        }
        touchStart = lineTouchPoint = p;
        lineIndex = cell;
        lineDirection = 0;
        scheduleOnce(&InGame::updateLineTimeToHint, 0.5f);
        return;
    }

    if (contains(hintTiles, cell)) {
        for (int hinted : hintTiles) {
            if (hinted >= 0 && hinted < kCellCount) tileSprites[hinted]->removeAllChildren(true);
        }
    }
    hintTiles.clear();

    if (mode == Swap::MODE_CLICK) {
        if (isBomb) {
            detonate(cell);
        } else if (swap->allowClick(cell)) {
            score->setComboCount(score->getComboCount() + 1);
            comboAction(score->getComboCount());
            deleteDie(tileSprites[cell], cell);
        } else {
            SoundManager::sharedInstance()->playEffectExchangeFail();
            hotTime -= score->getIsHot() ? 10.0f : 0.5f;
            comboFailAction();
            clickFail(cell, true);
            failedTouchIndex = cell;
        }
        return;
    }

    // ripples, classic, jumple: select a tile, then pair it.
    SoundManager* sound = SoundManager::sharedInstance();
    int f = swap->getFirstTouchedIndex();
    if (cell == f) {
        sound->playEffectExchangeFail();
        if (score->getIsHot()) hotTime -= 10.0f;
        comboFailAction();
        tile->setState(MyTile::STATE_IDLE);
        swap->setFirstTouchedIndex(-1);
        bubbleBroken(tileSprites[cell], 0.0f);
        return;
    }
    if (tile->getState() != MyTile::STATE_IDLE) {
        sound->playEffectExchangeFail();
        comboFailAction();
        if (f != -1) {
            bubbleBroken(tileSprites[f], 0.0f);
            swap->getTile(f)->setState(MyTile::STATE_IDLE);
            swap->setFirstTouchedIndex(-1);
        }
        return;
    }
    tile->setState(MyTile::STATE_MARKED);
    if (f == -1) {
        if (isBomb) {
            detonate(cell);
        } else {
            swap->setFirstTouchedIndex(cell);
            animSelect(nullptr, tileSprites[cell]);
        }
        return;
    }

    if (mode == Swap::MODE_JUMPLE) {
        pairJumple(f, cell);
    } else if (mode == Swap::MODE_RIPPLES) {
        pairRipples(f, cell);
    } else {
        if (!pairClassic(f, cell)) return;  // the selection moved to `cell`
    }
    swap->setFirstTouchedIndex(-1);
}

void InGame::detonate(int cell) {
    const int mode = swap->getIsSwap();
    const bool selectModes = mode != Swap::MODE_CLICK && mode != Swap::MODE_LINE;
    score->setComboCount(score->getComboCount() + 1);
    comboAction(score->getComboCount());
    if (selectModes) swap->getTile(cell)->setState(MyTile::STATE_IDLE);
    swap->setHaveBomb(false);
    score->setIsBomb(true);
    swap->addLinkBombTo(cell, !selectModes);
    deleteDie(tileSprites[cell], cell);
    score->setIsBomb(false);
    bombing(cell);
    if (selectModes) swap->setFirstTouchedIndex(-1);
}

fw::FiniteTimeAction* InGame::jumpTo(const fw::Vec2& target) {
    fw::ScaleBy* grow = fw::ScaleBy::create(0.25f, 2.5f);
    return fw::Spawn::create(fw::MoveTo::create(0.5f, target), fw::Sequence::create(grow, grow->reverse()));
}

void InGame::pairJumple(int f, int cell) {
    SoundManager* sound = SoundManager::sharedInstance();
    int r = swap->allowSwap(f, cell);
    if (r == 0) {
        sound->playEffectExchangeFail();
        comboFailAction();
        failedPair(f, cell);
        return;
    }
    fw::Sprite* first = tileSprites[f];
    fw::Sprite* second = tileSprites[cell];
    fw::Vec2 firstAt = first->getPosition();
    fw::Vec2 secondAt = second->getPosition();
    bm->reorderChild(second, 0);
    bm->reorderChild(first, 0);
    swap->getTile(f)->setState(MyTile::STATE_MOVING);
    swap->getTile(cell)->setState(MyTile::STATE_MOVING);
    first->runAction(fw::Sequence::create(jumpTo(secondAt), fw::CallFunc::create([this, f] { deleteDie(nullptr, f); })));
    second->runAction(fw::Sequence::create(fw::CallFunc::create([this, second] { animSelect(nullptr, second); }),
                                           jumpTo(firstAt),
                                           fw::CallFunc::create([this, cell] { deleteDie(nullptr, cell); })));
    score->setComboCount(score->getComboCount() + 1);
    comboAction(score->getComboCount());
}

void InGame::failedPair(int f, int cell) {
    if (MyTile::isLink(f, cell)) {
        nexchange(f, cell);
    } else {
        bubbleBroken(tileSprites[f], 0.0f);
        bubbleBroken(tileSprites[cell], 0.0f);
    }
}

void InGame::pairRipples(int f, int cell) {
    SoundManager* sound = SoundManager::sharedInstance();
    int r = swap->allowSwap(f, cell);
    if (r == 0) {
        sound->playEffectExchangeFail();
        failedPair(f, cell);
        return;
    }
    sound->playEffectAttached();
    comboForMove();
    MyTile* atF = swap->getTile(f);
    MyTile* atCell = swap->getTile(cell);
    atF->setBaState(r == 2 || r == 3 ? MyTile::STATE_MARKED : MyTile::STATE_IDLE);
    atCell->setBaState(r == 1 || r == 3 ? MyTile::STATE_MARKED : MyTile::STATE_IDLE);
    if (MyTile::isLink(f, cell)) {
        exchangeTile(f, cell);
    } else {
        fw::Sprite* fromF = tileSprites[f];
        fw::Sprite* fromCell = tileSprites[cell];
        std::swap(tileSprites[f], tileSprites[cell]);
        bm->reorderChild(fromCell, 0);
        bm->reorderChild(fromF, 0);
        atF->setState(MyTile::STATE_MOVING);
        atCell->setState(MyTile::STATE_MOVING);
        fromF->runAction(fw::Sequence::create(jumpTo(cellCentre(cell)),
                                              fw::CallFunc::create([this, cell] { changeStateTrue(nullptr, cell); })));
        fromCell->runAction(fw::Sequence::create(jumpTo(cellCentre(f)),
                                                 fw::CallFunc::create([this, f] { changeStateTrue(nullptr, f); })));
        bubbleBroken(fromF, 0.0f);
    }
    if (r == 2 || r == 3) createDie(f);
    if (r == 1 || r == 3) createDie(cell);
}

bool InGame::pairClassic(int f, int cell) {
    SoundManager* sound = SoundManager::sharedInstance();
    if (!MyTile::isLink(f, cell)) {
        bubbleBroken(tileSprites[f], 0.0f);
        swap->getTile(f)->setState(MyTile::STATE_IDLE);
        if (swap->getTile(cell)->getColor() == MyTile::BOMB_COLOR) {
            detonate(cell);
            return true;
        }
        sound->playEffectExchangeFail();
        comboFailAction();
        swap->setFirstTouchedIndex(cell);
        animSelect(nullptr, tileSprites[cell]);
        return false;
    }
    bool accepted = swap->allowSwap(f, cell) != 0;
    if (accepted) accepted = swap->swapAllowExchange(f, cell);
    if (!accepted) {
        comboFailAction();
        nexchange(f, cell);
        return true;
    }
    comboForMove();
    for (int c : {f, cell}) {
        MyTile* t = swap->getTile(c);
        t->setBaState(t->getState());
    }
    exchangeTile(f, cell);
    scheduleOnce(&InGame::swapDelete, 0.3f);
    return true;
}

void InGame::touchMove(const fw::Vec2& point) {
    if (!isTouchEnabled() || paused || timeOver) return;
    fw::Vec2 inContent = contentLayer->convertToNodeSpace(point);
    if (!addTimeIcon->getBoundingBox().containsPoint(inContent)) addTimeIcon->setDisplayFrameWithName("add_time.png");
    const int mode = swap->getIsSwap();
    if (mode == Swap::MODE_CLICK) return;
    fw::Vec2 p = bm->convertToNodeSpace(point);
    if (mode != Swap::MODE_LINE) {
        int f = swap->getFirstTouchedIndex();
        if (f != -1 && distance(p, tileSprites[f]->getPosition()) > (dragCell() + 3.0f) / 2.0f) touchBegan(point);
        return;
    }
    if (!lineDragging) return;

    cancelTimer(this, &InGame::updateLineTimeToHint);
    float moved = distance(p, touchStart);
    if (moved < 3.0f) return;
    if (Helper::getIsAndroidTV() || cursorTouch) {
        int selected = swap->getFirstTouchedIndex();
        if (selected != -1) {
            bubbleBroken(tileSprites[selected], 0.0f);
            swap->setFirstTouchedIndex(-1);
        }
    }
    if (moved >= dragCell() / 4.0f && lineDirection != 0) {
        lineToMove(p);
        scheduleOnce(&InGame::updateLineTimeToHint, 0.5f);
        return;
    }
    int direction = std::fabs(p.x - touchStart.x) > std::fabs(p.y - touchStart.y) ? 1 : 8;
    if (direction == lineDirection) {
        lineToMove(p);
        return;
    }
    if (lineDirection != 0) lineToAligning();

    const float c2 = dragCell();
    std::vector<int> cells = lineCells(lineIndex, direction);
    lineTiles.clear();
    for (int c : cells) lineTiles.emplace_back(tileSprites[c]);
    fw::Sprite* low = tileSprites[cells.front()];
    fw::Sprite* high = tileSprites[cells.back()];
    fw::Sprite* highSpare = spareOf(cells.front());
    fw::Sprite* lowSpare = spareOf(cells.back());
    if (direction == 1) {
        lineDirection = 1;
        linePliersAndLight(lineIndex, false);
        highSpare->setPosition(high->getPosition() + fw::Vec2(c2, 0.0f));
        lowSpare->setPosition(low->getPosition() - fw::Vec2(c2, 0.0f));
    } else {
        lineDirection = 8;
        linePliersAndLight(lineIndex, true);
        highSpare->setPosition(high->getPosition() + fw::Vec2(0.0f, c2));
        lowSpare->setPosition(low->getPosition() - fw::Vec2(0.0f, c2));
    }
    bm->addChild(highSpare);
    bm->addChild(lowSpare);
    lineTiles.emplace_back(highSpare);
    lineTiles.insert(lineTiles.begin(), fw::RefPtr<fw::Sprite>(lowSpare));
    lineToMove(p);
    scheduleOnce(&InGame::updateLineTimeToHint, 0.5f);
}

void InGame::touchEnd(const fw::Vec2& point) {
    if (!isTouchEnabled() || paused || timeOver) return;
    const bool beganOnBuyTime = buyTimeTouch;
    buyTimeTouch = false;
    if (beganOnBuyTime) {
        // Only a touch that began on the button can buy; such a touch never started a line drag.
        addTimeIcon->setDisplayFrameWithName("add_time.png");
        fw::Vec2 inContent = contentLayer->convertToNodeSpace(point);
        if (addTimeIcon->getBoundingBox().containsPoint(inContent) && deductCoin(kBuyTimeCost, nullptr)) {
            addTimeAction(addTimeIcon, 15);
        }
        return;
    }
    if (failedTouchIndex != -1) {
        clickFail(failedTouchIndex, false);
        failedTouchIndex = -1;
    }
    if (swap->getIsSwap() == Swap::MODE_LINE && lineDragging) {
        cancelTimer(this, &InGame::updateLineTimeToHint);
        if (lineDirection == 0) {
            // A tap: there is no line to finish.
            lineDragging = false;
            return;
        }
        lineToDelete(nullptr, true);
        lineDragging = false;
    }
}

void InGame::executeKeyPadEvent(int code) {
    if (!isTouchEnabled() || paused || timeOver) return;
    if (score->getToShowHelpIngame()) {
        dismissHelpCard();
        return;
    }
    if (!remoteController) return;
    const fw::Vec2 p = remoteController->getTouchWorldPosition();
    const bool line = swap && swap->getIsSwap() == Swap::MODE_LINE;
    // The touches below come from the cursor, not from a finger (line mode selects with them).
    cursorTouch = true;
    if (code == RemoteKeyCode::kSelectPressed) {
        touchBegan(p);
    } else if (code == RemoteKeyCode::kSelectReleased) {
        if (!line) touchEnd(p);
    } else if (RemoteKeyCode::isDirectionPressed(code)) {
        // In line mode the direction keys are a stick that drags the selected row or column.
        if (line && swap->getFirstTouchedIndex() != -1) {
            if (stickDirection == -1) {
                stickPoint = p;
                remoteController->getMenuController()->setIsEnable(false);
            }
            stickDirection = code;
            // Desktop keys: each press drags the line one whole cell, at once.
            if (FireTVMenuController::getJumpMode()) {
                const float c = dragCell();
                const fw::Vec2 by = code == 5 ? fw::Vec2(-c, 0.0f)
                                    : code == 7 ? fw::Vec2(c, 0.0f)
                                    : code == 6 ? fw::Vec2(0.0f, c)
                                                : fw::Vec2(0.0f, -c);
                stickPoint = p + by;
                touchMove(stickPoint);
            }
        }
    } else if (RemoteKeyCode::isDirectionReleased(code)) {
        if (line && stickDirection != -1) {
            stickDirection = -1;
            touchEnd(FireTVMenuController::getJumpMode() ? stickPoint : p);
            remoteController->getMenuController()->setIsEnable(true);
        }
    }
    cursorTouch = false;
}

void InGame::getCursorTargets(std::vector<CursorTarget>& out) {
    // While tiles move the board takes no touch, but its cells stay where the cursor can be.
    if (!bm || paused || timeOver || score->getToShowHelpIngame()) return;
    const float c = cellPitch();
    for (int cell = 0; cell < kCellCount; ++cell) {
        const fw::Vec2 centre = cellCentre(cell);
        out.push_back({bm.get(), fw::Rect(centre.x - c / 2.0f, centre.y - c / 2.0f, c, c)});
    }
    if (addTimeIcon) out.push_back({addTimeIcon, fw::Rect(fw::Vec2(), addTimeIcon->getContentSize())});
}

void InGame::pressPauseKey() { onKeyBack(); }

void InGame::pressHintKey() {
    if (paused || timeOver || !toolMenu || !toolMenu->isEnabled() || !toolMenu->isVisible()) return;
    auto* hint = dynamic_cast<fw::MenuItem*>(toolMenu->getChildByTag(4));
    if (hint && hint->isEnabled() && hint->isVisible()) hint->activate();
}

void InGame::updateStickMove(float dt) {
    if (stickDirection == -1 || FireTVMenuController::getJumpMode()) return;
    const float step = 50.0f * dt;
    switch (stickDirection) {
        case 5: stickPoint.x -= step; break;
        case 6: stickPoint.y += step; break;
        case 7: stickPoint.x += step; break;
        case 8: stickPoint.y -= step; break;
        default: return;
    }
    touchMove(stickPoint);
}

bool InGame::checkAllowTouchandMove() {
    if (!lineTiles.empty()) return false;
    for (int i = 0; i < kCellCount; ++i) {
        if (static_cast<int>(distance(tileSprites[i]->getPosition(), cellCentre(i))) != 0) return false;
    }
    return true;
}

void InGame::animSelect(fw::Node*, fw::Sprite* sprite) {
    if (!sprite) return;
    SoundManager::sharedInstance()->playEffectSelected();
    if (sprite->getChildByTag(kBubbleTag)) sprite->removeChildByTag(kBubbleTag, true);
    fw::Sprite* bubble = fw::Sprite::createWithSpriteFrameName("bubble3.png");
    bubble->setPosition(centreOf(sprite));
    sprite->addChild(bubble, 0, kBubbleTag);
    bubble->runAction(fw::Sequence::create(
        fw::Animate::create(numberedAnimation("bubble%d.png", 1, 5, 0.05f, true)),
        fw::CallFunc::create([this, bubble] { changeDS(nullptr, bubble); })));
}

void InGame::changeDS(fw::Node*, fw::Sprite* bubble) {
    bubble->runAction(fw::RepeatForever::create(fw::Animate::create(numberedAnimation("bubble_idle%d.png", 1, 6, 0.1f))));
}

void InGame::bubbleBroken(fw::Sprite* sprite, float delay) {
    if (!sprite) return;
    fw::Sprite* burst = fw::Sprite::create();
    burst->setPosition(centreOf(sprite));
    sprite->addChild(burst);
    // The burst only touches its own sprite and its parent, so it can outlive whoever started it.
    burst->runAction(fw::Sequence::create(
        fw::DelayTime::create(delay), fw::CallFunc::create([sprite] {
            if (sprite->getChildByTag(kBubbleTag)) sprite->removeChildByTag(kBubbleTag, true);
        }),
        fw::Animate::create(numberedAnimation("bubble_explode%d.png", 1, 2, 0.05f, false, true)),
        fw::RemoveSelf::create()));
}

void InGame::removeBubble(fw::Node*, fw::Sprite* sprite) {
    if (sprite && sprite->getChildByTag(kBubbleTag)) sprite->removeChildByTag(kBubbleTag, true);
}

void InGame::delSprite(fw::Node*, fw::Node* sprite) {
    if (sprite && sprite->getParent()) sprite->removeFromParent(true);
}

void InGame::clickFail(int cell, bool grey) {
    if (cell < 0 || cell >= kCellCount) return;
    SoundManager::sharedInstance()->playEffectExchangeFail();
    MyTile* tile = swap->getTile(cell);
    auto show = [this, grey](int c) {
        MyTile* shown = swap->getTile(c);
        // A swim would paint over the grey picture; the tile swims again later.
        if (grey) shown->stopSwimAction();
        std::string kind = shown->getName();
        tileSprites[c]->setDisplayFrameWithName(grey ? "blocks_" + kind + "_gray.png" : blockFrame(kind));
    };
    show(cell);
    const int row = cell / 8, column = cell % 8;
    const int neighbours[4][2] = {{row, column + 1}, {row, column - 1}, {row - 1, column}, {row + 1, column}};
    for (const auto& rc : neighbours) {
        if (rc[0] < 0 || rc[0] > 7 || rc[1] < 0 || rc[1] > 7) continue;
        int n = rc[0] * 8 + rc[1];
        if (swap->getTile(n)->getColor() == tile->getColor()) show(n);
    }
}

void InGame::exchangeTile(int a, int b) {
    fw::Sprite* spriteA = tileSprites[a];
    fw::Sprite* spriteB = tileSprites[b];
    swap->getTile(a)->setState(MyTile::STATE_MOVING);
    swap->getTile(b)->setState(MyTile::STATE_MOVING);
    for (fw::Sprite* sprite : {spriteB, spriteA}) {
        sprite->setOpacity(255);
        sprite->setScale(1.0f);
        sprite->removeAllChildren(true);
        bm->reorderChild(sprite, 0);
        fw::Sprite* bubble = fw::Sprite::createWithSpriteFrameName("bubble5.png");
        bubble->setPosition(centreOf(sprite));
        sprite->addChild(bubble, 0, kBubbleTag);
    }
    spriteA->runAction(fw::Sequence::create(fw::MoveTo::create(0.3f, cellCentre(b)),
                                            fw::CallFunc::create([this, b] { changeStateTrue(nullptr, b); })));
    spriteB->runAction(fw::Sequence::create(fw::MoveTo::create(0.3f, cellCentre(a)),
                                            fw::CallFunc::create([this, a] { changeStateTrue(nullptr, a); })));
    bubbleBroken(spriteA, 0.3f);
    bubbleBroken(spriteB, 0.3f);
    std::swap(tileSprites[a], tileSprites[b]);
}

void InGame::nexchange(int a, int b) {
    SoundManager::sharedInstance()->playEffectExchangeFail();
    ExchangeFail* wobble = ExchangeFail::exchangeFail(tileSprites, swap.get());
    wobble->setBm(bm.get());
    contentLayer->addChild(wobble);
    wobble->release();
    wobble->nexchange(a, b);
}

void InGame::changeStateTrue(fw::Node*, int cell) {
    MyTile* tile = swap->getTile(cell);
    if (!tile) return;
    tile->setState(tile->getBaState());
    fw::Sprite* sprite = tileSprites[cell];
    if (sprite->getChildByTag(kBubbleTag)) sprite->removeChildByTag(kBubbleTag, true);
    sprite->setDisplayFrameWithName(blockFrame(tile->getName()));
}

// ---- removal, falling and refill ----

void InGame::createDie(int id) {
    DieTiles* group = swap->getDieTilesById(id);
    if (!group) {
        fw::log("InGame::createDie: no pending group %d", id);
        return;
    }
    for (int cell : group->getTilesI()) {
        if (cell < 0 || cell >= kCellCount) continue;
        MyTile* tile = swap->getTile(cell);
        fw::Sprite* sprite = tileSprites[cell];
        if (tile->getAction()) sprite->stopAllActions();
        // Shaking and swimming both change the picture: a shaking tile does not swim.
        tile->stopSwimAction();
        fw::Action* shake = shaking(cell);
        tile->setAction(shake);
        sprite->runAction(shake);
        fw::Sprite* glow = changeColor(group->getShakingTime());
        glow->setPosition(centreOf(sprite));
        sprite->addChild(glow, -1);
    }
    // A group shaken again (it took in another) restarts its clock with a fresh pause.
    group->stopSeq();
    group->setWait(fw::DelayTime::create(group->getShakingTime()));
    fw::Action* seq =
        fw::Sequence::create(group->getWait(), fw::CallFunc::create([this, id] { deleteDie(nullptr, id); }));
    group->setSeq(seq);
    tileSprites[id]->runAction(seq);
}

void InGame::deleteDie(fw::Node*, int id) {
    const int mode = swap->getIsSwap();
    removalState = 0;
    removalIndex = -1;
    // Only the click refill uses the answer, so only click asks.
    const bool moveExisted = mode == Swap::MODE_CLICK && hintClick(false);

    fw::RefPtr<DieTiles> group = swap->getDieTilesById(id);
    if (!group) return;
    std::vector<int> cells = group->getTilesI();
    const int size = static_cast<int>(cells.size());

    score->setEliminateAmount(size);
    addScoreAnim(id);

    if (!score->getIskillall() && !score->getIsBomb()) {
        taskTip(task->updateEAmount(task->getEAmount() + size));
        if (size == 4) {
            score->setGroups4z(score->getGroups4z() + 1);
            taskTip(task->updateE4Groups(task->getE4Groups() + 1));
        } else if (size == 5) {
            score->setGroups5z(score->getGroups5z() + 1);
            taskTip(task->updateE5Groups(task->getE5Groups() + 1));
        } else if (size >= 6) {
            score->setGroups6z(score->getGroups6z() + 1);
            taskTip(task->updateE6Groups(task->getE6Groups() + 1));
        }
    }
    if (score->getIskillall()) score->setIskillall(false);

    sortAndDel(cells);

    // The fall is worked out on the board's values first, then played step by step: a new tile is
    // made at its step, so the click seeding sees the board as the walk has left it so far.
    Board values = swap->readBoard();
    const float c = cellPitch();
    for (const FallStep& step : board::fallAndRefill(values, cells, swap->getFirstTouchedIndex())) {
        const int i = step.cell;
        MyTile* here = swap->getTile(i);
        fw::RefPtr<MyTile> hold = here;
        if ((step.kind == FallStep::kCleared || step.dying) && here->getParent()) here->removeFromParent(true);
        if (step.kind == FallStep::kCleared) continue;
        if (step.kind == FallStep::kFall) {
            MyTile* above = swap->getTile(step.from);
            above->setState(MyTile::STATE_FALLING);
            if (step.dying) destroy(tileSprites[i], i);
            swap->setTile(i, above);
            tileSprites[i] = tileSprites[step.from];
        } else {
            MyTile* fresh = refillTile(i, moveExisted);
            contentLayer->addChild(fresh);
            fw::Sprite* sprite = fw::Sprite::createWithSpriteFrameName(blockFrame(fresh->getName()));
            sprite->setPosition(fw::Vec2(tileSprites[i]->getPositionX(), cellCentre(63).y + c));
            sprite->setOpacity(0);
            bm->addChild(sprite);
            if (step.dying) destroy(tileSprites[i], i);
            swap->setTile(i, fresh);
            tileSprites[i] = sprite;
        }
        swap->getTile(i)->setState(MyTile::STATE_FALLING);
        tileDown(i, step.start, step.order);
    }

    swap->removeDieTiles(group.get());
    if (removalIndex != -1) swap->changeOneTileColor(tileSprites, kCellCount);
}

MyTile* InGame::refillTile(int cell, bool moveExisted) {
    auto ordinary = [this] {
        return !swap->getHaveBomb() && canHaveBomb() ? MyTile::tile() : MyTile::tileWithoutBomb();
    };
    MyTile* made = nullptr;
    if (swap->getIsSwap() != Swap::MODE_CLICK || removalState == 3 || moveExisted) {
        made = ordinary();
    } else if (removalIndex == -1) {
        // The first new tile anchors a seeded group: it copies an idle neighbour when it can.
        removalIndex = cell;
        std::vector<std::string> candidates;
        auto settledColumnBelow = [this](int from) {
            for (int c = from; c >= 0; c -= 8) {
                if (swap->getTile(c)->getState() != MyTile::STATE_IDLE) return false;
            }
            return true;
        };
        auto offer = [&](int neighbour) {
            MyTile* t = swap->getTile(neighbour);
            if (t->getColor() != MyTile::BOMB_COLOR) candidates.push_back(t->getName());
        };
        if (cell % 8 != 0 && settledColumnBelow(cell - 1)) offer(cell - 1);
        if ((cell + 1) % 8 != 0 && settledColumnBelow(cell + 1)) offer(cell + 1);
        if (cell >= 8 && swap->getTile(cell - 8)->getState() == MyTile::STATE_IDLE) offer(cell - 8);
        if (candidates.empty()) {
            made = MyTile::tileWithoutBomb();
            removalState = 1;
        } else {
            made = MyTile::tileWithName(candidates[fw::random32() % candidates.size()]);
            removalState = 2;
        }
    } else if (MyTile::isLink(cell, removalIndex)) {
        made = MyTile::tileWithName(swap->getTile(removalIndex)->getName());
        ++removalState;
        if (removalState == 2) removalIndex = cell;
    } else {
        made = ordinary();
    }
    if (made->getColor() == MyTile::BOMB_COLOR) {
        swap->setHaveBomb(true);
        score->setTbomb(score->getTbomb() + 1);
    }
    return made;
}

void InGame::sortAndDel(std::vector<int>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            if (cells[j] < cells[i]) std::swap(cells[i], cells[j]);
        }
    }
    for (int cell : cells) {
        if (MyTile* tile = swap->getTile(cell)) tile->setState(MyTile::STATE_DYING);
    }
}

void InGame::tileDown(int cell, int from, int order) {
    SoundManager::sharedInstance()->playEffectDown();
    fw::Vec2 target = cellCentre(cell) - fw::Vec2(0.0f, 3.0f);
    const float d = static_cast<float>(from - cell) * 0.03f * 0.125f;
    fw::Sprite* sprite = tileSprites[cell];
    sprite->stopAllActions();
    sprite->setDisplayFrameWithName(blockFrame(swap->getTile(cell)->getName()));
    sprite->runAction(fw::Sequence::create(
        fw::DelayTime::create(0.17f + 0.05f * static_cast<float>(order)),
        fw::Spawn::create(fw::MoveTo::create(d, target), fw::FadeIn::create(d)),
        fw::MoveBy::create(0.15f, fw::Vec2(0.0f, 3.0f)),
        fw::CallFunc::create([this, cell] { autoJudge(nullptr, cell); })));
}

void InGame::autoJudge(fw::Node*, int cell) {
    MyTile* tile = swap->getTile(cell);
    if (!tile) return;
    tile->setState(MyTile::STATE_IDLE);
    if (swap->getIsSwap() != Swap::MODE_CLASSIC) return;
    if (!swap->allowClick(cell) || !swap->swapAllowExchange(-1, -1)) return;
    swap->deleteSameDie(cell);
    DieTiles* group = swap->getDieTilesById(cell);
    if (!group) return;
    if (group->getIsNew()) {
        deleteDie(nullptr, cell);
    } else {
        createDie(cell);
    }
}

void InGame::destroy(fw::Sprite* sprite, int cell) {
    (void)cell;
    SoundManager::sharedInstance()->playEffectEliminated();
    const int mode = clampMode(swap->getIsSwap());
    const std::string* textures[5] = {&DefinePictureName::sQRNclickFrames, &DefinePictureName::sQRNripplesFrames,
                                      &DefinePictureName::sQRNclassicFrames, &DefinePictureName::sQRNlineFrames,
                                      &DefinePictureName::sQRNjumpleFrames};
    std::string pattern = std::string(kEffectNames[mode]) + "_effect%d.png";
    fw::Animation* animation = numberedAnimation(pattern.c_str(), 1, kEffectFrames[mode], 0.03f);
    fw::Sprite* effect = fw::Sprite::createWithSpriteFrameName(format(pattern.c_str(), 1));
    // A game built right after another one loads its atlases before the old game's teardown empties
    // the texture cache, so the effect frames can hold a texture the cache no longer lists: batch on
    // the frames' own texture rather than loading the file a second time.
    fw::SpriteBatchNode* batch = effect->getTexture() ? fw::SpriteBatchNode::createWithTexture(effect->getTexture(), 29)
                                                      : fw::SpriteBatchNode::create(*textures[mode], 29);
    bm->addChild(batch, 1);
    effect->setPosition(sprite->getPosition());
    batch->addChild(effect);
    if (sprite->getParent()) sprite->removeFromParent(true);
    effect->runAction(fw::Sequence::create(fw::Animate::create(animation), fw::CallFunc::create([batch] {
                                               if (batch->getParent()) batch->removeFromParent(true);
                                           })));
}

bool InGame::canHaveBomb() { return score->scoreNeedBomb(score->getTbomb() + 1) <= score->getScores(); }

void InGame::swapDelete(float) {
    std::vector<fw::RefPtr<DieTiles>>& groups = swap->getDieTiles();
    // Each pass removes the first group; the bound only guards against a group that will not go.
    for (int guard = 0; !groups.empty() && guard < kCellCount; ++guard) {
        deleteDie(nullptr, groups.front()->getActionCtl());
    }
}

fw::Action* InGame::shaking(int cell) {
    std::string pattern = "blocks_" + swap->getTile(cell)->getName() + "_shake%d.png";
    return fw::RepeatForever::create(fw::Animate::create(numberedAnimation(pattern.c_str(), 1, 8, 0.04f)));
}

fw::Sprite* InGame::changeColor(float time) {
    fw::Sprite* glow = fw::Sprite::createWithSpriteFrameName("changecolor1.png");
    glow->runAction(fw::RepeatForever::create(fw::Animate::create(numberedAnimation("changecolor%d.png", 1, 4, 0.1f))));
    const float third = time / 3.0f;
    glow->runAction(fw::Sequence::create(fw::TintTo::create(third, 0, 255, 0), fw::TintTo::create(third, 255, 255, 0),
                                         fw::TintTo::create(third, 255, 0, 0)));
    return glow;
}

void InGame::bombing(int cell) {
    SoundManager::sharedInstance()->playEffectBombing();
    const float w = bm->getContentSize().width;
    fw::Sprite* across = fw::Sprite::create();
    across->setPosition(fw::Vec2(w / 2.0f, w * 52.0f / 628.0f));
    bm->addChild(across);
    across->runAction(fw::Sequence::create(fw::Animate::create(numberedAnimation("bomb_h_%d.png", 1, 5, 0.1f, true)),
                                           fw::RemoveSelf::create()));
    fw::Sprite* down = fw::Sprite::create();
    down->setPosition(fw::Vec2(tileSprites[cell]->getPositionX(), bm->getContentSize().height / 2.0f));
    bm->addChild(down);
    down->runAction(fw::Sequence::create(fw::Animate::create(numberedAnimation("bomb_v_%d.png", 1, 5, 0.1f)),
                                         fw::RemoveSelf::create()));
}

void InGame::delAllSameColor(int colour, fw::Ref* item) {
    // A held or sliding line keeps its sprites away from their cells until it lets go; a removal
    // under it would leave the sprite table and the board apart. Refused, and not charged.
    if (lineInMotion()) {
        fw::log("InGame: kill-all refused while a line is moving");
        return;
    }
    int id = swap->createDieWith(colour);
    if (id < 0 || id >= kCellCount) return;
    if (deductCoin(kKillAllCost, dynamic_cast<fw::Node*>(item))) {
        takeInPendingGroups(swap->getDieTiles().back().get());
        score->setIskillall(true);
        comboFailAction();
        deleteDie(nullptr, id);
        return;
    }
    // Not paid: the group just made (the last one) goes back out. Making it changed no tile's state,
    // so none is changed back: a tile of that colour may be shaking in a group or moving.
    std::vector<fw::RefPtr<DieTiles>>& groups = swap->getDieTiles();
    if (!groups.empty() && groups.back()->getActionCtl() == id) {
        fw::RefPtr<DieTiles> hold = groups.back();
        swap->removeDieTiles(hold.get());
    }
}

void InGame::takeInPendingGroups(DieTiles* taker) {
    std::vector<fw::RefPtr<DieTiles>>& groups = swap->getDieTiles();
    const std::vector<int>& taken = taker->getTilesI();
    auto takes = [&taken](int cell) { return std::find(taken.begin(), taken.end(), cell) != taken.end(); };
    for (std::size_t i = 0; i < groups.size();) {
        DieTiles* other = groups[i].get();
        const std::vector<int>& cells = other->getTilesI();
        if (other == taker || std::none_of(cells.begin(), cells.end(), takes)) {
            ++i;
            continue;
        }
        // Its removal waits on a sprite this removal breaks: it would never come.
        other->stopSeq();
        for (int cell : std::vector<int>(cells)) {
            if (!takes(cell)) taker->addTileI(cell);
        }
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void InGame::kClick(fw::Ref* item) {
    if (timeOver) return;
    // A bar that is closing (or closed) takes no more choices.
    if (!killAllMenu || !killAllMenu->isEnabled()) return;
    auto* button = dynamic_cast<fw::Node*>(item);
    if (!button) return;
    cancelTimer(this, &InGame::backMenu);
    if (button->getTag() == 0) {
        SoundManager::sharedInstance()->playEffectBTNOther();
        backMenu();
        return;
    }
    SoundManager::sharedInstance()->playEffectBTNKillallChild();
    scheduleOnce(&InGame::backMenu, 8.0f);
    delAllSameColor(button->getTag(), item);
}

// ---- line mode ----

std::vector<int> InGame::lineCells(int cell, int direction) const {
    std::vector<int> cells;
    if (direction == 1) {
        for (int column = 0; column < 8; ++column) cells.push_back(cell / 8 * 8 + column);
    } else {
        for (int row = 0; row < 8; ++row) cells.push_back(row * 8 + cell % 8);
    }
    return cells;
}

void InGame::rotateLine(bool towardsHigh) {
    std::vector<int> cells = lineCells(lineIndex, lineDirection);
    std::vector<fw::RefPtr<MyTile>> tiles;
    for (int c : cells) tiles.emplace_back(swap->getTile(c));
    for (std::size_t k = 0; k < 8; ++k) {
        std::size_t from = towardsHigh ? (k + 7) % 8 : (k + 1) % 8;
        swap->setTile(cells[k], tiles[from].get());
    }
}

void InGame::lineToMove(const fw::Vec2& point) {
    if (lineTiles.size() != 10) return;
    const bool row = lineDirection == 1;
    fw::Vec2 d = row ? fw::Vec2(point.x - lineTouchPoint.x, 0.0f) : fw::Vec2(0.0f, point.y - lineTouchPoint.y);
    for (auto& sprite : lineTiles) sprite->setPosition(sprite->getPosition() + d);
    lineTouchPoint = point;

    const fw::Rect area = boardRect();
    const float c = cellPitch();
    const fw::Vec2 step = row ? fw::Vec2(c, 0.0f) : fw::Vec2(0.0f, c);
    std::vector<int> cells = lineCells(lineIndex, lineDirection);
    auto rebind = [&] {
        for (std::size_t k = 0; k < 8; ++k) tileSprites[cells[k]] = lineTiles[k + 1].get();
    };

    // One wrap per cell pitch crossed: a fast move may cross several in one step, and the model
    // must keep matching the sprites inside the board.
    auto pastHighEnd = [&] {
        const fw::Vec2 last = lineTiles[8]->getPosition();
        return row ? last.x > area.getMaxX() : last.y > area.getMaxY();
    };
    auto pastLowEnd = [&] {
        const fw::Vec2 first = lineTiles[1]->getPosition();
        return row ? first.x < area.getMinX() : first.y < area.getMinY();
    };
    for (int guard = 0; guard < 64 && pastHighEnd(); ++guard) {
        lineTiles[9]->removeFromParent(true);
        lineTiles.pop_back();
        fw::Sprite* spare = spareOf(cells[6]);  // the tile that turns into the last cell
        // One pitch below the low spare, which becomes the first cell's sprite.
        spare->setPosition(lineTiles[0]->getPosition() - step);
        bm->addChild(spare);
        lineTiles.insert(lineTiles.begin(), fw::RefPtr<fw::Sprite>(spare));
        rotateLine(true);
        rebind();
    }
    for (int guard = 0; guard < 64 && pastLowEnd(); ++guard) {
        lineTiles[0]->removeFromParent(true);
        lineTiles.erase(lineTiles.begin());
        fw::Sprite* spare = spareOf(cells[1]);  // the tile that turns into the first cell
        spare->setPosition(lineTiles[8]->getPosition() + step);
        bm->addChild(spare);
        lineTiles.emplace_back(spare);
        rotateLine(false);
        rebind();
    }
}

fw::Sprite* InGame::spareOf(int cell) {
    // The kind's own frame, not the one the cell's sprite shows: a swim frame copied onto a spare
    // would stay there for good.
    return fw::Sprite::createWithSpriteFrameName(blockFrame(swap->getTile(cell)->getName()));
}

void InGame::lineToAligning() {
    if (lineTiles.size() != 10) {
        lineTiles.clear();
        return;
    }
    std::vector<int> cells = lineCells(lineIndex, lineDirection);
    for (std::size_t k = 0; k < 8; ++k) {
        fw::Vec2 centre = cellCentre(cells[k]);
        lineTiles[k + 1]->setPosition(centre);
    }
    lineTiles[0]->removeFromParent(true);
    lineTiles[9]->removeFromParent(true);
    lineTiles.clear();
}

void InGame::linePliersAndLight(int cell, bool vertical) {
    deletePliers();
    if (!linePliers[0]) return;
    const std::string h = vertical ? "_v" : "";
    fw::Sprite* light = linePliers[2];
    fw::Sprite* first = linePliers[0];
    fw::Sprite* second = linePliers[1];
    const fw::Rect area = boardRect();
    const fw::Size bmSize = bm->getContentSize();
    const fw::Vec2 origin = boardClip->getPosition() - fw::Vec2(bmSize.width / 2.0f, bmSize.height / 2.0f);
    const fw::Vec2 at = tileSprites[cell]->getPosition();
    if (!vertical) {
        light->setPosition(fw::Vec2(bmSize.width / 2.0f, at.y));
        first->setPosition(origin + fw::Vec2(area.getMinX(), at.y));
        second->setPosition(first->getPosition() + fw::Vec2(area.size.width, 0.0f));
        first->setFlipX(true);
    } else {
        light->setPosition(fw::Vec2(at.x, bmSize.height / 2.0f));
        first->setPosition(origin + fw::Vec2(at.x, area.getMinY()));
        second->setPosition(first->getPosition() + fw::Vec2(0.0f, area.size.height));
        second->setFlipY(true);
    }
    fw::Animation* bar = fw::Animation::create();
    for (int i = 1; i <= 2; ++i) bar->addSpriteFrameWithName(format("lightbar%d", i) + h + ".png");
    bar->setDelayPerUnit(0.05f);
    light->runAction(fw::RepeatForever::create(fw::Animate::create(bar)));
    for (fw::Sprite* plier : {first, second}) {
        fw::Animation* grip = fw::Animation::create();
        for (int i = 1; i <= 3; ++i) grip->addSpriteFrameWithName(format("qianzi%d", i) + h + ".png");
        grip->setDelayPerUnit(0.05f);
        plier->runAction(fw::Spawn::create(fw::Animate::create(grip), fw::MoveBy::create(0.3f, fw::Vec2())));
    }
}

void InGame::lineToDelete(fw::Node*, bool released) {
    // Before a direction is chosen there is no line yet: nothing to preview or release.
    if (lineDirection == 0) return;
    std::vector<int> cells = lineCells(lineIndex, lineDirection);
    bool found = false;
    for (int cell : cells) {
        if (swap->allowClick(cell)) {
            swap->deleteSameDie(cell);
            found = true;
        }
    }
    std::vector<fw::RefPtr<DieTiles>>& groups = swap->getDieTiles();
    if (found && !released) {
        if (lineTiles.size() == 10) {
            for (std::size_t k = 0; k < 8; ++k) lineTiles[k + 1]->setPosition(cellCentre(cells[k]));
        }
        for (const auto& group : groups) {
            for (int cell : group->getTilesI()) {
                if (cell < 0 || cell >= kCellCount) continue;
                fw::TintBy* dim = fw::TintBy::create(0.15f, -128, -128, -128);
                tileSprites[cell]->runAction(fw::Sequence::create(dim, dim->reverse()));
                // The preview only shows the groups; the tiles stay free.
                swap->getTile(cell)->setState(MyTile::STATE_IDLE);
            }
        }
        groups.clear();
        return;
    }
    if (found) {
        lineToAligning();
        for (int guard = 0; !groups.empty() && guard < kCellCount; ++guard) {
            score->setComboCount(score->getComboCount() + 1);
            comboAction(score->getComboCount());
            deleteDie(nullptr, groups.front()->getActionCtl());
        }
        deletePliers();
        return;
    }
    if (!released) return;

    lineToAligning();
    comboFailAction();
    const bool row = lineDirection == 1;
    const float c = cellPitch();
    const float dragged = row ? lineTouchPoint.x - touchStart.x : lineTouchPoint.y - touchStart.y;
    const int k = static_cast<int>(std::lround(dragged / c));
    if (k == 0) {
        deletePliers();
        return;
    }
    const fw::Vec2 along = row ? fw::Vec2(c, 0.0f) : fw::Vec2(0.0f, c);
    const fw::Vec2 base = row ? fw::Vec2(cellCentre(0).x, cellCentre(lineIndex).y)
                              : fw::Vec2(cellCentre(lineIndex).x, cellCentre(0).y);
    lineTiles.clear();
    if (k > 0) {
        for (int cell : cells) lineTiles.emplace_back(tileSprites[cell]);
    } else {
        for (auto it = cells.rbegin(); it != cells.rend(); ++it) lineTiles.emplace_back(tileSprites[*it]);
    }
    const int count = std::abs(k);
    for (int t = 0; t < count; ++t) {
        const int j = k > 0 ? 8 + t : -1 - t;
        fw::Sprite* copy = spareOf(k > 0 ? cells[static_cast<std::size_t>(t)] : cells[static_cast<std::size_t>(7 - t)]);
        copy->setPosition(base + along * static_cast<float>(j));
        bm->addChild(copy);
        lineTiles.emplace_back(copy);
    }
    const fw::Vec2 back = along * static_cast<float>(-k);
    for (std::size_t e = 0; e < lineTiles.size(); ++e) {
        if (e == 0) {
            lineTiles[e]->runAction(fw::Sequence::create(fw::MoveBy::create(0.4f, back),
                                                         fw::CallFunc::create([this, k] { lineUpdate(nullptr, k); })));
        } else {
            lineTiles[e]->runAction(fw::MoveBy::create(0.4f, back));
        }
    }
}

void InGame::updateLineTimeToHint(float) { lineToDelete(nullptr, false); }

void InGame::lineUpdate(fw::Node*, int k) {
    deletePliers();
    const int count = std::abs(k);
    if (lineTiles.size() != static_cast<std::size_t>(8 + count)) {
        fw::log("InGame::lineUpdate: %zu sprites for a slide of %d; line left as it is", lineTiles.size(), k);
        lineTiles.clear();
        return;
    }
    std::vector<int> cells = lineCells(lineIndex, lineDirection);
    for (int t = 0; t < count; ++t) {
        fw::Sprite* gone = lineTiles[static_cast<std::size_t>(t)].get();
        if (gone->getParent()) gone->removeFromParent(true);
        // One step against the drag, for the tiles and their sprites alike; the cell it vacated
        // gets the copy that slid in.
        const bool towardsHigh = k < 0;
        rotateLine(towardsHigh);
        fw::RefPtr<fw::Sprite> sprites[8];
        for (std::size_t q = 0; q < 8; ++q) sprites[q] = tileSprites[cells[q]];
        for (std::size_t q = 0; q < 8; ++q) {
            std::size_t from = towardsHigh ? (q + 7) % 8 : (q + 1) % 8;
            tileSprites[cells[q]] = sprites[from];
        }
        const int vacated = towardsHigh ? cells.front() : cells.back();
        tileSprites[vacated] = lineTiles[static_cast<std::size_t>(8 + t)].get();
    }
    lineTiles.clear();
}

void InGame::deletePliers() {
    for (fw::Sprite* plier : linePliers) {
        if (!plier) continue;
        plier->setFlipX(false);
        plier->setFlipY(false);
        plier->stopAllActions();
        plier->setDisplayFrame(fw::SpriteFrame::createBlank());
    }
}

// ---- clock, levels, hot mode, score display, pause menu and hints ----

namespace {

// A time-up that waits for removals still under way gives up after this many ticks (10 s), so a
// tile left in a moving state by mistake cannot keep the game from ending.
constexpr int kMaxRemovalWaitTicks = 100;
// Tag of the advert thank-you dialog on contentLayer.
constexpr int kThanksTag = 5;

std::string decimal(long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

// Sets the level label's text, drawn smaller when it would not fit between the hot gauge and the
// level bubble (about 150 of the top bar's 627 units).
void setLevelText(fw::LabelBMFont* label, const std::string& text, float barWidth) {
    label->setScale(1.0f);
    label->setString(text);
    const float slot = barWidth * 150.0f / 627.0f;
    const float width = label->getContentSize().width;
    if (width > slot) label->setScale(slot / width);
}

// An endless loop of numbered frames on `sprite`.
fw::Action* loopFrames(const char* pattern, int first, int last, float delay) {
    return fw::RepeatForever::create(fw::Animate::create(numberedAnimation(pattern, first, last, delay)));
}

std::string formatWord(const char* pattern, const char* word, int number) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, word, number);
    return text;
}

// Identifiers reported to the game service by this process. Without a service the "already
// unlocked?" question is always answered no, so this is what keeps each achievement from being
// reported and shown again on every later award.
std::vector<std::string>& reportedAchievements() {
    static std::vector<std::string> reported;
    return reported;
}

// Pauses or resumes the timers and actions of `node` and of everything under it.
void setSubtreePaused(fw::Node* node, bool pause) {
    for (fw::Node* child : node->getChildren()) setSubtreePaused(child, pause);
    if (pause) {
        node->pauseSchedulerAndActions();
    } else {
        node->resumeSchedulerAndActions();
    }
}

fw::MenuItemSprite* frameButton(const char* normal, const char* pressed, fw::MenuItem::Callback callback) {
    return fw::MenuItemSprite::create(fw::Sprite::createWithSpriteFrameName(normal),
                                      fw::Sprite::createWithSpriteFrameName(pressed), std::move(callback));
}

void setButtonFrames(fw::MenuItemSprite* item, const char* normal, const char* pressed) {
    item->setNormalImage(fw::Sprite::createWithSpriteFrameName(normal));
    item->setSelectedImage(fw::Sprite::createWithSpriteFrameName(pressed));
}

// A dialog button: "tip_btn.png" with a localised caption.
fw::MenuItemSprite* captionButton(const char* key, fw::MenuItem::Callback callback) {
    fw::MenuItemSprite* item = frameButton("tip_btn.png", "tip_btn_press.png", std::move(callback));
    fw::LabelBMFont* caption =
        fw::LabelBMFont::create(QRNLocalizedString::getStringByKey(key), DefinePictureName::sQRNfont1White);
    const fw::Size size = item->getContentSize();
    caption->setPosition(size.width * 42.0f / 84.0f, size.height * 20.0f / 48.0f);
    item->addChild(caption, 1);
    return item;
}

// Takes the line finder's two markers off the board frame, when they are there.
void removeLineMarkers(fw::Node* board) {
    for (int tag : {InGame::kLineHintTagA, InGame::kLineHintTagB}) {
        if (fw::Node* marker = board->getChildByTag(tag)) marker->removeFromParent(true);
    }
}

}  // namespace

// ---- clock ----

void InGame::addTime(fw::Node*, int tenths) {
    pendingAddTime = 0;
    timeLeft = std::min(timeLeft + tenths, kMaxTimeTenths);
    if (waitingForRemovals && timeLeft > 0) {
        // A bonus landed while the game was about to end: play goes on.
        waitingForRemovals = false;
        removalWaitTicks = 0;
        setTouchEnabled(true);
        if (toolMenu && !killAllMenu && !paused) toolMenu->setEnabled(true);
    }
    if (timeLeft > timeWarning) {
        redLight->stopAllActions();
        if (redLight->getParent()) redLight->removeFromParent(true);
        timebarBg->setDisplayFrameWithName("timebar_bg.png");
        fw::Sprite* orange = timeBars[0].get();
        const fw::Size fill = orange->getContentSize();
        orange->setTexture(fw::TextureCache::getInstance()->addImage(DefinePictureName::sQRNbarTime));
        orange->setTextureRect(fw::Rect(0, 0, fill.width, fill.height));
        timeBarLight->stopAllActions();
        timePass(timeBarLight.get());
        SoundManager::sharedInstance()->stopPlayEffectTimeWOver();
    }
    setBarTime();
}

void InGame::addTimeAction(fw::Node* sprite, int seconds) {
    if (!sprite) return;
    pendingAddTime += seconds;
    fw::Sprite* light = fw::Sprite::createWithSpriteFrameName("time_light.png");
    fw::Vec2 start = sprite->getPosition();
    if (sprite == taskTipSprite) {
        start = start + fw::Vec2(168.0f, -17.0f);
    } else if (sprite != addTimeIcon) {
        start = start + fw::Vec2(17.5f, -24.25f);
    }
    light->setPosition(start);
    contentLayer->addChild(light, 3);
    const fw::Vec2 fish = timeFish->getPosition();
    const fw::Size fishSize = timeFish->getContentSize();
    fw::BezierConfig path;
    path.controlPoint_1 = start + fw::Vec2(50.0f, 50.0f);
    path.controlPoint_2 = fw::Vec2(fish.x + fishSize.width, fish.y + fishSize.height) + fw::Vec2(50.0f, 50.0f);
    path.endPosition =
        fw::Vec2(fish.x + fishSize.width * 36.0f / 108.0f, fish.y + fishSize.height * 29.0f / 106.0f);
    light->runAction(fw::Sequence::create(
        fw::Spawn::create(fw::BezierTo::create(1.1f, path), fw::ScaleTo::create(1.1f, 0.4f)),
        fw::CallFuncN::create([this, seconds](fw::Node* node) {
            // Several bonuses may fly at once: the clock waits until the last one has landed.
            const int stillFlying = std::max(pendingAddTime - seconds, 0);
            node->removeFromParent(true);
            playTimeFish();
            addTime(nullptr, seconds * 10);
            pendingAddTime = stillFlying;
        })));
}

void InGame::setBarTime() {
    int s = (std::max(timeLeft, 0) + 9) / 10;
    int m = 0, r = 0;
    if (s < 180) {
        m = s / 60;
        r = s % 60;
    } else {
        m = 3;
        r = 0;
        s = 180;
    }
    fw::Sprite* orange = timeBars[0].get();
    fw::Sprite* yellow = timeBars[1].get();
    fw::Sprite* green = timeBars[2].get();
    const float B = timebarBg->getContentSize().width;
    auto setWidth = [](fw::Sprite* fill, float w) {
        fill->setTextureRect(fw::Rect(0, 0, w, fill->getContentSize().height));
    };
    if (s < 60) {
        setWidth(yellow, 0);
        setWidth(green, 0);
        currentTimeBar = orange;
    } else if (s == 60) {
        setWidth(orange, B);
        setWidth(yellow, 0);
        setWidth(green, 0);
        currentTimeBar = orange;
    } else if (s < 120) {
        setWidth(orange, B);
        setWidth(green, 0);
        currentTimeBar = yellow;
    } else if (s == 120) {
        setWidth(orange, B);
        setWidth(yellow, B);
        setWidth(green, 0);
        currentTimeBar = yellow;
    } else if (s < 180) {
        setWidth(orange, B);
        setWidth(yellow, B);
        currentTimeBar = green;
    } else {
        setWidth(orange, B);
        setWidth(yellow, B);
        setWidth(green, B);
        currentTimeBar = green;
    }
    if (currentTimeBar != previousTimeBar) {
        timePass(timeBarLight.get());
        previousTimeBar = currentTimeBar;
    }
    char text[16];
    std::snprintf(text, sizeof text, r < 10 ? "%d:0%d" : "%d:%d", m, r);
    timeLabel->setString(text);

    const float w = r == 0 && m != 0 ? B : B * float(std::max(timeLeft, 0) % 600) / 10.0f / 60.0f;
    timeBarLight->setPositionX(w + orange->getPositionX() - 5.0f);
    if (m != 3) {
        setWidth(currentTimeBar, w);
        if (timeLeft == timeWarning) timeWillEnd();
    }
}

bool InGame::removalsPending() const {
    if (!swap->getDieTiles().empty()) return true;
    for (int i = 0; i < kCellCount; ++i) {
        const int state = swap->getTile(i)->getState();
        if (state == MyTile::STATE_DYING || state == MyTile::STATE_FALLING || state == MyTile::STATE_MOVING) {
            return true;
        }
    }
    return false;
}

void InGame::updateTimebar(float) {
    timeLeft -= 1;
    if (timeLeft >= 0) {
        setBarTime();
        return;
    }
    timeLeft = 0;
    // A bonus still flying to the clock counts: play goes on when it lands.
    if (pendingAddTime != 0) return;
    // A line released at the last moment is finished first, so its groups are scored too.
    if (swap->getIsSwap() == Swap::MODE_LINE && lineDragging && lineDirection != 0) {
        cancelTimer(this, &InGame::updateLineTimeToHint);
        lineToDelete(nullptr, true);
        lineDragging = false;
    }
    // Groups still shaking, jumping, falling or cascading are removed and scored before the end,
    // so the final score is the one reported and stored. No new move starts meanwhile.
    if (removalsPending() && removalWaitTicks < kMaxRemovalWaitTicks) {
        if (!waitingForRemovals) {
            waitingForRemovals = true;
            setTouchEnabled(false);
            if (toolMenu) toolMenu->setEnabled(false);
        }
        ++removalWaitTicks;
        return;
    }
    if (removalWaitTicks >= kMaxRemovalWaitTicks) {
        fw::log("InGame: time up with removals still under way after %d ticks; ending anyway", removalWaitTicks);
    }
    timeUp();
}

void InGame::timeUp() {
    cancelTimer(this, &InGame::updateTimebar);
    timeOver = true;
    // The game-over buttons are pressed with the hand, whatever the line stick left it at.
    if (remoteController) remoteController->getMenuController()->setIsEnable(true);
    waitingForRemovals = false;
    removalWaitTicks = 0;
    timeLabel->setVisible(false);
    timeBarLight->setVisible(false);
    redLight->stopAllActions();
    redLight->setVisible(false);
    if (swap->getIsSwap() == Swap::MODE_LINE) {
        if (lineDragging && lineDirection != 0) {
            cancelTimer(this, &InGame::updateLineTimeToHint);
            lineToDelete(nullptr, true);
            lineDragging = false;
        }
        if (remoteController) cancelTimer(this, &InGame::updateStickMove);
    } else {
        unscheduleAllSelectors();
        // The count-up stops with the timers: show the final score at once, with every level it
        // passes, as the count-up would have.
        shownScore = score->getScores();
        scoreLabel->setString(decimal(shownScore));
        for (int guard = 0; guard < 1000 && passLevelTarget(); ++guard) {
        }
    }

    const fw::Size win = fw::Director::getInstance().getWinSize();
    const fw::Vec2 at = boardClip->getPosition();
    fw::Sprite* band = fw::Sprite::create();
    band->setColor(fw::Color3B(0, 0, 0));
    band->setTextureRect(fw::Rect(0, 0, win.width, bm->getContentSize().height * 0.25f));
    band->setOpacity(125);
    band->setPosition(at);
    contentLayer->addChild(band, 4);
    band->runAction(fw::Sequence::create(fw::DelayTime::create(2.2f), fw::RemoveSelf::create()));

    fw::Sprite* timeOverSprite = fw::Sprite::createWithSpriteFrameName("time_over.png");
    timeOverSprite->setPosition(at);
    contentLayer->addChild(timeOverSprite, 4);
    timeOverSprite->runAction(fw::Sequence::create(
        fw::Spawn::create(fw::ScaleTo::create(1.0f, 3.0f), fw::FadeOut::create(1.0f)), fw::RemoveSelf::create()));

    fw::Sprite* gameOverSprite = fw::Sprite::createWithSpriteFrameName("game_over.png");
    gameOverSprite->setPosition(at);
    gameOverSprite->setOpacity(0);
    contentLayer->addChild(gameOverSprite, 4);
    gameOverSprite->runAction(fw::Sequence::create(
        fw::DelayTime::create(1.1f), fw::FadeIn::create(0.0f),
        fw::Spawn::create(fw::ScaleTo::create(1.0f, 3.0f), fw::FadeOut::create(1.0f)), fw::RemoveSelf::create()));

    if (GameOver* panel = GameOver::create(remoteController)) {
        contentLayer->addChild(panel, 5);
        panel->initWith(score);
        panel->setPosition(at);
        if (fw::Sprite* panelBg = panel->getBg()) {
            panelBg->setScale(0.0f);
            panelBg->runAction(fw::Sequence::create(fw::DelayTime::create(2.1f), fw::ScaleTo::create(0.5f, 1.0f)));
        }
    }

    SoundManager::sharedInstance()->playEffectTimeover();
    musicFade();
    AdBanner::destroy();
    toolMenu->setEnabled(false);
    setBarTime();
}

void InGame::timePass(fw::Sprite* light) {
    if (!light) return;
    const char* word = currentTimeBar == timeBars[1].get()   ? "yellow"
                       : currentTimeBar == timeBars[2].get() ? "green"
                                                             : "orange";
    light->stopAllActions();
    fw::Animation* animation = fw::Animation::create();
    for (int i = 1; i <= 6; ++i) animation->addSpriteFrameWithName(formatWord("timebar_%s_light%d.png", word, i));
    animation->setDelayPerUnit(0.1f);
    light->runAction(fw::RepeatForever::create(fw::Animate::create(animation)));
}

void InGame::timeWillEnd() {
    SoundManager::sharedInstance()->playEffectTimeWOver();
    fw::Sprite* orange = timeBars[0].get();
    const fw::Size fill = orange->getContentSize();
    orange->setTexture(fw::TextureCache::getInstance()->addImage(DefinePictureName::sQRNbarTimeRed));
    orange->setTextureRect(fw::Rect(0, 0, fill.width, fill.height));
    timeBarLight->stopAllActions();
    timeBarLight->runAction(loopFrames("timebar_red_light%d.png", 1, 6, 0.1f));
    if (redLight->getParent()) redLight->removeFromParent(true);
    contentLayer->addChild(redLight.get());
    redLight->runAction(loopFrames("red_light%d.png", 1, 6, 0.1f));
}

void InGame::playTimeFish() {
    fw::Animation* bite = numberedAnimation("time_fish%d.png", 1, 4, 0.1f);
    bite->setRestoreOriginalFrame(true);
    timeFish->runAction(fw::Animate::create(bite));
    fw::Sprite* glow = fw::Sprite::create();
    glow->setPosition(centreOf(timeFish));
    timeFish->addChild(glow);
    glow->runAction(fw::Sequence::create(fw::DelayTime::create(0.4f),
                                         fw::Animate::create(numberedAnimation("fish_addtime_light%d.png", 1, 4, 0.1f)),
                                         fw::RemoveSelf::create()));
}

// ---- levels ----

void InGame::levelUp() {
    SoundManager* sound = SoundManager::sharedInstance();
    sound->playIngameMusic();
    sound->playEffectLevelUp();

    const fw::Size win = fw::Director::getInstance().getWinSize();
    fw::Sprite* banner = fw::Sprite::create();
    fw::Sprite* levelWord = fw::Sprite::createWithSpriteFrameName("level.png");
    const fw::Size levelSize = levelWord->getContentSize();
    levelWord->setPosition(-levelSize.width / 5.0f, 0.0f);
    banner->addChild(levelWord);
    fw::LabelBMFont* number = fw::LabelBMFont::create(format("%d", score->getLevel()), DefinePictureName::sQRNfontLevelUp);
    number->setPosition(levelSize.width / 2.0f, 1.0f);
    banner->addChild(number);
    fw::Sprite* clock = fw::Sprite::createWithSpriteFrameName("icon_time.png");
    const fw::Size iconSize = clock->getContentSize();
    const float lowY = -levelSize.height / 2.0f - iconSize.height / 2.0f;
    clock->setPosition(iconSize.width, lowY);
    banner->addChild(clock);
    fw::LabelBMFont* bonus =
        fw::LabelBMFont::create(format("+%d", score->getAddTimeForNewLevel()), DefinePictureName::sQRNfont5White);
    bonus->setPosition(-8.0f, lowY);
    banner->addChild(bonus);
    fw::Sprite* bubble = fw::Sprite::createWithSpriteFrameName("level_bubble1.png");
    const float bubbleW = bubble->getContentSize().width;
    bubble->runAction(loopFrames("level_bubble%d.png", 1, 3, 0.1f));
    banner->addChild(bubble);
    banner->setPosition(-bubbleW / 2.0f, win.height * 2.0f / 3.0f);
    contentLayer->addChild(banner);
    banner->runAction(fw::Sequence::create(fw::MoveBy::create(3.5f, fw::Vec2(win.width + 2.0f * bubbleW, 0.0f)),
                                           fw::RemoveSelf::create()));
    banner->runAction(fw::Sequence::create(
        fw::DelayTime::create(0.875f),
        fw::CallFuncN::create([this](fw::Node* node) { levelUpAddTime(nullptr, node); })));

    nextTileSprite->runAction(fw::Spawn::create(
        fw::FadeOut::create(0.1f),
        fw::MoveBy::create(0.1f, fw::Vec2(0.0f, -levelWaterTop->getContentSize().height - 10.0f))));

    levelWater->setColor(fw::Color3B(uint8_t(fw::random32() % 255), uint8_t(fw::random32() % 255),
                                     uint8_t(fw::random32() % 255)));
    levelBarDown = true;
    levelWater->stopAllActions();
    levelWater->runAction(fw::Sequence::create(fw::ScaleTo::create(2.5f, 1.0f, 0.0f),
                                               fw::CallFunc::create([this] { levelBarDownOver(); })));
    levelWaterTop->runAction(
        fw::MoveTo::create(2.5f, fw::Vec2(levelWaterTop->getPositionX(), barUp->getContentSize().height * 19.0f / 97.0f)));
}

void InGame::levelUpAddTime(fw::Node*, fw::Node* banner) {
    addTimeAction(banner, score->getAddTimeForNewLevel());
    const int mode = swap->getIsSwap();
    if ((mode == Swap::MODE_RIPPLES || mode == Swap::MODE_LINE) && score->getLevel() <= 4) {
        MyTile::addOneTileToShow();
    } else {
        MyTile::replaceTileToShow(swap.get(), tileSprites, kCellCount);
    }
    const fw::Size upSize = barUp->getContentSize();
    const float x = upSize.width * 578.0f / 627.0f;
    nextTileSprite->stopAllActions();
    nextTileSprite->setDisplayFrameWithName(blockFrame(MyTile::getNextToShow()));
    nextTileSprite->setPosition(x, upSize.height);
    nextTileSprite->runAction(fw::Spawn::create(fw::FadeIn::create(0.1f),
                                                fw::MoveTo::create(0.1f, fw::Vec2(x, upSize.height * 47.0f / 97.0f))));
}

void InGame::setLevelBar() {
    if (levelBarDown) return;
    const long long top = score->getSLTop(score->getLevel());
    // In floating point: whole-number division would keep the gauge empty until the target. A level
    // whose target lies at or below its start is already passed: full.
    double p = top > levelBaseScore ? double(shownScore - levelBaseScore) / double(top - levelBaseScore) : 1.0;
    p = std::min(std::max(p, 0.0), 1.0);
    levelWater->setScaleY(float(p));
    const float lift = WinSizeD::sharedWD()->getDType() == 2 ? 10.0f : 5.0f;
    levelWaterTop->setPosition(levelWaterTop->getPositionX(), float(p) * levelWater->getContentSize().height +
                                                                  levelWaterTop->getContentSize().height + lift);
}

void InGame::levelAction() { levelWaterTop->runAction(loopFrames("water%d.png", 1, 4, 0.1f)); }

void InGame::levelBarDownOver() { levelBarDown = false; }

void InGame::setStringToLLevel(float) {
    const bool wasShowingLevel = levelLabelShowsLevel;
    levelLabelShowsLevel = !levelLabelShowsLevel;
    const float barWidth = barUp->getContentSize().width;
    if (wasShowingLevel) {
        setLevelText(levelLabel, decimal(score->getSLTop(score->getLevel())), barWidth);
    } else {
        char text[128];
        std::snprintf(text, sizeof text, "%s %d-%d", QRNLocalizedString::getStringByKey("INGAME_LEVEL").c_str(),
                      score->getLevel(), score->getLevel() + 1);
        setLevelText(levelLabel, text, barWidth);
    }
}

// ---- hot mode and combos ----

void InGame::setHotTime(float value) {
    hotTime = std::min(std::max(value, 0.0f), 100.0f);
    const float width = barUp->getContentSize().width / 627.0f * (hotTime / 100.0f) * 120.0f;
    hotBar->setTextureRect(fw::Rect(0, 0, width, hotBar->getContentSize().height));
    if (hotTime == 100.0f && !score->getIsHot()) {
        score->setIsHot(true);
        hotTime = 100.0f;
        score->setThot(score->getThot() + 1);
        hotAction();
    } else if (hotTime == 0.0f && score->getIsHot()) {
        score->setIsHot(false);
        if (hotFlame) {
            hotFlame->removeFromParent(true);
            hotFlame = nullptr;
        }
        hotLayer->removeAllChildren(true);
    }
}

void InGame::updateTimehot(float) {
    float step = 0.0f;
    if (score->getIsHot()) {
        step = 1.0f;
    } else {
        switch (swap->getIsSwap()) {
            case Swap::MODE_CLICK:
            case Swap::MODE_LINE: step = 0.2f; break;
            case Swap::MODE_RIPPLES:
            case Swap::MODE_CLASSIC: step = 0.1f; break;
            default: return;  // jumple keeps an idle gauge
        }
    }
    setHotTime(hotTime - step);
}

void InGame::hotAction() {
    const fw::Size upSize = barUp->getContentSize();
    if (hotFlame) hotFlame->removeFromParent(true);
    hotFlame = fw::Sprite::create();
    hotFlame->setPosition(upSize.width * 306.0f / 627.0f, upSize.height * 29.0f / 74.0f);
    barUp->addChild(hotFlame);
    hotFlame->runAction(loopFrames("hotmode_flash%d.png", 1, 4, 0.1f));

    hotLayer->removeAllChildren(true);
    const float W = bm->getContentSize().width;
    const float x0 = W * 49.0f / 634.0f, y0 = W * 53.0f / 634.0f, h = W * 153.0f / 1268.0f;
    for (int i = 0; i < 16; ++i) {
        fw::Vec2 strip, spark;
        bool side = true;
        if (i < 4) {
            strip = fw::Vec2(x0 - h / 2, y0 + h / 2 + 2 * h * float(i));
            spark = fw::Vec2(strip.x, strip.y - h);
        } else if (i < 8) {
            strip = fw::Vec2(x0 + h / 2 + 2 * h * float(i - 4), y0 + h / 2 + 7 * h);
            spark = fw::Vec2(strip.x - h, strip.y);
            side = false;
        } else if (i < 12) {
            strip = fw::Vec2(x0 + h / 2 + 7 * h, y0 + h / 2 + 2 * h * float(11 - i));
            spark = fw::Vec2(strip.x, strip.y + h);
        } else {
            strip = fw::Vec2(x0 + h / 2 + 2 * h * float(15 - i), y0 - h / 2);
            spark = fw::Vec2(strip.x + h, strip.y);
            side = false;
        }
        // Neighbouring strips run one frame apart, so the light travels round the board.
        fw::Animation* run = fw::Animation::create();
        for (int j = 0; j < 8; ++j) {
            char name[48];
            std::snprintf(name, sizeof name, "hotmode_light%d%s.png", (i + j) % 8 + 1, side ? "_v" : "");
            run->addSpriteFrameWithName(name);
        }
        run->setDelayPerUnit(0.1f);
        fw::Sprite* light = fw::Sprite::create();
        light->setPosition(strip);
        hotLayer->addChild(light);
        light->runAction(fw::RepeatForever::create(fw::Animate::create(run)));
        for (const fw::Vec2& at : {strip, spark}) {
            fw::Sprite* sparkle = fw::Sprite::create();
            sparkle->setPosition(at);
            hotLayer->addChild(sparkle);
            sparkle->runAction(loopFrames("light_point%d.png", 1, 4, 0.1f));
        }
    }
}

void InGame::loadComboResources() {
    static const char* const letters[5] = {"combo-c.png", "combo-o.png", "combo-m.png", "combo-b.png", "combo-o.png"};
    fw::Node* previous = nullptr;
    for (int tag = 6; tag >= 2; --tag) {
        fw::Sprite* letter = fw::Sprite::createWithSpriteFrameName(letters[tag - 2]);
        const float w = letter->getContentSize().width;
        if (!previous) {
            letter->setPosition(-w, 0.0f);
        } else {
            letter->setPosition(previous->getPositionX() - previous->getContentSize().width / 2.0f - w / 2.0f, 0.0f);
        }
        comboNode->addChild(letter, 0, tag);
        previous = letter;
    }
    fw::LabelBMFont* count = fw::LabelBMFont::create("0", DefinePictureName::sQRNfont1);
    const fw::Size size = count->getContentSize();
    count->setPosition(previous->getPositionX() - previous->getContentSize().width / 2.0f - size.width / 2.0f - 1.0f,
                       -size.height / 6.0f);
    comboNode->addChild(count, 0, 1);
}

void InGame::comboAction(int count) {
    cancelTimer(this, &InGame::comboFailAction);
    cancelTimer(this, &InGame::comboBubble);
    if (swap->getIsSwap() == Swap::MODE_JUMPLE) {
        scheduleOnce(&InGame::comboFailAction, 7.0f);
        schedule(&InGame::comboBubble, 7.0f / 6.0f, 5);
    } else {
        scheduleOnce(&InGame::comboFailAction, 3.0f);
        schedule(&InGame::comboBubble, 0.5f, 5);
    }
    if (count < 2) return;
    comboAddBubble();
    if (count == 2) comboNode->runAction(fw::ScaleTo::create(0.1f, 1.0f));
    if (task) taskTip(task->updateCLength(count));
    if (auto* label = dynamic_cast<fw::LabelBMFont*>(comboNode->getChildByTag(1))) {
        const float oldWidth = label->getContentSize().width;
        label->setString(format("%d", count));
        const float newWidth = label->getContentSize().width;
        // The right edge stays against the "c".
        if (newWidth != oldWidth) label->setPositionX(label->getPositionX() + (oldWidth - newWidth) / 2.0f);
    }
}

void InGame::comboForMove() {
    // Read after the exchange rule, which has queued this move's groups: an accepted move always
    // adds one and opens the combo window. The window, not this test, is what ends a combo.
    if (!swap->getDieTiles().empty()) {
        score->setComboCount(score->getComboCount() + 1);
        comboAction(score->getComboCount());
    } else {
        score->setComboCount(1);
    }
}

void InGame::comboFailAction(float) {
    score->setComboCount(0);
    comboNode->runAction(fw::ScaleTo::create(0.1f, 0.0f));
}

void InGame::comboAddBubble() {
    for (int tag = 2; tag <= 6; ++tag) {
        fw::Node* letter = comboNode->getChildByTag(tag);
        if (!letter || letter->getChildByTag(1)) continue;
        fw::Sprite* bubble = fw::Sprite::createWithSpriteFrameName("bubble-1.png");
        bubble->setPosition(centreOf(letter));
        letter->addChild(bubble, 0, 1);
    }
}

void InGame::comboBubble(float) {
    for (int tag = 6; tag >= 2; --tag) {
        fw::Node* letter = comboNode->getChildByTag(tag);
        if (!letter || !letter->getChildByTag(1)) continue;
        letter->removeChildByTag(1, true);
        fw::Sprite* burst = fw::Sprite::create();
        burst->setPosition(centreOf(letter));
        letter->addChild(burst);
        burst->runAction(fw::Sequence::create(fw::Animate::create(numberedAnimation("bubble-%d.png", 2, 3, 0.05f)),
                                              fw::RemoveSelf::create()));
        return;
    }
}

// ---- score display and achievements ----

void InGame::addScoreAnim(int cell) {
    if (cell < 0 || cell >= kCellCount) {
        fw::log("InGame::addScoreAnim: cell %d not on the board; points counted without the float", cell);
        addScore();
        return;
    }
    if (!score->getIsHot() && !score->getIskillall()) setHotTime(hotTime + float(score->getEliminateAmount()));

    fw::LabelBMFont* points = score->getShowN();
    const fw::Size bmSize = bm->getContentSize();
    const fw::Sprite* over = cell % 8 == 7 ? tileSprites[cell - 1] : tileSprites[cell];
    points->setPosition(boardClip->getPositionX() - bmSize.width / 2.0f + over->getPositionX(),
                        boardClip->getPositionY() - bmSize.height / 2.0f + tileSprites[cell]->getPositionY());
    points->setScale(0.0f);
    contentLayer->addChild(points);
    const float rise = tileSprites[0]->getContentSize().height;
    auto leave = [rise] {
        return fw::Spawn::create(fw::MoveBy::create(0.7f, fw::Vec2(0.0f, rise)), fw::FadeOut::create(0.7f));
    };
    points->runAction(fw::Sequence::create(fw::ScaleTo::create(0.4f, 1.0f), fw::DelayTime::create(0.3f), leave(),
                                           fw::RemoveSelf::create()));
    const fw::Vec2 p = points->getPosition();
    const float halfP = points->getContentSize().width / 2.0f;

    bool comboShown = false;
    if (score->getComboCount() > 1) {
        if (fw::Sprite* badge = score->getShowEOH(false)) {
            badge->setCascadeOpacityEnabled(true);
            badge->setPosition(p.x + halfP + badge->getContentSize().width / 2.0f, p.y + 3.0f);
            badge->setScale(0.0f);
            contentLayer->addChild(badge);
            badge->runAction(fw::Sequence::create(fw::DelayTime::create(0.1f), fw::ScaleTo::create(0.4f, 1.0f),
                                                  fw::DelayTime::create(0.2f), leave(), fw::RemoveSelf::create()));
            comboShown = true;
        }
    }
    if (score->getIsHot()) {
        if (fw::Sprite* badge = score->getShowEOH(true)) {
            const float b = comboShown ? 1.0f : 0.0f;
            const float w = badge->getContentSize().width;
            badge->setCascadeOpacityEnabled(true);
            badge->setPosition(p.x + halfP + (comboShown ? w * 3.0f / 2.0f : w / 2.0f), p.y + 3.0f);
            badge->setScale(0.0f);
            contentLayer->addChild(badge);
            badge->runAction(fw::Sequence::create(fw::DelayTime::create((b + 1.0f) * 0.1f),
                                                  fw::ScaleTo::create(0.4f, 1.0f),
                                                  fw::DelayTime::create((2.0f - b) * 0.1f), leave(),
                                                  fw::RemoveSelf::create()));
        }
    }
    addScore();
}

void InGame::addScore() {
    if (!taskTipShown) score->setScores(score->getScores() + score->getSAdd());
    taskTipShown = false;
    // At least one point a tick: a difference below 25 would otherwise never be counted.
    scoreStep = std::max((score->getScores() - shownScore) / 25, 1LL);
    schedule(&InGame::updateScore, 0.04f);
    checkAchievements();
}

void InGame::updateScore(float) {
    const long long real = score->getScores();
    if (shownScore == real) {
        cancelTimer(this, &InGame::updateScore);
        return;
    }
    shownScore = real - shownScore < scoreStep ? real : shownScore + scoreStep;
    scoreLabel->setString(decimal(shownScore));
    if (!passLevelTarget()) setLevelBar();
}

bool InGame::passLevelTarget() {
    if (shownScore <= score->getSLTop(score->getLevel())) return false;
    score->setLevel(score->getLevel() + 1);
    levelBaseScore = score->getScores();
    levelUp();
    char text[128];
    std::snprintf(text, sizeof text, "%s %d", QRNLocalizedString::getStringByKey("INGAME_LEVEL").c_str(),
                  score->getLevel());
    setLevelText(levelLabel, text, barUp->getContentSize().width);
    return true;
}

void InGame::checkAchievements() {
    const int mode = score->getModeType();
    for (int k = 1; k <= kAchievementsPerMode; ++k) {
        AchievementType type = achievementTypeFor(mode, k);
        checkAchievementWithScore(shownScore, achievementThreshold(mode, k), achievementIdentifier(type).c_str(), type);
    }
}

void InGame::checkAchievementWithScore(long long value, long long threshold, const char* identifier,
                                       AchievementType type) {
    if (value < threshold) return;
    if (checkUnlockAchievement(identifier)) saveUnlockAchievementType(type);
}

bool InGame::checkUnlockAchievement(const char* identifier) {
    if (!identifier || !*identifier) return false;
    std::vector<std::string>& reported = reportedAchievements();
    if (std::find(reported.begin(), reported.end(), identifier) != reported.end()) return false;
    if (GameCenterHelper::getAchievementForIdentifier(identifier)) return false;
    GameCenterHelper::reportAchievement(identifier, 100.0);
    reported.emplace_back(identifier);
    return true;
}

void InGame::forgetReportedAchievements() { reportedAchievements().clear(); }

void InGame::saveUnlockAchievementType(AchievementType type) {
    if (std::find(pendingAchievements.begin(), pendingAchievements.end(), type) == pendingAchievements.end()) {
        pendingAchievements.push_back(type);
    }
}

void InGame::checkShowAchievement(float) {
    if (achievementShowing || pendingAchievements.empty()) return;
    if (achievementPanel) achievementPanel->removeFromParent(true);
    if (achievementLabel) achievementLabel->removeFromParent(true);
    achievementPanel = achievementLabel = nullptr;

    const AchievementType type = pendingAchievements.front();
    pendingAchievements.erase(pendingAchievements.begin());
    fw::Sprite* panel = fw::Sprite::create(achievementPanelImage(score->getModeType()));
    if (fw::Sprite* head = getAchievementHeadByType(type)) {
        head->setPosition(centreOf(panel));
        panel->addChild(head);
    }
    fw::Sprite* label = getAchievementLabelByType(type);
    // Both halves or neither: a banner without its name is skipped, and nothing of it is kept.
    if (!panel || !label) return;
    contentLayer->addChild(panel, 1);
    contentLayer->addChild(label, 1);
    achievementPanel = panel;
    achievementLabel = label;
    achievementSlideIn();
}

// The achievement pictures are single files drawn for the HD canvas; the SD canvas shows them at half.
static float achievementImageScale() { return Resources::isLargeResource ? 1.0f : 0.5f; }

fw::Sprite* InGame::getAchievementHeadByType(AchievementType type) {
    if (!isAchievementType(type)) return nullptr;
    achievementTexture = achievementHeadImage(type);
    return fw::Sprite::create(achievementTexture);
}

fw::Sprite* InGame::getAchievementLabelByType(AchievementType type) {
    if (!isAchievementType(type)) return nullptr;
    const std::string name = QRNLocalizedString::getStringByKey(achievementNameKey(type).c_str());
    if (name.empty()) return nullptr;
    fw::Sprite* panel = fw::Sprite::create("achievements/namepanel.png");
    const fw::Size size = panel->getContentSize();
    // The font is the canvas's own, so on the half-scaled SD panel it is drawn twice as large to read
    // the same as in HD.
    const float textScale = 0.9f / achievementImageScale();
    fw::LabelBMFont* text = fw::LabelBMFont::create(name, DefinePictureName::sQRNfont1White, size.width / textScale,
                                                    fw::TextAlignment::Center);
    text->setPosition(size.width / 2.0f, size.height / 2.0f - 5.0f);
    text->setScale(textScale);
    panel->addChild(text);
    return panel;
}

void InGame::achievementSlideIn() {
    if (!achievementPanel || !achievementLabel) return;
    fw::Director& director = fw::Director::getInstance();
    const fw::Size V = director.getVisibleSize();
    const fw::Vec2 O = contentLayer->convertToNodeSpace(director.getVisibleOrigin());
    fw::Sprite* panel = achievementPanel;
    fw::Sprite* label = achievementLabel;
    panel->setCascadeOpacityEnabled(true);
    achievementShowing = true;
    const float full = achievementImageScale();
    panel->setPosition(O + fw::Vec2(V.width * 0.1f, V.height * 0.5f + panel->getContentSize().height * full / 2.0f));
    panel->setOpacity(0);
    panel->setScale(0.2f * full);
    panel->runAction(fw::Spawn::create(fw::FadeIn::create(0.5f),
                                       fw::MoveBy::create(1.0f, fw::Vec2(V.width / 2.0f - panel->getPositionX(), 0.0f)),
                                       fw::ScaleTo::create(0.7f, full)));
    label->setCascadeOpacityEnabled(true);
    label->setPosition(O.x + V.width * 0.25f, panel->getPositionY() - panel->getContentSize().height * full / 2.0f -
                                                  label->getContentSize().height * full * 0.6f);
    label->setOpacity(0);
    label->setScale(0.2f * full);
    label->runAction(fw::Spawn::create(
        fw::FadeIn::create(0.5f), fw::ScaleTo::create(0.7f, full),
        fw::Sequence::create(fw::MoveBy::create(1.0f, fw::Vec2(V.width / 2.0f - label->getPositionX(), 0.0f)),
                             fw::CallFunc::create([this] { achievementSlideOut(); }))));
}

void InGame::achievementSlideOut() {
    if (!achievementPanel || !achievementLabel) return;
    fw::Director& director = fw::Director::getInstance();
    const fw::Size V = director.getVisibleSize();
    const fw::Vec2 O = contentLayer->convertToNodeSpace(director.getVisibleOrigin());
    achievementPanel->runAction(fw::Spawn::create(
        fw::FadeOut::create(0.5f),
        fw::MoveBy::create(1.0f, fw::Vec2(O.x + V.width * 0.9f - achievementPanel->getPositionX(), 0.0f))));
    achievementLabel->runAction(fw::Spawn::create(
        fw::FadeOut::create(0.5f),
        fw::Sequence::create(
            fw::MoveBy::create(1.0f, fw::Vec2(O.x + V.width * 0.75f - achievementLabel->getPositionX(), 0.0f)),
            fw::CallFunc::create([this] { achievementSlideEnd(); }))));
}

void InGame::achievementSlideEnd() {
    achievementShowing = false;
    if (achievementPanel) achievementPanel->removeFromParent(true);
    if (achievementLabel) achievementLabel->removeFromParent(true);
    achievementPanel = achievementLabel = nullptr;
    if (!achievementTexture.empty()) {
        fw::TextureCache* textures = fw::TextureCache::getInstance();
        textures->removeTextureForKey(achievementTexture);
        for (int mode = 0; mode < 5; ++mode) textures->removeTextureForKey(achievementPanelImage(mode));
    }
}

// ---- missions ----

void InGame::taskTip(int rowTag) {
    if (rowTag == 0 || !task) return;
    const int32_t* goals = task->goalsForRow(rowTag);
    if (!goals) {
        fw::log("InGame::taskTip: no mission row %d", rowTag);
        return;
    }
    SoundManager::sharedInstance()->playEffectTaskComplete();
    taskTipShown = true;
    const long long S = score->getScores();

    fw::Sprite* tip = fw::Sprite::createWithSpriteFrameName("task_bar_up.png");
    taskTipSprite = tip;
    contentLayer->addChild(tip, 1);
    const int n = task->stageForRow(rowTag) - 1;
    const int r = std::max(n - 1, 0);
    static const char* const icons[5] = {"icon_creatures.png", "icon_4groups.png", "icon_5groups.png",
                                         "icon_6groups.png", "icon_combo.png"};
    const fw::Size size = tip->getContentSize();
    const float w = size.width, h = size.height;
    fw::Sprite* icon = fw::Sprite::createWithSpriteFrameName(icons[(rowTag - 1) / 5]);
    icon->setPosition(w * 147.0f / 628.0f, h * 32.0f / 74.0f);
    tip->addChild(icon);
    const int scoreReward = task->getScoreA()[r];
    const int coinReward = task->getCoinA()[r];
    const int timeReward = task->getTimeA()[r];
    struct Reward {
        std::string text;
        float x;
    };
    const Reward rewards[3] = {{format("+%d%%", scoreReward), 286}, {format("+%d", coinReward), 383},
                               {format("+%d", timeReward), 462}};
    for (const Reward& reward : rewards) {
        fw::LabelBMFont* label = fw::LabelBMFont::create(reward.text, DefinePictureName::sQRNfont5White);
        label->setAnchorPoint(fw::Vec2(1.0f, 0.5f));
        label->setPosition(w * reward.x / 628.0f, h * 14.0f / 74.0f);
        tip->addChild(label);
    }
    for (int j = 0; j < 10; ++j) {
        const fw::Vec2 at(float(213 + 34 * j) * w / 628.0f, h * 45.0f / 74.0f);
        fw::Sprite* dark = fw::Sprite::createWithSpriteFrameName("star_dark.png");
        dark->setPosition(at);
        tip->addChild(dark);
        if (j < n - 1) {
            fw::Sprite* lit = fw::Sprite::createWithSpriteFrameName("star_light.png");
            lit->setPosition(at);
            tip->addChild(lit);
        }
    }
    const fw::Size win = fw::Director::getInstance().getWinSize();
    const fw::Vec2 above(win.width / 2.0f, win.height + h / 2.0f);
    tip->setPosition(above);
    tip->runAction(fw::Sequence::create(
        fw::MoveTo::create(0.3f, fw::Vec2(barUp->getPositionX(),
                                          barUp->getPositionY() - barUp->getContentSize().height * 10.0f / 97.0f)),
        fw::CallFuncN::create([this, n](fw::Node* node) { addStars(node, n); }), fw::DelayTime::create(2.0f),
        fw::MoveTo::create(0.3f, above), fw::CallFuncN::create([this](fw::Node* node) {
            if (taskTipSprite == node) taskTipSprite = nullptr;
        }),
        fw::RemoveSelf::create()));

    // The reward, computed in 64 bits: 5 % of a score beyond 429,496,729 stays positive.
    score->setScores(score->getScores() + S * scoreReward / 100);
    addScore();
    addTimeAction(tip, timeReward);
    score->setCoin(score->getCoin() + coinReward);
    score->saveCoinsToLocal();
    updateCoinsForUI();
}

void InGame::addStars(fw::Node* sender, int n) {
    if (!sender || n == 0) return;
    const fw::Size size = sender->getContentSize();
    const fw::Vec2 at(float(n * 34 + 179) * size.width / 628.0f, size.height * 45.0f / 74.0f);
    fw::Sprite* lit = fw::Sprite::createWithSpriteFrameName("star_light.png");
    lit->setPosition(at);
    sender->addChild(lit);
    fw::Sprite* sparkle = fw::Sprite::create();
    sparkle->setPosition(at);
    sender->addChild(sparkle);
    sparkle->runAction(fw::Sequence::create(
        fw::Animate::create(numberedAnimation("star%d.png", 1, 2, 0.1f, false, true)), fw::RemoveSelf::create()));
}

// ---- tools, coins and the pause bar ----

void InGame::bClick(fw::Ref* sender) {
    if (timeOver) return;
    auto* button = dynamic_cast<fw::MenuItem*>(sender);
    if (!button) return;
    SoundManager* sound = SoundManager::sharedInstance();
    switch (button->getTag()) {
        case kToolKillAll:
            sound->playEffectBTNKillall();
            killAll();
            break;
        case kToolShuffle:
            sound->playEffectBTNShuffle();
            // Shuffling over falling or moving tiles would leave sprites and board apart: refused,
            // and not charged.
            if (tilesInMotion()) {
                fw::log("InGame: shuffle refused while tiles are still moving");
                break;
            }
            if (deductCoin(kShuffleCost, button)) shuffle();
            break;
        case kToolHint:
            sound->playEffectBTNHint();
            comboFailAction();
            if (deductCoin(kHintCost, button)) {
                menuHintsTouch(button);
                button->setEnabled(false);
                stopClick(button);
            }
            break;
        case kToolPause:
            sound->playEffectBTNPause();
            paused = true;
            pauseAllSchedulerAndActions();
            pause();
            break;
        default: fw::log("InGame::bClick: no tool with tag %d", button->getTag()); break;
    }
}

void InGame::killAll() {
    scheduleOnce(&InGame::backMenu, 8.0f);
    toolMenu->setEnabled(false);
    toolMenu->setVisible(false);
    coinsBar->setVisible(false);

    fw::Node* killButton = toolMenu->getChildByTag(kToolKillAll);
    fw::MenuItemSprite* close =
        frameButton("kill_all_button1.png", "kill_all_button1_press.png", fw::menuCallback(this, &InGame::kClick));
    close->setTag(0);
    close->setPosition(killButton ? killButton->getPosition() : fw::Vec2());

    std::vector<std::string> kinds = MyTile::getTilesTotleShow();
    kinds.erase(std::remove(kinds.begin(), kinds.end(), std::string("bomb")), kinds.end());
    const int n = swap->getIsSwap() == Swap::MODE_CLICK ? 5 : 6;
    const float D = barDown->getContentSize().width;
    const float spacing = n == 6 ? (D - 14.0f) / 7.0f : (D - 12.0f) / 6.0f;
    std::vector<fw::MenuItem*> items;
    for (int j = 1; j <= n && !kinds.empty(); ++j) {
        fw::MenuItemSprite* button =
            frameButton("kill_all_button.png", "kill_all_button_press.png", fw::menuCallback(this, &InGame::kClick));
        button->setPosition(close->getPositionX() + spacing * float(j), close->getPositionY());
        const size_t pick = fw::random32() % kinds.size();
        const std::string kind = kinds[pick];
        kinds.erase(kinds.begin() + std::ptrdiff_t(pick));
        fw::Sprite* picture = fw::Sprite::createWithSpriteFrameName(blockFrame(kind));
        picture->setScale(0.7f);
        const fw::Size size = button->getContentSize();
        picture->setPosition(size.width / 2.0f, size.height / 2.0f + 1.0f);
        button->addChild(picture, 1);
        button->setTag(MyTile::getColor(kind));
        items.push_back(button);
    }
    items.push_back(close);
    killAllMenu = fw::Menu::createWithArray(items);
    contentLayer->addChild(killAllMenu, 1);
    registerWithCursor(remoteController, killAllMenu);
}

void InGame::backMenu(float) {
    if (!killAllMenu) return;
    cancelTimer(this, &InGame::backMenu);
    // Sliding shut: no colour is taken any more.
    killAllMenu->setEnabled(false);
    fw::Node* killButton = toolMenu->getChildByTag(kToolKillAll);
    const fw::Vec2 home = killButton ? killButton->getPosition() : fw::Vec2();
    bool first = true;
    for (fw::Node* item : killAllMenu->getChildren()) {
        if (!item->isVisible()) continue;
        if (first) {
            item->runAction(fw::Sequence::create(fw::MoveTo::create(0.2f, home),
                                                 fw::CallFunc::create([this] { backMenuB(); })));
            first = false;
        } else {
            item->runAction(fw::MoveTo::create(0.2f, home));
        }
    }
    if (first) backMenuB();
}

void InGame::backMenuB() {
    cancelTimer(this, &InGame::backMenu);
    if (!killAllMenu) return;
    fw::Menu* menu = killAllMenu;
    killAllMenu = nullptr;
    unregisterFromCursor(remoteController, menu);
    menu->removeFromParent(true);
    coinsBar->setVisible(true);
    if (!timeOver && !paused) toolMenu->setEnabled(true);
    toolMenu->setVisible(true);
}

bool InGame::deductCoin(int cost, fw::Node* item) {
    fw::Node* host = item ? item : addTimeIcon;
    const fw::Size hostSize = host->getContentSize();
    const fw::Vec2 at = item ? centreOf(item)
                             : fw::Vec2(-hostSize.width * 38.0f / 60.0f, hostSize.height * 45.0f / 63.0f);
    const float rise = tileSprites[0]->getContentSize().height;
    auto floatUp = [rise] {
        return fw::Sequence::create(
            fw::ScaleTo::create(0.4f, 1.0f), fw::DelayTime::create(0.3f),
            fw::Spawn::create(fw::MoveBy::create(0.7f, fw::Vec2(0.0f, rise)), fw::FadeOut::create(0.7f)),
            fw::RemoveSelf::create());
    };
    if (score->getCoin() < cost) {
        fw::LabelBMFont* message = fw::LabelBMFont::create(QRNLocalizedString::getStringByKey("INGAME_NOTENOUGHCOINS"),
                                                           DefinePictureName::sQRNfontScore);
        message->setScale(0.0f);
        if (coinsBar->isVisible()) {
            message->setPosition(at);
            host->addChild(message, 2);
            message->runAction(floatUp());
        } else {
            // The kill-all bar closes at once: the message floats on the screen, not on the bar.
            cancelTimer(this, &InGame::backMenu);
            message->setPosition(contentLayer->convertToNodeSpace(host->convertToWorldSpace(at)));
            contentLayer->addChild(message, 2);
            message->runAction(floatUp());
            backMenuB();
        }
        return false;
    }
    fw::Sprite* node = fw::Sprite::create();
    node->setCascadeOpacityEnabled(true);
    fw::LabelBMFont* price = fw::LabelBMFont::create(format("-%d", cost), DefinePictureName::sQRNfontScore);
    price->setPosition(-price->getContentSize().width / 2.0f, 0.0f);
    node->addChild(price);
    fw::Sprite* coin = fw::Sprite::createWithSpriteFrameName("icon_coin.png");
    coin->setPosition(coin->getContentSize().width / 2.0f, coin->getContentSize().height * 2.0f / 33.0f);
    node->addChild(coin);
    node->setPosition(at);
    node->setScale(0.0f);
    host->addChild(node, 2);
    node->runAction(floatUp());
    score->setCoin(score->getCoin() - cost);
    score->saveCoinsToLocal();
    updateCoinsForUI();
    return true;
}

void InGame::stopClick(fw::Node* item) {
    if (!item) return;
    fw::Sprite* cold = fw::Sprite::create();
    cold->setPosition(centreOf(item));
    item->addChild(cold, 2);
    cold->runAction(fw::Sequence::create(fw::Animate::create(numberedAnimation("button_cold%d.png", 1, 31, 0.1f)),
                                         fw::CallFuncN::create([this, item](fw::Node* node) { startClick(node, item); }),
                                         fw::RemoveSelf::create()));
}

void InGame::startClick(fw::Node*, fw::Node* item) {
    if (auto* button = dynamic_cast<fw::MenuItem*>(item)) button->setEnabled(true);
}

void InGame::enableItem(float) {
    if (auto* button = dynamic_cast<fw::MenuItem*>(toolMenu->getChildByTag(kToolShuffle))) button->setEnabled(true);
}

void InGame::pause() {
    // A kill-all bar still open closes first; its choice would be lost behind the pause bar anyway.
    if (killAllMenu) backMenuB();
    toolMenu->setEnabled(false);
    toolMenu->setVisible(false);
    coinsBar->setVisible(false);
    if (task) task->show();

    const bool musicOn = SoundManager::sharedInstance()->getMusicPlay();
    fw::MenuItemSprite* resume =
        frameButton("btn_resume.png", "btn_resume_press.png", fw::menuCallback(this, &InGame::pauseResume));
    fw::MenuItemSprite* help = frameButton("btn_help.png", "btn_help_press.png", fw::menuCallback(this, &InGame::pauseHelp));
    fw::MenuItemSprite* quit = frameButton("btn_quit.png", "btn_quit_press.png", fw::menuCallback(this, &InGame::pauseQuit));
    fw::MenuItemSprite* restart =
        frameButton("btn_restart.png", "btn_restart_press.png", fw::menuCallback(this, &InGame::pauseRestart));
    fw::MenuItemSprite* sound =
        musicOn ? frameButton("btn_sound.png", "btn_sound_press.png", fw::menuCallback(this, &InGame::pauseSound))
                : frameButton("btn_sound_shut.png", "btn_sound_shut_press.png",
                              fw::menuCallback(this, &InGame::pauseSound));
    const float D = barDown->getContentSize().width;
    sound->setPosition(0.0f, 0.0f);
    restart->setPosition(-D / 5.0f, 0.0f);
    help->setPosition(D / 5.0f, 0.0f);
    resume->setPosition(2.0f * D / 5.0f, 0.0f);
    quit->setPosition(-2.0f * D / 5.0f, 0.0f);
    if (pauseMenu) pauseMenu->removeFromParent(true);
    pauseMenu = fw::Menu::create(resume, help, quit, restart, sound);
    pauseMenu->setPosition(barDown->getPosition());
    contentLayer->addChild(pauseMenu, 1);
    registerWithCursor(remoteController, pauseMenu);
}

void InGame::pauseResume(fw::Ref*) {
    if (!paused && !pauseMenu) return;
    SoundManager* sound = SoundManager::sharedInstance();
    sound->playEffectBTNOther();
    sound->playEffectBTNOther();
    if (dialogFrame) {
        unregisterFromCursor(remoteController, dialogMenu);
        dialogFrame->removeFromParent(true);
        dialogFrame = nullptr;
        dialogMenu = nullptr;
    }
    if (task) task->setVisible(false);
    if (pauseMenu) {
        fw::Menu* menu = pauseMenu;
        pauseMenu = nullptr;
        unregisterFromCursor(remoteController, menu);
        menu->removeFromParent(true);
    }
    coinsBar->setVisible(true);
    toolMenu->setEnabled(true);
    toolMenu->setVisible(true);
    resumeAllSchedulerAndActions();
    paused = false;
}

void InGame::pauseHelp(fw::Ref*) {
    SoundManager* sound = SoundManager::sharedInstance();
    sound->playEffectBTNOther();
    sound->playEffectBTNOther();
    if (dialogFrame) {
        unregisterFromCursor(remoteController, dialogMenu);
        dialogFrame->removeFromParent(true);
        dialogFrame = nullptr;
        dialogMenu = nullptr;
    }
    const fw::Size win = fw::Director::getInstance().getWinSize();
    dialogFrame = fw::Sprite::createWithSpriteFrameName("help_frame.png");
    dialogFrame->setPosition(win.width / 2.0f, win.height / 2.0f);
    contentLayer->addChild(dialogFrame, 12);
    const fw::Size size = dialogFrame->getContentSize();
    fw::MenuItemSprite* close =
        frameButton("btn_shut.png", "btn_shut_press.png", fw::menuCallback(this, &InGame::restartGameNoBtn));
    close->setPosition(size.width * 302.0f / 322.0f, size.height * 219.0f / 244.0f);
    dialogMenu = fw::Menu::create(close);
    dialogMenu->setPosition(0.0f, 0.0f);
    dialogFrame->addChild(dialogMenu, 1);
    registerWithCursor(remoteController, dialogMenu);
    if (fw::Sprite* content = helpAction(swap->getIsSwap())) {
        content->setPosition(centreOf(dialogFrame));
        dialogFrame->addChild(content);
    }
}

void InGame::pauseQuit(fw::Ref*) {
    SoundManager::sharedInstance()->playEffectBTNOther();
    if (dialogFrame) {
        unregisterFromCursor(remoteController, dialogMenu);
        dialogFrame->removeFromParent(true);
    }
    const fw::Size win = fw::Director::getInstance().getWinSize();
    dialogFrame = fw::Sprite::createWithSpriteFrameName("tip_frame.png");
    dialogFrame->setPosition(win.width / 2.0f, win.height / 2.0f);
    contentLayer->addChild(dialogFrame, 12);
    const fw::Size size = dialogFrame->getContentSize();
    fw::LabelBMFont* question =
        fw::LabelBMFont::create(QRNLocalizedString::getStringByKey("INGAME_QUIT"), DefinePictureName::sQRNfont1White);
    question->setPosition(centreOf(dialogFrame));
    dialogFrame->addChild(question);
    fw::MenuItemSprite* no = captionButton("INGAME_NO", fw::menuCallback(this, &InGame::restartGameNoBtn));
    fw::MenuItemSprite* yes = captionButton("INGAME_YES", fw::menuCallback(this, &InGame::yesQuit));
    const fw::Size button = no->getContentSize();
    dialogMenu = fw::Menu::create(no, yes);
    dialogMenu->alignItemsHorizontallyWithPadding(button.width);
    dialogMenu->setPosition(size.width / 2.0f, size.height / 2.0f - button.height * 3.0f / 4.0f);
    dialogFrame->addChild(dialogMenu, 1);
    registerWithCursor(remoteController, dialogMenu);
}

void InGame::pauseRestart(fw::Ref*) {
    SoundManager::sharedInstance()->playEffectBTNOther();
    if (dialogFrame) {
        unregisterFromCursor(remoteController, dialogMenu);
        dialogFrame->removeFromParent(true);
    }
    const fw::Size win = fw::Director::getInstance().getWinSize();
    dialogFrame = fw::Sprite::createWithSpriteFrameName("tip_frame.png");
    dialogFrame->setPosition(win.width / 2.0f, win.height / 2.0f);
    contentLayer->addChild(dialogFrame, 12);
    const fw::Size size = dialogFrame->getContentSize();
    fw::LabelBMFont* question = fw::LabelBMFont::create(QRNLocalizedString::getStringByKey("INGAME_RESTART"),
                                                        DefinePictureName::sQRNfont1White);
    question->setPosition(centreOf(dialogFrame));
    dialogFrame->addChild(question);
    fw::MenuItemSprite* no = captionButton("INGAME_NO", fw::menuCallback(this, &InGame::restartGameNoBtn));
    fw::MenuItemSprite* yes = captionButton("INGAME_YES", fw::menuCallback(this, &InGame::restartGame));
    const fw::Size button = no->getContentSize();
    dialogMenu = fw::Menu::create(no, yes);
    dialogMenu->alignItemsHorizontallyWithPadding(button.width);
    dialogMenu->setPosition(size.width / 2.0f, size.height / 2.0f - button.height * 3.0f / 4.0f);
    dialogFrame->addChild(dialogMenu, 1);
    registerWithCursor(remoteController, dialogMenu);
}

void InGame::pauseSound(fw::Ref* sender) {
    SoundManager* sound = SoundManager::sharedInstance();
    auto* item = dynamic_cast<fw::MenuItemSprite*>(sender);
    if (sound->getMusicPlay()) {
        sound->musicOff();
        if (item) setButtonFrames(item, "btn_sound_shut.png", "btn_sound_shut_press.png");
    } else {
        sound->musicOn();
        sound->playEffectMenuBTNSound();
        if (item) setButtonFrames(item, "btn_sound.png", "btn_sound_press.png");
    }
}

void InGame::restartGameNoBtn(fw::Ref*) {
    SoundManager::sharedInstance()->playEffectBTNOther();
    unregisterFromCursor(remoteController, dialogMenu);
    if (dialogFrame) dialogFrame->removeFromParent(true);
    dialogFrame = nullptr;
    dialogMenu = nullptr;
}

fw::Sprite* InGame::helpAction(int mode) {
    struct Help {
        const char* key;
        const char* word;
        int frames;
        float x, y;
    };
    static const Help helps[5] = {{"INGAME_CLICK", "click", 13, 50, -38},
                                  {"INGAME_RIPPLES", "ripples", 25, 80, -59},
                                  {"INGAME_CLASSIC", "classic", 12, 71, -43},
                                  {"INGAME_LINE", "line", 15, 49, -37},
                                  {"INGAME_JUMPLE", "jumple", 17, 82, -43}};
    const Help& help = helps[mode < 0 || mode > 4 ? 0 : mode];
    fw::Size frame = dialogFrame ? dialogFrame->getContentSize() : fw::Size();
    if (frame.width <= 0) {
        if (fw::SpriteFrame* card = fw::SpriteFrameCache::getInstance()->spriteFrameByName("help_frame.png")) {
            frame = card->getOriginalSize();
        }
    }
    fw::Sprite* content = fw::Sprite::create();
    fw::LabelBMFont* text = fw::LabelBMFont::create(QRNLocalizedString::getStringByKey(help.key),
                                                    DefinePictureName::sQRNfont1White, frame.width * 0.85f,
                                                    fw::TextAlignment::Center);
    text->setPosition(0.0f, frame.height * 50.0f / 244.0f);
    content->addChild(text);
    fw::Animation* demo = fw::Animation::create();
    for (int i = 0; i < help.frames; ++i) demo->addSpriteFrameWithName(formatWord("help_%s%d.png", help.word, i));
    demo->setDelayPerUnit(0.15f);
    fw::Sprite* player = fw::Sprite::create();
    player->setPosition(frame.width * help.x / 322.0f, frame.height * help.y / 244.0f);
    content->addChild(player);
    player->runAction(fw::RepeatForever::create(fw::Animate::create(demo)));
    return content;
}

void InGame::pauseAllSchedulerAndActions() {
    // The whole tree under this layer: the board's sprites sit deep below the clipping layer.
    setSubtreePaused(this, true);
}

void InGame::resumeAllSchedulerAndActions() { setSubtreePaused(this, false); }

void InGame::showAdmobThanks() {
    if (contentLayer->getChildByTag(kThanksTag)) return;
    fw::Director& director = fw::Director::getInstance();
    const fw::Size visible = director.getVisibleSize();
    fw::Sprite* frame = fw::Sprite::createWithSpriteFrameName("help_frame.png");
    frame->setPosition(contentLayer->convertToNodeSpace(director.getVisibleOrigin() +
                                                        fw::Vec2(visible.width / 2.0f, visible.height / 2.0f)));
    contentLayer->addChild(frame, 5, kThanksTag);
    const fw::Size size = frame->getContentSize();
    fw::LabelTTF* text = fw::LabelTTF::create(QRNLocalizedString::getStringByKey("AD_AFTER"), "STHeitiTC-Medium",
                                              24.0f / DefinePictureName::fontSizeScale,
                                              fw::Size(size.width * 0.85f, 0), fw::TextAlignment::Center);
    text->setPosition(size.width / 2.0f, size.height * 124.0f / 244.0f);
    frame->addChild(text);
    fw::MenuItemSprite* ok = captionButton("ALERT_CANCELBUTTONTITLE", fw::menuCallback(this, &InGame::shutThanks));
    fw::Menu* menu = fw::Menu::create(ok);
    menu->setPosition(size.width / 2.0f, size.height * 38.0f / 244.0f);
    frame->addChild(menu, 1);
    pauseToShowTask();
    mpauseEnabled(false);
    closeAD();
}

void InGame::shutThanks(fw::Ref*) {
    SoundManager::sharedInstance()->playEffectBTNOther();
    contentLayer->removeChildByTag(kThanksTag, true);
    mpauseEnabled(true);
}

void InGame::mpauseEnabled(bool flag) {
    if (pauseMenu) pauseMenu->setEnabled(flag);
}

void InGame::updateCoinsForUI() {
    if (coinsLabel) coinsLabel->setString(format("%d", score->getCoin()));
}

// ---- hints, shuffle and the dead-board check ----

void InGame::markHint(int cell) {
    fw::Sprite* sprite = tileSprites[cell];
    fw::Sprite* marker = tishiF();
    marker->setPosition(centreOf(sprite));
    sprite->addChild(marker, 2);
}

bool InGame::hintClick(bool show) {
    BoardMove move;
    if (!finders::findClick(swap->readBoard(), move)) return false;
    hintTiles = move.cells;
    lastMove = move;
    if (show) {
        for (int cell : move.cells) markHint(cell);
    }
    return true;
}

bool InGame::hintAttach(bool show) {
    BoardMove move;
    finders::findRipples(swap->readBoard(), show, move);
    return recordPairHint(Swap::MODE_RIPPLES, move.a, move.b, show);
}

bool InGame::recordPairHint(int mode, int a, int b, bool show) {
    if (a < 0) return false;
    lastMove = HintMove{};
    lastMove.mode = mode;
    lastMove.a = a;
    lastMove.b = b;
    if (show) {
        hintTiles.push_back(a);
        hintTiles.push_back(b);
        markHint(a);
        markHint(b);
    }
    return true;
}

bool InGame::hintSwap(bool show) {
    BoardMove move;
    finders::findClassic(swap->readBoard(), move);
    return recordPairHint(Swap::MODE_CLASSIC, move.a, move.b, show);
}

bool InGame::hintJump(bool show) {
    BoardMove move;
    finders::findJumple(swap->readBoard(), show, move);
    return recordPairHint(Swap::MODE_JUMPLE, move.a, move.b, show);
}

bool InGame::hintLine(bool show) {
    BoardMove move;
    if (!finders::findLine(swap->readBoard(), show, move)) return false;
    const int foundCell = move.a, start = move.b;
    lastMove = move;
    if (show) {
        removeLineMarkers(bm.get());
        const fw::Vec2 from = tileSprites[start]->getPosition();
        const fw::Vec2 to = tileSprites[foundCell]->getPosition();
        fw::Sprite* moving = tishiF();
        moving->setPosition(from);
        bm->addChild(moving, 2, kLineHintTagA);
        moving->runAction(fw::Sequence::create(fw::DelayTime::create(0.5f), fw::MoveTo::create(0.5f, to)));
        fw::Sprite* still = tishiF();
        still->setPosition(from);
        still->setColor(fw::Color3B(255, 0, 0));
        bm->addChild(still, 2, kLineHintTagB);
    }
    return true;
}

bool InGame::findMove(bool show) {
    switch (swap->getIsSwap()) {
        case Swap::MODE_CLICK: return hintClick(show);
        case Swap::MODE_RIPPLES: return hintAttach(show);
        case Swap::MODE_CLASSIC: return hintSwap(show);
        case Swap::MODE_LINE: return hintLine(show);
        case Swap::MODE_JUMPLE: return hintJump(show);
        default: return false;
    }
}

void InGame::menuHintsTouch(fw::Ref*) { findMove(true); }

void InGame::checkTile(float) {
    // Still moving after all (a slide just started): look again once the board has settled.
    if (tilesInMotion()) {
        boardSettled = false;
        return;
    }
    if (!findMove(false)) {
        if (swap->getIsSwap() == Swap::MODE_CLICK) {
            swap->changeOneTileColor(tileSprites, kCellCount);
        } else {
            shuffle();
            SoundManager::sharedInstance()->playEffectBTNShuffle();
        }
    }
    boardSettled = false;
}

bool InGame::lineInMotion() const { return lineDragging || !lineTiles.empty(); }

bool InGame::tilesInMotion() const {
    if (lineInMotion()) return true;
    for (int i = 0; i < kCellCount; ++i) {
        const int state = swap->getTile(i)->getState();
        if (state == MyTile::STATE_DYING || state == MyTile::STATE_FALLING || state == MyTile::STATE_MOVING) {
            return true;
        }
    }
    return false;
}

void InGame::shuffle() {
    if (tilesInMotion()) {
        fw::log("InGame: no shuffle while tiles are still moving");
        return;
    }
    if (auto* button = dynamic_cast<fw::MenuItem*>(toolMenu->getChildByTag(kToolShuffle))) button->setEnabled(false);
    scheduleOnce(&InGame::enableItem, 0.4f);

    int order[kCellCount];
    finders::drawCellOrder(order);

    // Pending groups go: their removal is called off and their tiles shown at rest again.
    for (const fw::RefPtr<DieTiles>& group : swap->getDieTiles()) {
        group->stopSeq();
        for (int cell : group->getTilesI()) {
            if (cell < 0 || cell >= kCellCount) continue;
            fw::Sprite* sprite = tileSprites[cell];
            sprite->stopAllActions();
            sprite->removeAllChildren(true);
            sprite->setRotation(0.0f);
            sprite->setScale(1.0f);
            sprite->setDisplayFrameWithName(blockFrame(swap->getTile(cell)->getName()));
        }
    }
    swap->getDieTiles().clear();
    removeLineMarkers(bm.get());
    for (int hinted : hintTiles) {
        if (hinted >= 0 && hinted < kCellCount) tileSprites[hinted]->removeAllChildren(true);
    }
    hintTiles.clear();
    swap->setFirstTouchedIndex(-1);

    for (int i = 0; i + 1 < kCellCount; i += 2) {
        const int a = order[i], b = order[i + 1];
        swap->getTile(a)->setBaState(MyTile::STATE_IDLE);
        swap->getTile(b)->setBaState(MyTile::STATE_IDLE);
        exchangeTile(a, b);
        swap->exchange(a, b);
    }
}

fw::Sprite* InGame::tishiF() {
    fw::Sprite* marker = fw::Sprite::create();
    const unsigned times = swap->getIsSwap() == Swap::MODE_LINE ? 10 : 5;
    marker->runAction(fw::Sequence::create(
        fw::Repeat::create(fw::Animate::create(numberedAnimation("tishi%d.png", 1, 4, 0.1f)), times),
        fw::RemoveSelf::create()));
    return marker;
}

void InGame::runFlash() {
    SoundManager::sharedInstance()->playEffectFlash();
    for (int cell = 0; cell < kCellCount; ++cell) {
        const int diagonal = (7 - cell / 8) + cell % 8;
        flashAnimation(tileSprites[cell], 0.1f * float(diagonal));
    }
}

void InGame::flashAnimation(fw::Sprite* sprite, float delay) {
    if (!sprite || ReducedMotion::isOn()) return;
    fw::Sprite* flash = fw::Sprite::create();
    flash->setPosition(centreOf(sprite));
    sprite->addChild(flash, 3);
    flash->runAction(fw::Sequence::create(fw::DelayTime::create(delay),
                                          fw::Animate::create(numberedAnimation("flash%d.png", 1, 5, 0.05f)),
                                          fw::RemoveSelf::create()));
}
