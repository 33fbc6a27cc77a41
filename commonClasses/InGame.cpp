// The gameplay scene: set-up, its life cycle and leaving it.
#include "InGame.h"

#include "InGameSupport.h"

using namespace ingame;

// The game set up last, not retained. Helper::pauseGame reads it to find the game it should pause.
InGame* InGame::runningOne = nullptr;

// ---- set-up and life cycle ----

InGame::InGame() {
    // The selection's bubble: it blows up on the selected cell and bursts when the selection goes.
    pictures.setSelectionLook({[this](fw::Sprite* sprite) { animSelect(nullptr, sprite); },
                               [this](fw::Sprite* sprite) { bubbleBroken(sprite, 0.0f); }});
}

InGame::~InGame() {
    // Cleared only when it still points here: a newer game may have registered itself before this
    // one is destroyed, and must stay registered.
    if (runningOne == this) runningOne = nullptr;
    hintTiles.clear();
    lineTiles.clear();
    // Balances the retain in buildBoardAndMissions.
    if (task) task->release();
    task = nullptr;
    fw::TextureCache::getInstance()->removeAllTextures();
}

// Returns a scene whose layer is fully set up before it is added. Nothing is played yet: the help
// card or the countdown waits for onEnterTransitionDidFinish. If the layer cannot be made, the
// scene comes back empty, or null if it could not be made either.
fw::Scene* InGame::scene(int mode) {
    fw::Scene* scene = fw::Scene::create();
    InGame* layer = InGame::create();
    if (!scene || !layer) return scene;
    layer->initWithSwap(mode);
    scene->addChild(layer);
    return scene;
}

InGame* InGame::create() { return fw::createAutoreleased<InGame>(); }

// Sets only the state that entering the scene relies on. Board, bars and score come from
// initWithSwap, which has to run before the layer enters, because onEnterTransitionDidFinish uses
// the score and the tool menu.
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
// The picture table gets the new board in the same call, so that it and the game work on the same
// tiles.
void InGame::setSwap(Swap* newSwap) {
    swap = newSwap;
    pictures.setBoard(newSwap);
}
fw::Sprite* InGame::getBm() { return bm.get(); }
void InGame::setBm(fw::Sprite* newBm) { bm = newBm; }

void InGame::onKeyDown(int code) {
    // Presses and releases go through the same entry, because the code itself tells them apart:
    // host key 1 arrives as 5 when pressed and as 9 when released. Without a controller the key is
    // dropped.
    if (remoteController) remoteController->addKeypadEvent(code);
}

void InGame::onKeyUp(int code) {
    if (remoteController) remoteController->addKeypadEvent(code);
}

// Builds the whole game in a fixed order. startNewGame comes first because it makes the board and
// score and loads the atlases that the later steps take their frames from. buildBars makes the
// bars that the gauges, tools and labels are placed on, buildTimeBar makes the fills that
// showTimeBar adds, and buildLabels needs the coin bar from buildToolMenu. The layer registers as
// the running game only once everything stands.
bool InGame::initWithSwap(int mode) {
    // Clamped first, because the mode is later used as an index into tables with five entries.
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
    // Lifts the bottom bar, and with it the time bar, board and top bar that buildBars stacks on
    // top.
    bottomOffset = 0;
    Swap* board = Swap::create();
    board->initWithSwap(mode);
    setSwap(board);
    SoundManager::sharedInstance()->stopPlayMusic();
    // Has to follow setSwap: the atlas to load is chosen by the mode read back from the board.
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
    // Reset before it is read, so the label starts from the new game's score and not the last
    // one's.
    score->initScores();
    shownScore = score->getScores();
    scoreStep = 1;
    score->setModeType(mode);
    // Stays 0 until gameBegin fills the clock. pauseToShowTask does nothing at 0, so a pause
    // request during the countdown is ignored.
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
    // The board frame sits in a clip of its own size, so the board is placed by moving boardClip,
    // not bm. Overlays that have to line up with the board, such as the missions and the combo
    // counter, take their position from boardClip too.
    boardClip = ClippingNodeLayer::createWithSize(bm->getContentSize());
    boardClip->setClipperContent(bm.get());
    barDown = fw::Sprite::createWithSpriteFrameName("bar_down.png");
    // The time bar's parts are made and placed here, but showTimeBar adds them later, once the
    // coloured fills exist, so that the fills can go between the background and the icons.
    timebarBg = fw::Sprite::createWithSpriteFrameName("timebar_bg.png");
    addTimeIcon = fw::Sprite::createWithSpriteFrameName("add_time.png");
    timeFish = fw::Sprite::createWithSpriteFrameName("time_fish1.png");
    timeLabel = fw::LabelBMFont::create(format("%d", timeLeft), DefinePictureName::sQRNfont5White);
    showAdBanner();

    const fw::Size bmSize = bm->getContentSize();
    const fw::Size upSize = barUp->getContentSize();
    const fw::Size downSize = barDown->getContentSize();
    const fw::Size timebarSize = timebarBg->getContentSize();
    // The stack grows upwards: each part's centre is the centre of the one below plus both half
    // heights, less 4 points so that the edges overlap. With a bottom bar 100 points high and a
    // time bar of 40, the time bar's centre is 50 + 20 - 4 = 66 above that of the bottom bar. A
    // change of one height moves everything above it.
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
    // Half the bar's height would be 48.5/97; using 45/97 sinks the top bar 3.5/97 of its height
    // into the board frame.
    barUp->setPosition(
        fw::Vec2(W / 2.0f, boardClip->getPositionY() + bmSize.height / 2.0f + upSize.height * 45.0f / 97.0f));
    contentLayer->addChild(barDown);
    contentLayer->addChild(boardClip);

    static const char* const modeIcons[5] = {"mode_click.png", "mode_ripples.png", "mode_classic.png",
                                             "mode_line.png", "mode_jumple.png"};
    fw::Sprite* modeIcon = fw::Sprite::createWithSpriteFrameName(modeIcons[mode]);
    // Spots in the top bar are fractions of its size on a grid of 627 by 97 units, so they hold at
    // whatever size the image is loaded. On a bar 313.5 points wide, 103 units are 51.5 points.
    modeIcon->setPosition(fw::Vec2(upSize.width * 103.0f / 627.0f, upSize.height * 78.0f / 97.0f));
    barUp->addChild(modeIcon);
    contentLayer->addChild(barUp);
}

// The level gauge in the top bar: the water that rises towards the next level.
void InGame::buildLevelGauge() {
    const fw::Size upSize = barUp->getContentSize();
    levelWater = fw::Sprite::create(DefinePictureName::sQRNbarWaterGray);
    // Anchored at the bottom left and scaled to no height, so that the water grows upwards from
    // its base when scaleY rises.
    levelWater->setAnchorPoint(fw::Vec2(0.0f, 0.0f));
    levelWater->setScaleY(0.0f);
    levelWater->setOpacity(90);
    // A random tint with each channel in 0–254. The draws come from the same generator as the
    // game's other random choices, so adding or removing one changes what a given seed plays.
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
    // Order 2 puts the mask over the water and its crest, which are both at 1.
    barUp->addChild(waterMask, 2, 12);
}

// The coin balance and the four tool buttons in the bottom bar (off until play starts).
void InGame::buildToolMenu() {
    const float H = fw::Director::getInstance().getWinSize().height;
    const fw::Size downSize = barDown->getContentSize();
    coinsBar = fw::Sprite::createWithSpriteFrameName("coins_bar.png");
    coinsBar->setPosition(centreOf(barDown));
    barDown->addChild(coinsBar);

    // The four buttons share one callback, bClick; the tag is what tells it which tool was
    // pressed.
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
    // Menu items are placed from the screen's centre, so the left edge of the bar is minus half
    // its width. With a bar of 320 and buttons of 60, kill-all stands at 30 - 160 + 10 = -120 and
    // shuffle at -60; hint and pause mirror them at 60 and 120.
    killButton->setPosition(fw::Vec2(killButton->getContentSize().width / 2.0f - downSize.width / 2.0f + 10.0f,
                                     barDown->getPositionY() - H / 2.0f - 2.0f));
    shuffleButton->setPosition(
        fw::Vec2(killButton->getPositionX() + shuffleButton->getContentSize().width, killButton->getPositionY()));
    hintButton->setPosition(fw::Vec2(-shuffleButton->getPositionX(), killButton->getPositionY()));
    pauseButton->setPosition(fw::Vec2(-killButton->getPositionX(), killButton->getPositionY()));
    toolMenu = fw::Menu::create(killButton, shuffleButton, hintButton, pauseButton);
    contentLayer->addChild(toolMenu, 1);
    // gameBegin enables the tools. Until then they also keep the back key from pausing, because
    // onKeyBack asks whether they are enabled.
    toolMenu->setEnabled(false);
}

// The three time-bar fills and the light at their end, set to the clock.
void InGame::buildTimeBar() {
    const fw::Size timebarSize = timebarBg->getContentSize();
    timeBars[0] = fw::Sprite::create(DefinePictureName::sQRNbarTime);
    timeBars[1] = fw::Sprite::create(DefinePictureName::sQRNbarTimeYellow);
    timeBars[2] = fw::Sprite::create(DefinePictureName::sQRNbarTimeGreen);
    const fw::Size fillSize = timeBars[0]->getContentSize();
    // The fills lie on the same spot, anchored at the bottom left so that the left edge stays put
    // when a fill's length changes. The position comes from the first fill's size, so the three
    // images have to be equally large.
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
    // Hangs on the board rather than the bar; order 3 keeps it above the cell sprites, which are
    // added at the default order.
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
    // Adding order is drawing order here: the background first, then the fills over it, then the
    // light at 1, and the icons and digits at 2.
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
        // A 64-bit number takes at most 20 characters with its sign, so 32 are enough.
        char text[32];
        std::snprintf(text, sizeof text, "%lld", shownScore);
        scoreLabel->setString(text);
    }
    scoreLabel->setPosition(fw::Vec2(upSize.width * 146.0f / 627.0f, upSize.height * 30.0f / 97.0f));
    barUp->addChild(scoreLabel);
    {
        // The localized word has no fixed length; snprintf cuts a text that does not fit instead
        // of writing past the buffer. At level 3 the label ends in "3-4", the current level and
        // the next.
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
    // Only shrinks: a text 200 wide in a slot of 150 is scaled by 150 / 200 = 0.75, while a
    // shorter one keeps its size.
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
    // The pincers are made in line mode only, so code for the other modes must not count on them.
    // Two lie on the content layer above the board; the third is a child of the board and is
    // clipped with it.
    if (mode == Swap::MODE_LINE) {
        for (auto& plier : linePliers) plier = fw::Sprite::create();
        contentLayer->addChild(linePliers[0], 10);
        contentLayer->addChild(linePliers[1], 10);
        bm->addChild(linePliers[2]);
    }

    loadSprite();

    task = Task::create();
    // The member keeps its own reference to the missions, which the destructor gives back.
    task->retain();
    task->initWith(mode);
    task->setE4Groups(0);
    task->setE5Groups(0);
    task->setE6Groups(0);
    task->setEAmount(score->getTeliminated());
    task->setCLength(score->getHcombo());
    task->setPosition(boardClip->getPosition());
    // Order 11 puts the overlay above the line pincers at 10.
    contentLayer->addChild(task, 11);
    task->setVisible(false);

    paused = false;
    taskTipShown = false;

    comboNode = fw::Sprite::create();
    // Near the board's top right corner: the x is the right edge, and the y lies 75/625 of the
    // board's width plus 5 points below the top. On a board 625 wide that is 75 + 5 = 80 points
    // down.
    comboNode->setPosition(fw::Vec2(boardClip->getPositionX() + bmSize.width / 2.0f,
                                    boardClip->getPositionY() + bmSize.height / 2.0f -
                                        bmSize.width * 75.0f / 625.0f - 5.0f));
    contentLayer->addChild(comboNode.get(), 3);
    // At scale 0 nothing is drawn, so the counter starts hidden.
    comboNode->setScale(0.0f);
    loadComboResources();
}

// Empties the frame cache, then loads the mode's atlas, the shared ones and a background. It has
// to run before the first sprite is made from a frame name, and a frame needed during play must be
// in one of these atlases, because whatever earlier screens had loaded is gone.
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
    // The background atlas depends on the screen's shape, but buildBars asks for "splash_bg.png"
    // in each case, so every variant has to contain a frame of that name.
    switch (WinSizeD::sharedWD()->getDType()) {
        case WinSizeD::kTall1024: frames->addSpriteFramesWithFile("splash_bg-ipad.plist"); break;
        case WinSizeD::kTall568: frames->addSpriteFramesWithFile("splash_bg-iphone5.plist"); break;
        default: frames->addSpriteFramesWithFile(DefinePictureName::sQRNsplashBg); break;
    }
}

// Ties the three views of a cell together by its index: the tile in the board, its sprite on the
// board frame, and the entry in the picture table. whetherBeginF and oneSwim later find sprites
// through that table.
void InGame::loadSprite() {
    for (int i = 0; i < kCellCount; ++i) {
        MyTile* tile = swap->getTile(i);
        fw::Sprite* sprite = fw::Sprite::createWithSpriteFrameName(blockFrame(tile->getName()));
        sprite->setPosition(cellCentre(i));
        bm->addChild(sprite);
        pictures.show(i, sprite);
        // The tile joins the node tree as well as its sprite, since it runs its own swimming
        // (scheduleSwimming).
        contentLayer->addChild(tile);
    }
    const fw::Size upSize = barUp->getContentSize();
    nextTileSprite = fw::Sprite::createWithSpriteFrameName(blockFrame(MyTile::getNextToShow()));
    nextTileSprite->setScale(0.6f);
    nextTileSprite->setPosition(fw::Vec2(upSize.width * 578.0f / 627.0f, upSize.height * 47.0f / 97.0f));
    barUp->addChild(nextTileSprite);
}

// Runs on each entry, not just the first. The banner queue and the remote controller are set up if
// they are not there; only the first entry then goes on to the help card or straight to the
// countdown.
void InGame::onEnterTransitionDidFinish() {
    MyLayer::onEnterTransitionDidFinish();
    if (!isScheduled(&InGame::checkShowAchievement)) schedule(&InGame::checkShowAchievement, 2.0f);
    setKeypadEnabled(true);
    if (FireTVController::isWanted() && !remoteController && getParent()) {
        remoteController = FireTVController::create();
        // Added to the scene, not to this layer, with order 1000 so that the hand is drawn over
        // the game. It therefore does not leave with the layer, and onExit has to remove it.
        getParent()->addChild(remoteController, 1000);
        remoteController->setPosition(VisibleRect::center() + fw::Vec2(15.0f, 15.0f));
        remoteController->getMenuController()->addMenuItems(toolMenu);
        remoteController->setControllerDelegate(this);
        schedule(&InGame::updateStickMove, 0.0f);
    }
    if (!firstEntry) {
        // Entering a scene sets a node's timers and actions running again, so a game that was left
        // paused is stopped once more.
        if (paused) pauseAllSchedulerAndActions();
        return;
    }
    // Cleared before either start, so that coming back to the screen does not run a second
    // countdown.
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
    // The delegate is cleared first, so the controller cannot call a layer that is leaving. With
    // the pointer null, the next entry makes a new controller.
    if (remoteController) {
        remoteController->setControllerDelegate(nullptr);
        remoteController->removeFromParent(true);
        remoteController = nullptr;
    }
    MyLayer::onExit();
}

// Carries on from where startAnimation left the first entry: the hand comes back, the help is
// marked as seen so that the next game skips it, and the countdown starts.
void InGame::dismissHelpCard() {
    if (remoteController) remoteController->getMenuController()->setVisible(true);
    score->setToShowHelpIngame(false);
    if (dialogFrame) {
        dialogFrame->removeFromParent(true);
        dialogFrame = nullptr;
    }
    startAnimation2();
}

// Shows the help card and starts nothing else: the game goes on through dismissHelpCard. When
// helpAction has no picture for the mode, the empty frame is shown and still has to be dismissed.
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

// Counts one more game of this mode in the store, then plays the countdown. A revived game goes
// straight to gameBegin, so it is not counted again.
void InGame::startAnimation2() {
    const int mode = clampMode(swap->getIsSwap());
    fw::UserDefault* store = fw::UserDefault::getInstance();
    store->setIntegerForKey(kCountKeys[mode], store->getIntegerForKey(kCountKeys[mode], 0) + 1);
    store->flush();

    // Touches stay off during the countdown; gameBegin turns them on.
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
    // The last picture starts upside down and turns upright while it grows.
    digits[3]->setRotation(180.0f);

    // A spawn lasts as long as its longest part, so each number takes 0.3 + 0.1 = 0.4 s. The
    // delays of 0.4, 0.8 and 1.2 s below make each picture start as the one before it goes;
    // changing one length means changing the delays after it. The last one is gone at 1.2 + 0.3 +
    // 0.1 + 0.2 + 0.3 = 2.1 s, whereas the title ends and play begins at 0.2 + 1.0 + 0.3 = 1.5 s.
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

// Starts play both after the countdown and after a revive, so it undoes what the time-up switched
// off and must not rely on a fresh layer. The board and score are left as they are, which is what
// lets a revived game continue.
void InGame::gameBegin() {
    // A revive within the 5 s of the time-up fade: the fade stops, or the game plays on quieter.
    cancelTimer(this, &InGame::musicFadeOut);
    SoundManager::sharedInstance()->playIngameMusic();
    timeOver = false;
    timeLabel->setVisible(true);
    timeBarLight->setVisible(true);
    redLight->setVisible(true);
    // Zeroed first, so that the addition sets the full amount: 1800 for ripples on a TV box, 600
    // for any other case.
    timeLeft = 0;
    addTime(nullptr, swap->getIsSwap() == Swap::MODE_RIPPLES && Helper::getIsAndroidTV() ? 1800 : 600);

    schedule(&InGame::whetherBeginF, 0.0f);
    schedule(&InGame::updateTimebar, 0.1f);
    schedule(&InGame::updateTimehot, 0.1f);
    schedule(&InGame::oneSwim, 1.0f);
    // The period is drawn once for this start: 3, 4 or 5 s.
    schedule(&InGame::setStringToLLevel, static_cast<float>(3 + fw::random32() % 3));

    setTouchEnabled(true);
    toolMenu->setEnabled(true);
    // A revived game on a TV box gets its line stick back: the time-up stopped it.
    if (remoteController && !isScheduled(&InGame::updateStickMove)) schedule(&InGame::updateStickMove, 0.0f);
    // The time-up also stopped the banner queue, which only the entry starts: a revived game needs it
    // again, or achievements earned after the revive would never be shown.
    if (!isScheduled(&InGame::checkShowAchievement)) schedule(&InGame::checkShowAchievement, 2.0f);
}

// Checks each frame whether all cell sprites are at rest. One sprite away from its cell stops the
// flash timer and the pending checkTile; the first frame with all of them in place starts both
// again. checkTile therefore runs only after the board has been still for a full second.
void InGame::whetherBeginF(float) {
    for (int i = 0; i < kCellCount; ++i) {
        // One point of tolerance, because positions reached by moving are floats and need not
        // match the cell's centre exactly.
        if (distance(pictures.at(i)->getPosition(), cellCentre(i)) > 1.0f) {
            cancelTimer(this, &InGame::updateTime);
            cancelTimer(this, &InGame::checkTile);
            boardSettled = false;
            return;
        }
    }
    // Without this flag both timers would be set up again on every frame at rest, and the
    // one-second wait for checkTile would keep starting over.
    if (boardSettled) return;
    boardSettled = true;
    schedule(&InGame::updateTime, 0.1f);
    scheduleOnce(&InGame::checkTile, 1.0f);
}

// Counts ticks of 0.1 s while the board rests. The first flash comes after 50 ticks, or 5 s, and
// later ones after 100 ticks, or 10 s. When the board moves, whetherBeginF cancels the timer but
// leaves the count, so the wait goes on from where it stopped.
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

// Once a second, picks one idle tile that is not yet swimming and lets it swim, so the board comes
// to life bit by bit.
void InGame::oneSwim(float) {
    std::vector<int> resting;
    for (int i = 0; i < kCellCount; ++i) {
        MyTile* tile = swap->getTile(i);
        // Only an idle tile swims: a shaking, falling or moving one shows its own frames.
        if (tile->getState() != MyTile::STATE_IDLE) continue;
        if (tile->getSwimTime() == MyTile::INVALID_SWIM_TIME || !tile->getSwimAction()) resting.push_back(i);
    }
    // Also keeps the modulo below from dividing by zero.
    if (resting.empty()) return;
    int cell = resting[fw::random32() % resting.size()];
    MyTile* tile = swap->getTile(cell);
    // A swim of 4 to 8 s: a remainder of 0 gives 4, one of 4 gives 8.
    const float swimTime = static_cast<float>(4 + fw::random32() % 5);
    // Reduced motion: nobody swims, but the draws are made, so a seed plays the same board.
    if (ReducedMotion::isOn()) return;
    tile->setSwimTime(swimTime);
    tile->setSprite(pictures.at(cell));
    tile->scheduleSwimming();
}

// The tiles run their swimming themselves, so stopping this layer's timers does not reach them.
// restartGame and outGame call this right after unscheduleAllSelectors.
void InGame::allStopSwim() {
    for (int i = 0; i < kCellCount; ++i) {
        if (MyTile* tile = swap->getTile(i)) tile->stopSwimAction();
    }
}

void InGame::playEffect321TimeInGame() { SoundManager::sharedInstance()->playEffect321Time(); }

// One call plus 9 repeats makes ten steps 0.5 s apart, which gives the fade its 5 s.
void InGame::musicFade() { schedule(&InGame::musicFadeOut, 0.5f, 9); }

void InGame::musicFadeOut(float) { SoundManager::sharedInstance()->volumeFade(); }

void InGame::restartGame(fw::Ref*) {
    closeAD();
    // The clock and the board checks stop before the change of screen, so that the old game does
    // not play on behind the fade.
    unscheduleAllSelectors();
    allStopSwim();
    SoundManager::sharedInstance()->playEffectBTNOther();
    // The next screen is set up first; removing this layer comes last, since it may be the last
    // reference to it (the running callback keeps it alive until it returns). When an interstitial
    // is due, its screen has replaced this one and starts the game itself.
    if (noShowInterstitial(score->getModeType())) {
        fw::Scene* next = LocalLists::scene();
        // The lists layer is found by its tag, 1; the cast skips the setting if another kind of
        // node carries that tag.
        if (auto* lists = dynamic_cast<LocalLists*>(next->getChildByTag(1))) lists->setToScene(5);
        fw::Director::getInstance().replaceScene(ReducedMotion::whiteFade(1.0f, next));
    }
    removeFromParent(true);
}

void InGame::yesQuit(fw::Ref*) {
    SoundManager::sharedInstance()->playEffectBTNOther();
    Players* players = Players::sharedPlayers();
    // Raises a negative value to 0 and leaves the rest alone. The 0LL is needed because std::max
    // takes two arguments of the same type.
    players->setNewHighscore(std::max(players->getNewHighscore(), 0LL));
    players->setNewLevel(std::max(players->getNewLevel(), 0));
    outGame();
}

// Leaves the way restartGame does, but passes 6 to the lists screen instead of 5, starts the menu
// music, fades through black and asks for no interstitial.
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
    // A time of 0 means the countdown is running or the time is up, when there is no play to
    // pause. The second test keeps repeated requests from pausing twice.
    if (timeLeft == 0 || paused) return;
    // The same three steps as at the end of onKeyBack; a change to one belongs in both.
    paused = true;
    pauseAllSchedulerAndActions();
    pause();
}

// Goes through a timer so that the pause happens in the game's own update and not inside the
// caller.
void InGame::delayPauseGame() { scheduleOnce(&InGame::pauseToShowTask, 0.01f); }

void InGame::closeAD() {
    AdBanner::destroy();
    // Also redraws the coin balance. The check lets this be called before buildLabels has made the
    // label.
    if (coinsLabel) coinsLabel->setString(format("%d", score->getCoin()));
}

void InGame::showAdBanner() { AdBanner::showInGame(0); }

// The back key switches between pause and play. It counts only while the tools or the pause bar
// are enabled, so it does nothing during the countdown, when neither is up.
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
    // The hand's position is in world coordinates and is converted to the board's own space before
    // the comparison with boardRect, so the test holds wherever the board is placed.
    return boardRect().containsPoint(bm->convertToNodeSpace(remoteController->getTouchWorldPosition()));
}
