// Helpers the gameplay scene's files share (InGame*.cpp only): frame names and animations, the
// tool prices and other constants, and small tools for nodes and labels.
#pragma once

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

#include <vector>

namespace ingame {

inline std::string format(const char* pattern, const std::string& text) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, text.c_str());
    return buffer;
}

inline std::string format(const char* pattern, int number) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, number);
    return buffer;
}

inline std::string format(const char* pattern, const std::string& text, int number) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, text.c_str(), number);
    return buffer;
}

// The picture of a tile kind on a cell sprite.
inline std::string blockFrame(const std::string& kind) { return "blocks_" + kind + ".png"; }

// An animation of the numbered frames `pattern` first…last, `delay` seconds each, optionally with a
// blank frame before and/or after.
inline fw::Animation* numberedAnimation(const char* pattern, int first, int last, float delay, bool blankFirst = false,
                                 bool blankLast = false) {
    fw::Animation* animation = fw::Animation::create();
    if (blankFirst) animation->addBlankFrame();
    for (int i = first; i <= last; ++i) animation->addSpriteFrameWithName(format(pattern, i));
    if (blankLast) animation->addBlankFrame();
    animation->setDelayPerUnit(delay);
    return animation;
}

inline float distance(const fw::Vec2& a, const fw::Vec2& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

inline fw::Vec2 centreOf(const fw::Node* node) {
    const fw::Size& size = node->getContentSize();
    return fw::Vec2(size.width / 2.0f, size.height / 2.0f);
}

inline bool contains(const std::vector<int>& cells, int cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// Stored per-mode game counters, by mode type.
inline const char* const kCountKeys[5] = {"countClick", "countRipples", "countClassic", "countLine", "countJumple"};
inline const char* const kModeWords[5] = {"click", "ripples", "classic", "line", "jumple"};
// Break effect of each mode: the frame word and the frame count.
inline const char* const kEffectNames[5] = {"click", "attach", "swap", "line", "jump"};
inline const int kEffectFrames[5] = {22, 23, 24, 21, 26};

inline int clampMode(int mode) { return mode < 0 || mode > 4 ? 0 : mode; }

// Price of each tool, in coins.
inline constexpr int kKillAllCost = 150;
inline constexpr int kShuffleCost = 150;
inline constexpr int kHintCost = 100;
inline constexpr int kBuyTimeCost = 300;

// Stops a timer of the scene when it runs (stopping one that does not run is not worth a log line
// here: the frame check does it every frame the board moves).
inline void cancelTimer(InGame* game, void (InGame::*method)(float)) {
    if (game->isScheduled(method)) game->unschedule(method);
}

// A time-up that waits for removals still under way gives up after this many ticks (10 s), so a
// tile left in a moving state by mistake cannot keep the game from ending.
inline constexpr int kMaxRemovalWaitTicks = 100;
// Tag of the advert thank-you dialog on contentLayer.
inline constexpr int kThanksTag = 5;

inline std::string decimal(long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

// Sets the level label's text, drawn smaller when it would not fit between the hot gauge and the
// level bubble (about 150 of the top bar's 627 units).
inline void setLevelText(fw::LabelBMFont* label, const std::string& text, float barWidth) {
    label->setScale(1.0f);
    label->setString(text);
    const float slot = barWidth * 150.0f / 627.0f;
    const float width = label->getContentSize().width;
    if (width > slot) label->setScale(slot / width);
}

// An endless loop of numbered frames on `sprite`.
inline fw::Action* loopFrames(const char* pattern, int first, int last, float delay) {
    return fw::RepeatForever::create(fw::Animate::create(numberedAnimation(pattern, first, last, delay)));
}

inline std::string formatWord(const char* pattern, const char* word, int number) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, word, number);
    return text;
}

// Identifiers reported to the game service by this process. Without a service the "already
// unlocked?" question is always answered no, so this is what keeps each achievement from being
// reported and shown again on every later award.
inline std::vector<std::string>& reportedAchievements() {
    static std::vector<std::string> reported;
    return reported;
}

// Pauses or resumes the timers and actions of `node` and of everything under it.
inline void setSubtreePaused(fw::Node* node, bool pause) {
    for (fw::Node* child : node->getChildren()) setSubtreePaused(child, pause);
    if (pause) {
        node->pauseSchedulerAndActions();
    } else {
        node->resumeSchedulerAndActions();
    }
}

inline fw::MenuItemSprite* frameButton(const char* normal, const char* pressed, fw::MenuItem::Callback callback) {
    return fw::MenuItemSprite::create(fw::Sprite::createWithSpriteFrameName(normal),
                                      fw::Sprite::createWithSpriteFrameName(pressed), std::move(callback));
}

inline void setButtonFrames(fw::MenuItemSprite* item, const char* normal, const char* pressed) {
    item->setNormalImage(fw::Sprite::createWithSpriteFrameName(normal));
    item->setSelectedImage(fw::Sprite::createWithSpriteFrameName(pressed));
}

// A dialog button: "tip_btn.png" with a localised caption.
inline fw::MenuItemSprite* captionButton(const char* key, fw::MenuItem::Callback callback) {
    fw::MenuItemSprite* item = frameButton("tip_btn.png", "tip_btn_press.png", std::move(callback));
    fw::LabelBMFont* caption =
        fw::LabelBMFont::create(QRNLocalizedString::getStringByKey(key), DefinePictureName::sQRNfont1White);
    const fw::Size size = item->getContentSize();
    caption->setPosition(size.width * 42.0f / 84.0f, size.height * 20.0f / 48.0f);
    item->addChild(caption, 1);
    return item;
}

// Takes the line finder's two markers off the board frame, when they are there.
inline void removeLineMarkers(fw::Node* board) {
    for (int tag : {InGame::kLineHintTagA, InGame::kLineHintTagB}) {
        if (fw::Node* marker = board->getChildByTag(tag)) marker->removeFromParent(true);
    }
}

// The remote cursor (on a TV box) learns or forgets a menu's buttons; without one nothing happens.
inline void registerWithCursor(FireTVController* remote, fw::Menu* menu) {
    if (remote && menu) remote->getMenuController()->addMenuItems(menu);
}

inline void unregisterFromCursor(FireTVController* remote, fw::Menu* menu) {
    if (remote && menu) remote->getMenuController()->removeMenuItems(menu);
}

// The achievement pictures are single files drawn for the HD canvas; the SD canvas shows them at half.
inline float achievementImageScale() { return Resources::isLargeResource ? 1.0f : 0.5f; }

}  // namespace ingame
