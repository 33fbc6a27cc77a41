// Helpers the main menu's files share (MainMenu*.cpp only): the frame pace of its animations, the
// mode buttons' frames, numbered frame names, the stored keys of the name plates, the remote cursor.
#pragma once

#include <cmath>
#include <cstdio>

#include "ADHelper.h"
#include "DefinePictureName.h"
#include "FireTVController.h"
#include "FireTVMenuController.h"
#include "Helper.h"
#include "InvokingJava.h"
#include "LocalLists.h"
#include "MainMenu.h"
#include "NotificationHelper.h"
#include "Players.h"
#include "PolicyPanel.h"
#include "QRNLocalizedString.h"
#include "ReducedMotion.h"
#include "RemoteKeyCodes.h"
#include "Resources.h"
#include "Score.h"
#include "SoundManager.h"
#include "UserEncrytionUtil.h"
#include "VisiblePoint.h"
#include "VisibleRect.h"
#include "actions/Actions.h"
#include "core/Director.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "core/TransitionFade.h"
#include "input/Touch.h"
#include "platform/Plist.h"
#include "sprites/Animation.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrameCache.h"
#include "sprites/TextureCache.h"
#include "store/UserDefault.h"
#include "text/LabelBMFont.h"
#include "text/LabelTTF.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace mainmenu {

// One frame of the menu's frame animations, in seconds.
inline constexpr float kFrameSec = 0.1f;
// Stored once the crab's help or the octopus's credits have been opened: their name plates go.
inline constexpr const char* kHelpOpenedKey = "menuHelpOpened";
inline constexpr const char* kCreditsOpenedKey = "menuCreditsOpened";

// The remote cursor (on a TV box) learns or forgets a menu's buttons; without one nothing happens.
inline void registerWithCursor(FireTVController* remote, fw::Menu* menu) {
    if (remote && menu) remote->getMenuController()->addMenuItems(menu);
}
inline void unregisterFromCursor(FireTVController* remote, fw::Menu* menu) {
    if (remote && menu) remote->getMenuController()->removeMenuItems(menu);
}

struct ModeButtonFrames {
    const char* normal;
    const char* pressed;
};
// By mode number: 0 click, 1 ripples, 2 classic, 3 line, 4 jumple.
inline const ModeButtonFrames kModeFrames[5] = {{"btn_click.png", "btn_click_press.png"},
                                                {"btn_ripple.png", "btn_ripple_press.png"},
                                                {"btn_classic.png", "btn_classic_press.png"},
                                                {"btn_line.png", "btn_line_press.png"},
                                                {"btn_jumple.png", "btn_jumple_press.png"}};

inline std::string numbered(const char* format, int n) {
    char name[96];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Frames `format` for first … last (each `delaySec`), played `loops` times.
inline fw::Animate* animateFrames(const char* format, int first, int last, float delaySec,
                                  unsigned loops = 1) {
    fw::Animation* animation = fw::Animation::create();
    for (int i = first; i <= last; ++i) animation->addSpriteFrameWithName(numbered(format, i));
    animation->setDelayPerUnit(delaySec);
    animation->setLoops(loops);
    return fw::Animate::create(animation);
}

inline fw::UserDefault* store() {
    return fw::UserDefault::getInstance();
}

}  // namespace mainmenu
