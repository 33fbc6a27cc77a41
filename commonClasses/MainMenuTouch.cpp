// The main menu's touches: the sound switch, the creatures and the turning ring of mode buttons,
// pressed, dragged off and released, and the way from a mode button to its game.
#include "MainMenuSupport.h"

using namespace mainmenu;

namespace {

// A touch counts as on a mode button within this fraction of its width from its centre.
constexpr float kModeHitFraction = 5.0f / 12.0f;

}  // namespace

// ---- touches ----

void MainMenu::onTouchesBegan(const fw::TouchSet& touches) {
    // An empty set has no front touch to read, and while a panel is open its own menu handles the
    // touches.
    if (touches.empty() || openPanel) return;
    touchBeganAt(touches.front()->getLocation());
}

void MainMenu::onTouchesMoved(const fw::TouchSet& touches) {
    // touchMovedAt uses pressedItem without a test, so a move with nothing pressed has to stop
    // here.
    if (touches.empty() || openPanel || !pressedItem) return;
    touchMovedAt(touches.front()->getLocation());
}

void MainMenu::onTouchesEnded(const fw::TouchSet& touches) {
    if (touches.empty() || openPanel) return;
    // No position is needed: touchMovedAt has already dropped a press that left its item, so what
    // is still in pressedItem counts as released on it.
    touchEndedAt();
}

static bool contains(fw::Sprite* item, const fw::Vec2& point) {
    return item && item->isVisible() && item->getBoundingBox().containsPoint(point);
}

// The first hit wins, in the order sound switch, shell, crab, octopus, ring. The first four are
// tested in the menu's own coordinates, while the mode buttons get the world point because they
// sit in a container of their own.
void MainMenu::touchBeganAt(const fw::Vec2& worldPoint) {
    fw::Vec2 p = convertToNodeSpace(worldPoint);
    SoundManager* sound = SoundManager::sharedInstance();
    bool music = sound->getMusicPlay();
    if (contains(soundButton, p)) {
        pressedItem = soundButton;
        soundButton->setDisplayFrameWithName(music ? "sound_press.png" : "sound_off_press.png");
    } else if (contains(shell, p)) {
        sound->playEffectMenuBTNShell();
        shell->setDisplayFrameWithName("shell_press.png");
        pressedItem = shell;
    } else if (contains(crab, p)) {
        sound->playEffectMenuBTNHelp();
        crab->setDisplayFrameWithName("crab_press.png");
        pressedItem = crab;
    } else if (contains(octopus, p)) {
        sound->playEffectMenuBTNCredit();
        octopus->setDisplayFrameWithName("octupos_press.png");
        pressedItem = octopus;
    } else if (fw::Sprite* button = modeButtonAt(worldPoint)) {
        playerClickDownMode(button);
    }
}

void MainMenu::touchMovedAt(const fw::Vec2& worldPoint) {
    if (isModeButton(pressedItem)) {
        if (!isNearModeButton(pressedItem, worldPoint)) playerClickModeFail();
        // playerClickModeFail may just have cleared pressedItem, which the test below would use,
        // and a mode button's bounding box is not in the menu's coordinates.
        return;
    }
    if (pressedItem->getBoundingBox().containsPoint(convertToNodeSpace(worldPoint))) return;
    showNormalFrame(pressedItem);
    pressedItem = nullptr;
}

void MainMenu::touchEndedAt() {
    fw::Sprite* item = pressedItem;
    if (!item) return;
    SoundManager* sound = SoundManager::sharedInstance();
    if (item == soundButton) {
        if (sound->getMusicPlay()) {
            sound->musicOff();
            soundButton->setDisplayFrameWithName("sound_off.png");
        } else {
            sound->musicOn();
            sound->playEffectMenuBTNSound();
            soundButton->setDisplayFrameWithName("sound2.png");
        }
    } else if (item == shell) {
        shell->setDisplayFrameWithName("shell5.png");
        InvokingJava::startMoreGames(0);
    } else if (item == crab) {
        crab->setDisplayFrameWithName("crab1.png");
        // This sets openPanel, so from here on touches are ignored until btnPress clears it.
        openHelp();
    } else if (item == octopus) {
        octopus->setDisplayFrameWithName("octupos9.png");
        openCredit();
    } else if (isModeButton(item)) {
        startMode(item);
    }
    pressedItem = nullptr;
}

bool MainMenu::isModeButton(const fw::Sprite* item) const {
    return item && (item == ripplesButton || item == clickButton || item == classicButton ||
                    item == lineButton || item == jumpleButton);
}

// The numbering must match kModeFrames, as the loops over modes 0 to 4 use one number for both the
// button and its frames.
fw::Sprite* MainMenu::getModeButton(int mode) const {
    switch (mode) {
        case 0:
            return clickButton;
        case 1:
            return ripplesButton;
        case 2:
            return classicButton;
        case 3:
            return lineButton;
        case 4:
            return jumpleButton;
        default:
            return nullptr;
    }
}

// Converting into the container's space undoes its turn, so the distance is right at any angle of
// the ring. A button 120 wide is hit within 50 of its centre. The caller makes sure that
// modesContainer exists.
bool MainMenu::isNearModeButton(fw::Sprite* button, const fw::Vec2& worldPoint) const {
    fw::Vec2 p = modesContainer->convertToNodeSpace(worldPoint);
    fw::Vec2 d = p - button->getPosition();
    return std::sqrt(d.x * d.x + d.y * d.y) < button->getContentSize().width * kModeHitFraction;
}

fw::Sprite* MainMenu::modeButtonAt(const fw::Vec2& worldPoint) const {
    if (!ripplesButton || !modesContainer || !modesContainer->isVisible()) return nullptr;
    for (fw::Sprite* button : {ripplesButton, clickButton, jumpleButton, lineButton, classicButton}) {
        if (isNearModeButton(button, worldPoint)) return button;
    }
    return nullptr;
}

// The container, the diamond and the buttons are stopped one by one, so the ring stands still
// under the finger while a mode button is held.
void MainMenu::setRingPaused(bool paused) {
    for (fw::Node* node : {static_cast<fw::Node*>(modesContainer), static_cast<fw::Node*>(diamond),
                           static_cast<fw::Node*>(ripplesButton), static_cast<fw::Node*>(clickButton),
                           static_cast<fw::Node*>(classicButton), static_cast<fw::Node*>(lineButton),
                           static_cast<fw::Node*>(jumpleButton)}) {
        if (!node) continue;
        if (paused) {
            node->pauseSchedulerAndActions();
        } else {
            node->resumeSchedulerAndActions();
        }
    }
}

void MainMenu::playerClickDownMode(fw::Sprite* button) {
    SoundManager::sharedInstance()->playEffectMenuBTNModeOpt();
    pressedItem = button;
    setRingPaused(true);
    for (int mode = 0; mode < 5; ++mode) {
        if (getModeButton(mode) == button) button->setDisplayFrameWithName(kModeFrames[mode].pressed);
    }
}

void MainMenu::playerClickModeFail() {
    // The frame is restored first, while pressedItem still names the button.
    showNormalFrame(pressedItem);
    setRingPaused(false);
    pressedItem = nullptr;
}

void MainMenu::showNormalFrame(fw::Sprite* item) {
    if (!item) return;
    if (item == soundButton) {
        // Pressing the switch does not change the music, only releasing it does, so the current
        // state still tells which frame to go back to after a drag off.
        item->setDisplayFrameWithName(SoundManager::sharedInstance()->getMusicPlay() ? "sound2.png"
                                                                                     : "sound_off.png");
    } else if (item == shell) {
        item->setDisplayFrameWithName("shell5.png");
    } else if (item == crab) {
        item->setDisplayFrameWithName("crab1.png");
    } else if (item == octopus) {
        item->setDisplayFrameWithName("octupos9.png");
    } else {
        for (int mode = 0; mode < 5; ++mode) {
            if (getModeButton(mode) == item) item->setDisplayFrameWithName(kModeFrames[mode].normal);
        }
    }
}

void MainMenu::startMode(fw::Sprite* button) {
    int mode = -1;
    for (int m = 0; m < 5; ++m) {
        if (getModeButton(m) == button) mode = m;
    }
    if (mode < 0) return;
    // Drops the menu's scheduled calls, including a Back still waiting from onKeyBack, which could
    // otherwise open the quit dialog during the change of scene.
    unscheduleAllSelectors();
    // With touches and keys off, a second mode cannot be started while the scene fades.
    setTouchEnabled(false);
    setKeypadEnabled(false);
    fw::Sprite* burst = fw::Sprite::create();
    burst->setPosition(
        fw::Vec2(button->getContentSize().width / 2.0f, button->getContentSize().height / 2.0f));
    button->addChild(burst);
    // Ten frames of 0.05 s take 0.5 s, which fits into the one-second fade that goStartGame starts
    // right after.
    burst->runAction(animateFrames("button_effect%d.png", 1, 10, 0.05f));
    goStartGame(button, mode);
}

void MainMenu::goStartGame(fw::Node*, int mode) {
    // The mode goes into the shared Score before the players' data is loaded and the scores are
    // asked for.
    Score::sharedScore()->setModeType(mode);
    Players* players = Players::sharedPlayers();
    players->setNewHighscore(-1);
    players->loadLocalData();
    InvokingJava::retrieveScoresForMode(mode);
    fw::Scene* next = LocalLists::scene();
    // The list layer is looked for under tag 1; if the child there is of another type, the cast
    // gives null and the scene opens without setToScene.
    if (auto* lists = dynamic_cast<LocalLists*>(next->getChildByTag(1))) lists->setToScene(2);
    fw::Director::getInstance().replaceScene(fw::TransitionFade::create(1.0f, next, fw::Color3B::black()));
}
