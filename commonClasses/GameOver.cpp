/*
 * Builds the end-of-game panel, counts its score rows up one after another and then reveals a
 * badge. initWith creates the nodes, settles the high score and starts a chain of timers:
 * updateLTE prepares a row, updateScore ticks it and hands back to updateLTE, and showHighScore
 * ends the chain. A touch cuts this short through setData, which fills in the final state; the
 * done flag marks either ending. The buttons reach the game through the parent chain, so the panel
 * must sit two levels below it.
 */
#include "GameOver.h"

#include "DefinePictureName.h"
#include "FireTVController.h"
#include "FireTVMenuController.h"
#include "InGame.h"
#include "InvokingJava.h"
#include "Players.h"
#include "QRNLocalizedString.h"
#include "Resources.h"
#include "Score.h"

#include "actions/Actions.h"
#include "core/Director.h"
#include "core/Log.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrameCache.h"
#include "text/LabelBMFont.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Seconds before the first row starts to count (the panel grows in meanwhile).
constexpr float kFirstRowDelaySec = 3.1f;
constexpr float kTickSec = 0.032f;
// Rows below this count one by one; bigger ones in 25 steps.
constexpr long long kStepThreshold = 50;
// A row of 1000 moves in steps of 40 and takes 25 ticks, about 0.8 seconds. A row of 49 moves by 1
// and takes 49 ticks, about 1.6 seconds.
constexpr long long kStepsPerRow = 25;

std::string decimal(long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

fw::MenuItemSprite* button(const char* normal, const char* pressed, fw::MenuItem::Callback callback) {
    return fw::MenuItemSprite::create(fw::Sprite::createWithSpriteFrameName(normal),
                                      fw::Sprite::createWithSpriteFrameName(pressed), std::move(callback));
}

}  // namespace

// Stores the remote before initWith runs, because addButtons registers the menu with its cursor.
// The panel stays empty until initWith is called, and the remote may be null.
GameOver* GameOver::create(FireTVController* remote) {
    GameOver* layer = fw::createAutoreleased<GameOver>();
    if (layer) layer->remoteController = remote;
    return layer;
}

GameOver::GameOver() = default;

GameOver::~GameOver() {
    fw::logDebug("dealloc gameover.");
    if (!DefinePictureName::sQRNgameOver.empty()) {
        fw::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(DefinePictureName::sQRNgameOver);
    }
}

bool GameOver::initWith(Score* gameScore) {
    if (!gameScore) {
        fw::log("GameOver: no score to show");
        return false;
    }
    // The frames must be loaded before anything below looks up a picture by its frame name.
    fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(DefinePictureName::sQRNgameOver);
    done = false;
    score = gameScore;

    setBg(fw::Sprite::createWithSpriteFrameName("game_over_bg.png"));
    addChild(bg.get());
    // Positions are fractions of a 567 by 840 layout, so they follow the real background size. On
    // a background 283.5 wide, W * 283 / 567 gives 141.5.
    const float W = bg->getContentSize().width;
    const float H = bg->getContentSize().height;

    fw::LabelBMFont* reborn = fw::LabelBMFont::create(QRNLocalizedString::getStringByKey("INGAME_GAMEEND_REBORN_DESC"),
                                                      DefinePictureName::sQRNfont5White);
    reborn->setPosition(W * 283 / 567, H * 26 / 840);
    bg->addChild(reborn);

    addBackdrop();
    addRowLabels(W, H);
    judgeHighscore(W, H);
    addButtons(W);

    rowIndex = 0;
    scheduleOnce(&GameOver::updateLTE, kFirstRowDelaySec);
    setTouchEnabled(true);
    return true;
}

void GameOver::addBackdrop() {
    // The dark backdrop appears when the panel starts to grow in.
    fw::Size win = fw::Director::getInstance().getWinSize();
    // For a window 640 wide and a factor of 0.5 the backdrop is 1280 wide, enough to cover the
    // window when the layer is shown at that scale. A factor of zero or less is treated as 1,
    // which avoids a division by zero.
    float shrink = Resources::minScaleFactor > 0 ? Resources::minScaleFactor : 1.0f;
    fw::Sprite* dimmer = fw::Sprite::create();
    dimmer->setColor(fw::Color3B(0, 0, 0));
    dimmer->setTextureRect(fw::Rect(0, 0, win.width / shrink, win.height * 1.5f / shrink));
    dimmer->setOpacity(125);
    // Scale 0 hides it during the delay, and the zero-length ScaleTo then brings it to full size
    // in one go.
    dimmer->setScale(0);
    addChild(dimmer, -1);
    dimmer->runAction(fw::Sequence::create(fw::DelayTime::create(2.1f), fw::ScaleTo::create(0, 1.0f)));
}

// Labels start empty and are filled while counting. Rows 0 to 6 are 39 layout units apart; row 7
// lies 51 below row 6, at 234 + 51 = 285 under the first, and 25 further left.
void GameOver::addRowLabels(float W, float H) {
    const fw::Vec2 row0(W * 418 / 567, H * 541 / 840);
    for (int row = 0; row < kRowCount; ++row) {
        fw::LabelBMFont* label = fw::LabelBMFont::create("", DefinePictureName::sQRNfont1);
        if (row < 7) {
            label->setPosition(row0.x, row0.y - H * float(39 * row) / 840);
        } else {
            label->setPosition(row0.x - W * 25 / 567, row0.y - H * 234 / 840 - H * 51 / 840);
        }
        bg->addChild(label);
        rowLabels[row] = label;
    }
}

void GameOver::judgeHighscore(float W, float H) {
    // A new personal best: above both the stored best and the best already pending for the list.
    Players* players = Players::sharedPlayers();
    const long long s = score->getScores();
    _Player local = players->getPlayer(players->getLocalPRankInLocal() - 1);
    const long long storedBest = local.scores;
    const long long lastNewBest = players->getNewHighscore();
    // Both comparisons are strict, so equalling a best does not count. With 500 stored and 800
    // pending, a score of 700 is no new best but 900 is.
    newHighscore = storedBest < s && lastNewBest < s;
    if (newHighscore) {
        InvokingJava::reportScore(s, score->getLevel(), local.photo, score->getModeType());
        badge = fw::Sprite::createWithSpriteFrameName("highscore.png");
        fw::logDebug("Good job! You get a new highscore! ****** %s ***%d******", baseName(__FILE__), __LINE__);
        players->setNewHighscore(std::max(lastNewBest, s));
        // Levels below 2, zero included, are recorded as 1.
        players->setNewLevel(score->getLevel() < 2 ? 1 : score->getLevel());
        players->saveNewHSFLocalplayer();
    } else {
        badge = fw::Sprite::createWithSpriteFrameName("no_highscore.png");
    }
    badge->setPosition(W * 283 / 567, H * 175 / 840);
    // The badge waits at double size and fully transparent until showHighScore shrinks and fades
    // it in, or setData shows it at once.
    badge->setScale(2.0f);
    badge->setOpacity(0);
    bg->addChild(badge.get());
}

void GameOver::addButtons(float W) {
    fw::MenuItemSprite* quit = button("gameover_btn_quit.png", "gameover_btn_quit_press.png",
                                      fw::menuCallback(this, &GameOver::goStartBtn));
    fw::MenuItemSprite* restart = button("gameover_btn_restart.png", "gameover_btn_restart_press.png",
                                         fw::menuCallback(this, &GameOver::restartBtn));
    fw::MenuItemSprite* rebornItem = button("gameover_btn_reborn.png", "gameover_btn_reborn_press.png",
                                            fw::menuCallback(this, &GameOver::rebornBtn));
    quit->setPosition(-W / 4, 0);
    restart->setPosition(W / 4, 0);
    // Items are placed relative to the menu, which is centred on the panel: quit and restart sit a
    // quarter of the width to either side, and the middle button keeps its default place.
    menu = fw::Menu::create(quit, rebornItem, restart);
    menu->setPosition(W / 2, quit->getContentSize().height);
    bg->addChild(menu);
    if (remoteController) remoteController->getMenuController()->addMenuItems(menu);
}

fw::Sprite* GameOver::getBg() const { return bg.get(); }

void GameOver::setBg(fw::Sprite* sprite) { bg = sprite; }

fw::LabelBMFont* GameOver::getRowLabel(int row) const {
    return row >= 0 && row < kRowCount ? rowLabels[row] : nullptr;
}

// The row numbers here must match the label order in addRowLabels. Without a score, or for an
// unknown row, the value is 0.
long long GameOver::rowValue(int row) const {
    if (!score) return 0;
    switch (row) {
    case 0: return score->getTeliminated();
    case 1: return score->getGroups4z();
    case 2: return score->getGroups5z();
    case 3: return score->getGroups6z();
    case 4: return score->getThot();
    case 5: return score->getHcombo();
    case 6: return score->getLevel();
    case 7: return score->getScores();
    default: return 0;
    }
}

void GameOver::updateLTE(float) {
    if (rowIndex >= kRowCount) {
        scheduleOnce(&GameOver::showHighScore, 0.0f);
        return;
    }
    targetValue = rowValue(rowIndex);
    countingLabel = rowLabels[rowIndex];
    // A zero row needs its text now: updateScore finds the count already complete on its first
    // tick and writes nothing.
    if (targetValue == 0 && countingLabel) countingLabel->setString("0");
    shownValue = 0;
    step = targetValue < kStepThreshold ? 1 : targetValue / kStepsPerRow;
    schedule(&GameOver::updateScore, kTickSec);
}

// The finished count is noticed one tick after the last value is shown, and only then does the
// next row start.
void GameOver::updateScore(float) {
    if (shownValue == targetValue) {
        unschedule(&GameOver::updateScore);
        ++rowIndex;
        scheduleOnce(&GameOver::updateLTE, 0.0f);
        return;
    }
    // The last step is cut short to land exactly on the target, which the equality test above
    // depends on. For 1010 the step is 40: 25 steps reach 1000 and the next goes straight to 1010.
    shownValue = targetValue - shownValue < step ? targetValue : shownValue + step;
    if (countingLabel) countingLabel->setString(decimal(shownValue));
}

void GameOver::showHighScore(float) {
    if (badge) badge->runAction(fw::Spawn::create(fw::ScaleTo::create(1.0f, 1.0f), fw::FadeIn::create(1.0f)));
    // Set as the badge animation starts, so a later touch does not interrupt it.
    done = true;
}

void GameOver::setData() {
    if (done) return;
    // Stops whichever timer of the chain is pending, so no counter can overwrite the final values
    // written below.
    unscheduleAllSelectors();
    for (int row = 0; row < kRowCount; ++row) {
        if (rowLabels[row]) rowLabels[row]->setString(decimal(rowValue(row)));
    }
    rowIndex = kRowCount;
    if (badge) {
        badge->stopAllActions();
        badge->setOpacity(255);
        badge->setScale(1.0f);
    }
    done = true;
}

void GameOver::onTouchesBegan(const fw::TouchSet&) {
    unschedule(&GameOver::updateLTE);
    setData();
}

InGame* GameOver::gameLayer() const {
    fw::Node* parent = getParent();
    // The cast gives null when the grandparent is not a game, and the buttons then leave
    // everything unchanged.
    InGame* game = parent ? dynamic_cast<InGame*>(parent->getParent()) : nullptr;
    if (!game) fw::log("GameOver: not shown over a game, the button does nothing");
    return game;
}

// Used buttons leave the remote cursor with the panel: a revived game goes on under the same
// cursor, and a detached panel's buttons must not be pressable again.
void GameOver::leaveCursor() {
    if (remoteController && menu) remoteController->getMenuController()->removeMenuItems(menu);
    // Clearing the pointer makes a second call do nothing.
    remoteController = nullptr;
}

// Each button finds the game before this layer leaves it: once removed, the layer no longer knows
// its game. The framework keeps this layer alive until the button's callback has returned.
void GameOver::goStartBtn(fw::Ref*) {
    InGame* game = gameLayer();
    if (!game) return;
    leaveCursor();
    removeFromParent(true);
    game->outGame();
}

void GameOver::restartBtn(fw::Ref*) {
    InGame* game = gameLayer();
    if (!game) return;
    leaveCursor();
    removeFromParent(true);
    game->restartGame(this);
}

void GameOver::rebornBtn(fw::Ref*) {
    // Having exactly kRebornCost coins is enough; one fewer is refused.
    if (!score || score->getCoin() <= kRebornCost - 1) return;
    InGame* game = gameLayer();
    if (!game) return;
    // Coins are taken only once the game has been found, so a failed lookup costs the player
    // nothing. They are saved before the game refreshes its coin display.
    score->setCoin(score->getCoin() - kRebornCost);
    score->saveCoinsToLocal();
    game->gameBegin();
    game->updateCoinsForUI();
    leaveCursor();
    removeFromParent(true);
}
