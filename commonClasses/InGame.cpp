#include "InGame.h"

#include "AdBanner.h"
#include "ClippingNodeLayer.h"
#include "DefinePictureName.h"
#include "DieTiles.h"
#include "ExchangeFail.h"
#include "Helper.h"
#include "LocalLists.h"
#include "MyTile.h"
#include "Players.h"
#include "QRNLocalizedString.h"
#include "Resources.h"
#include "Score.h"
#include "SoundManager.h"
#include "Swap.h"
#include "Task.h"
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
#include "ui/Menu.h"
#include "ui/MenuItem.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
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

void InGame::onKeyDown(int code) {
    // Remote presses go to the remote controller, which this build does not create (see
    // onEnterTransitionDidFinish); without one there is nothing to forward to.
    (void)code;
}

void InGame::onKeyUp(int code) { (void)code; }

bool InGame::initWithSwap(int mode) {
    mode = clampMode(mode);
    fw::Size win = fw::Director::getInstance().getWinSize();
    const float W = win.width, H = win.height;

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

    redLight = fw::Sprite::create();
    redLight->setPosition(timebarBg->getPosition());

    contentLayer->addChild(timebarBg);
    for (auto& fill : timeBars) contentLayer->addChild(fill.get());
    contentLayer->addChild(timeBarLight.get(), 1);
    contentLayer->addChild(addTimeIcon, 2);
    contentLayer->addChild(timeFish, 2);
    contentLayer->addChild(timeLabel);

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
    barUp->addChild(levelLabel);
    levelLabelShowsLevel = true;
    coinsLabel = fw::LabelBMFont::create(format("%d", score->getCoin()), DefinePictureName::sQRNfontScore);
    coinsLabel->setPosition(fw::Vec2(coinsBar->getContentSize().width / 2.0f + upSize.width * 11.0f / 627.0f,
                                     coinsBar->getContentSize().height / 2.0f - upSize.height * 5.0f / 97.0f));
    coinsBar->addChild(coinsLabel);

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

    setTouchEnabled(true);
    runningOne = this;
    return true;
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
    schedule(&InGame::checkShowAchievement, 2.0f);
    setKeypadEnabled(true);
    // On a TV box the remote's cursor layer would be created here; that controller is not part of
    // this build yet, so the remote keys reach the scene only through executeKeyPadEvent.
    if (!firstEntry) {
        if (paused) pauseAllSchedulerAndActions();
        return;
    }
    firstEntry = false;
    if (!score->getToShowHelpIngame()) {
        startAnimation2();
    } else {
        startAnimation();
    }
}

void InGame::onExit() { MyLayer::onExit(); }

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
    tile->setSwimTime(static_cast<float>(4 + fw::random32() % 5));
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
    // reference to it (the running callback keeps it alive until it returns).
    fw::Scene* next = LocalLists::scene();
    if (auto* lists = dynamic_cast<LocalLists*>(next->getChildByTag(1))) lists->setToScene(5);
    fw::Director::getInstance().replaceScene(fw::TransitionFade::create(1.0f, next, fw::Color3B(255, 255, 255)));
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
    // The question is asked by the remote's cursor layer, which this build does not create: with
    // no cursor there is nothing on the board to light up.
    return false;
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
        score->setToShowHelpIngame(false);
        if (dialogFrame) {
            dialogFrame->removeFromParent(true);
            dialogFrame = nullptr;
        }
        startAnimation2();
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
            fw::log("not allow move");
            lineDragging = false;
            return;
        }
        if (isBomb) {
            detonate(cell);
            return;
        }
        lineDragging = true;
        if (Helper::getIsAndroidTV()) {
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
    const bool pendingBefore = !swap->getDieTiles().empty();
    int r = swap->allowSwap(f, cell);
    if (r == 0) {
        sound->playEffectExchangeFail();
        failedPair(f, cell);
        return;
    }
    sound->playEffectAttached();
    if (pendingBefore) {
        score->setComboCount(score->getComboCount() + 1);
        comboAction(score->getComboCount());
    } else {
        score->setComboCount(1);
    }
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
    const bool pendingBefore = !swap->getDieTiles().empty();
    bool accepted = swap->allowSwap(f, cell) != 0;
    if (accepted) accepted = swap->swapAllowExchange(f, cell);
    if (!accepted) {
        comboFailAction();
        nexchange(f, cell);
        return true;
    }
    if (!pendingBefore) {
        score->setComboCount(1);
    } else {
        score->setComboCount(score->getComboCount() + 1);
        comboAction(score->getComboCount());
    }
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
    if (Helper::getIsAndroidTV()) {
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
    fw::Sprite* highSpare;
    fw::Sprite* lowSpare;
    if (direction == 1) {
        lineDirection = 1;
        linePliersAndLight(lineIndex, false);
        highSpare = fw::Sprite::createWithSpriteFrameName(blockFrame(swap->getTile(cells.front())->getName()));
        highSpare->setPosition(high->getPosition() + fw::Vec2(c2, 0.0f));
        lowSpare = fw::Sprite::createWithSpriteFrameName(blockFrame(swap->getTile(cells.back())->getName()));
        lowSpare->setPosition(low->getPosition() - fw::Vec2(c2, 0.0f));
    } else {
        lineDirection = 8;
        linePliersAndLight(lineIndex, true);
        highSpare = fw::Sprite::createWithSpriteFrame(low->getDisplayFrame());
        highSpare->setPosition(high->getPosition() + fw::Vec2(0.0f, c2));
        lowSpare = fw::Sprite::createWithSpriteFrame(high->getDisplayFrame());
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
        if (addTimeIcon->getBoundingBox().containsPoint(inContent) && deductCoin(300, nullptr)) {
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
        score->setToShowHelpIngame(false);
        if (dialogFrame) {
            dialogFrame->removeFromParent(true);
            dialogFrame = nullptr;
        }
        startAnimation2();
        return;
    }
    // The remaining codes act at the remote cursor's position, which only the cursor layer knows;
    // it is not part of this build, so they have nothing to act on.
    fw::log("InGame: remote code %d ignored: no remote cursor in this build", code);
}

void InGame::updateStickMove(float dt) {
    if (stickDirection == -1) return;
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
        std::string kind = swap->getTile(c)->getName();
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

    const int firstTouched = swap->getFirstTouchedIndex();
    const float c = cellPitch();
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const int e = cells[k];
        if (e < 0 || e >= kCellCount) continue;
        int up = e + 8;
        int order = 0;
        for (int i = e; i < kCellCount; i += 8) {
            MyTile* here = swap->getTile(i);
            const int state = here->getState();
            if (state == MyTile::STATE_IDLE || state == MyTile::STATE_MARKED || state == MyTile::STATE_MOVING) continue;
            const bool dying = state == MyTile::STATE_DYING;
            fw::RefPtr<MyTile> hold = here;
            if (dying && here->getParent()) here->removeFromParent(true);

            bool found = false;
            while (up < kCellCount) {
                MyTile* above = swap->getTile(up);
                const int aboveState = above->getState();
                if (aboveState == MyTile::STATE_DYING) {
                    auto at = std::find(cells.begin() + static_cast<std::ptrdiff_t>(k) + 1, cells.end(), up);
                    if (at != cells.end()) cells.erase(at);
                    if (above->getParent()) above->removeFromParent(true);
                    up += 8;
                    continue;
                }
                if ((aboveState == MyTile::STATE_IDLE && up != firstTouched) || aboveState == MyTile::STATE_FALLING) {
                    above->setState(MyTile::STATE_FALLING);
                    if (dying) destroy(tileSprites[i], i);
                    swap->setTile(i, above);
                    tileSprites[i] = tileSprites[up];
                    up += 8;
                    found = true;
                    break;
                }
                up += 8;
            }
            if (!found) {
                MyTile* fresh = refillTile(i, moveExisted);
                contentLayer->addChild(fresh);
                fw::Sprite* sprite = fw::Sprite::createWithSpriteFrameName(blockFrame(fresh->getName()));
                sprite->setPosition(fw::Vec2(tileSprites[i]->getPositionX(), cellCentre(63).y + c));
                sprite->setOpacity(0);
                bm->addChild(sprite);
                if (dying) destroy(tileSprites[i], i);
                swap->setTile(i, fresh);
                tileSprites[i] = sprite;
                fresh->setState(MyTile::STATE_FALLING);
            }
            swap->getTile(i)->setState(MyTile::STATE_FALLING);
            tileDown(i, up, order);
            ++order;
        }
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
    fw::SpriteBatchNode* batch = fw::SpriteBatchNode::create(*textures[mode], 29);
    bm->addChild(batch, 1);
    fw::Sprite* effect = fw::Sprite::createWithSpriteFrameName(format(pattern.c_str(), 1));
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
    int id = swap->createDieWith(colour);
    if (id < 0 || id >= kCellCount) return;
    if (deductCoin(150, dynamic_cast<fw::Node*>(item))) {
        score->setIskillall(true);
        comboFailAction();
        deleteDie(nullptr, id);
        return;
    }
    // Not paid: the group goes back out, its tiles free again.
    if (DieTiles* group = swap->getDieTilesById(id)) {
        fw::RefPtr<DieTiles> hold = group;
        for (int cell : group->getTilesI()) {
            if (MyTile* tile = swap->getTile(cell)) tile->setState(MyTile::STATE_IDLE);
        }
        swap->removeDieTiles(group);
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
        fw::Sprite* spare = fw::Sprite::createWithSpriteFrame(lineTiles[7]->getDisplayFrame());
        spare->setPosition(lineTiles[1]->getPosition() - step);
        bm->addChild(spare);
        lineTiles.insert(lineTiles.begin(), fw::RefPtr<fw::Sprite>(spare));
        rotateLine(true);
        rebind();
    }
    for (int guard = 0; guard < 64 && pastLowEnd(); ++guard) {
        lineTiles[0]->removeFromParent(true);
        lineTiles.erase(lineTiles.begin());
        fw::Sprite* spare = fw::Sprite::createWithSpriteFrame(lineTiles[1]->getDisplayFrame());
        spare->setPosition(lineTiles[8]->getPosition() + step);
        bm->addChild(spare);
        lineTiles.emplace_back(spare);
        rotateLine(false);
        rebind();
    }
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
        fw::Sprite* copy = fw::Sprite::createWithSpriteFrame(lineTiles[static_cast<std::size_t>(t)]->getDisplayFrame());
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
        fw::Sprite* sprites[8];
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

void InGame::addTime(fw::Node*, int) {}
void InGame::addTimeAction(fw::Node*, int) {}
void InGame::setBarTime() {}
void InGame::updateTimebar(float) {}
void InGame::timePass(fw::Sprite*) {}
void InGame::timeWillEnd() {}
void InGame::playTimeFish() {}
void InGame::levelUp() {}
void InGame::levelUpAddTime(fw::Node*, fw::Node*) {}
void InGame::setLevelBar() {}
void InGame::levelAction() {}
void InGame::levelBarDownOver() {}
void InGame::setStringToLLevel(float) {}

void InGame::setHotTime(float) {}
void InGame::updateTimehot(float) {}
void InGame::hotAction() {}
void InGame::loadComboResources() {}
void InGame::comboAction(int) {}
void InGame::comboFailAction(float) {}
void InGame::comboAddBubble() {}
void InGame::comboBubble(float) {}

void InGame::addScoreAnim(int) {}
void InGame::addScore() {}
void InGame::updateScore(float) {}
void InGame::checkAchievements() {}
void InGame::checkAchievementWithScore(long long, long long, const char*, AchievementType) {}
bool InGame::checkUnlockAchievement(const char*) { return false; }
void InGame::saveUnlockAchievementType(AchievementType) {}
void InGame::checkShowAchievement(float) {}
fw::Sprite* InGame::getAchievementHeadByType(AchievementType) { return nullptr; }
fw::Sprite* InGame::getAchievementLabelByType(AchievementType) { return nullptr; }
void InGame::achievementSlideIn() {}
void InGame::achievementSlideOut() {}
void InGame::achievementSlideEnd() {}
void InGame::taskTip(int) {}

void InGame::bClick(fw::Ref*) {}
void InGame::killAll() {}
void InGame::backMenu(float) {}
void InGame::backMenuB() {}
bool InGame::deductCoin(int, fw::Node*) { return false; }
void InGame::stopClick(fw::Node*) {}
void InGame::startClick(fw::Node*, fw::Node*) {}
void InGame::enableItem(float) {}
void InGame::pause() {}
void InGame::pauseResume(fw::Ref*) {}
void InGame::pauseHelp(fw::Ref*) {}
void InGame::pauseQuit(fw::Ref*) {}
void InGame::pauseRestart(fw::Ref*) {}
void InGame::pauseSound(fw::Ref*) {}
void InGame::restartGameNoBtn(fw::Ref*) {}
fw::Sprite* InGame::helpAction(int) { return nullptr; }
void InGame::pauseAllSchedulerAndActions() {}
void InGame::resumeAllSchedulerAndActions() {}
void InGame::showAdmobThanks() {}
void InGame::shutThanks(fw::Ref*) {}
void InGame::mpauseEnabled(bool) {}
void InGame::updateCoinsForUI() {}

bool InGame::hintClick(bool) { return false; }
bool InGame::hintAttach(bool) { return false; }
bool InGame::hintSwap(bool) { return false; }
bool InGame::hintLine(bool) { return false; }
bool InGame::hintJump(bool) { return false; }
void InGame::menuHintsTouch(fw::Ref*) {}
void InGame::checkTile(float) {}
void InGame::shuffle() {}
fw::Sprite* InGame::tishiF() { return nullptr; }
void InGame::runFlash() {}
void InGame::flashAnimation(fw::Sprite*, float) {}
