// Helpers the versus screen's files share (StartGame*.cpp only): the font, the design sizes of its
// rows and portraits, the host's retrieve states, and small tools for frames, labels and hits.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "ADHelper.h"
#include "AdBanner.h"
#include "CursorTextField.h"
#include "DefinePictureName.h"
#include "FireTVController.h"
#include "FireTVMenuController.h"
#include "Helper.h"
#include "InterstitialScreen.h"
#include "InvokingJava.h"
#include "LocalLists.h"
#include "Players.h"
#include "QRNLocalizedString.h"
#include "RemoteKeyCodes.h"
#include "Resources.h"
#include "Score.h"
#include "ScrollViewLayer.h"
#include "SoundManager.h"
#include "StartGame.h"
#include "VisibleRect.h"
#include "WinSizeD.h"
#include "actions/Actions.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/TransitionFade.h"
#include "input/Touch.h"
#include "sprites/Animation.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrameCache.h"
#include "sprites/TextureCache.h"
#include "text/LabelBMFont.h"
#include "text/LabelTTF.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"
#include "ui/ScrollView.h"

namespace startgame {

inline const char* const kTrueTypeFont = "STHeitiTC-Medium";
// Rows are drawn at 562 × 83 and the large portraits at 195 × 189; positions on them are given in
// those units and scale with the sprite's real size.
inline constexpr float kRowDesignWidth = 562.0f;
inline constexpr float kRowDesignHeight = 83.0f;
inline constexpr float kPortraitDesignWidth = 195.0f;
inline constexpr float kPortraitDesignHeight = 189.0f;
// Host retrieve states.
inline constexpr int kRetrieveFinished = 1;
inline constexpr int kRetrieveFailed = 2;
inline constexpr int kRetrieveAbandoned = 3;
inline constexpr int kRetrieveRunning = 4;

inline std::string format(const char* pattern, ...) {
    char buffer[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

inline int clampPhoto(int photo) {
    return std::min(std::max(photo, 1), 10);
}

// A sprite showing the cached frame `name`; a missing frame (logged by the cache) gives an empty
// sprite, so the screen is still built.
inline fw::Sprite* frameSprite(const std::string& name) {
    return fw::Sprite::createWithSpriteFrameName(name);
}

inline bool frameExists(const char* name) {
    return fw::SpriteFrameCache::getInstance()->spriteFrameByName(name) != nullptr;
}

inline fw::Vec2 onRow(const fw::Node* row, float x, float y) {
    const fw::Size& size = row->getContentSize();
    return fw::Vec2(x * size.width / kRowDesignWidth, y * size.height / kRowDesignHeight);
}

inline fw::Vec2 onPortrait(const fw::Node* portrait, float x, float y) {
    const fw::Size& size = portrait->getContentSize();
    return fw::Vec2(x * size.width / kPortraitDesignWidth, y * size.height / kPortraitDesignHeight);
}

// The node's own rectangle in world points.
inline fw::Rect worldBox(const fw::Node* node) {
    if (node == nullptr) return fw::Rect();
    const fw::Size& size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(fw::Rect(0.0f, 0.0f, size.width, size.height));
}

inline bool hit(const fw::Node* node, const fw::Vec2& worldPoint) {
    return node != nullptr && node->isVisible() && worldBox(node).containsPoint(worldPoint);
}

inline fw::Animation* numberedAnimation(const char* pattern, int first, int last, float delaySec) {
    fw::Animation* animation = fw::Animation::create();
    for (int i = first; i <= last; ++i) animation->addSpriteFrameWithName(format(pattern, i));
    animation->setDelayPerUnit(delaySec);
    return animation;
}

inline std::string levelText(int level) {
    return QRNLocalizedString::getStringByKey("VS_L_TITLE") + std::to_string(std::max(level, 1));
}

inline std::string scoreText(long long scores) {
    return format("%lld", scores);
}

inline void setLabel(fw::Node* parent, int tag, const std::string& text) {
    if (parent == nullptr) return;
    if (auto* label = dynamic_cast<fw::LabelBMFont*>(parent->getChildByTag(tag))) {
        label->setString(text);
    } else if (auto* ttf = dynamic_cast<fw::LabelTTF*>(parent->getChildByTag(tag))) {
        ttf->setString(text);
    }
}

inline void setFrame(fw::Node* node, const std::string& frameName) {
    if (auto* sprite = dynamic_cast<fw::Sprite*>(node)) sprite->setDisplayFrameWithName(frameName);
}

}  // namespace startgame
