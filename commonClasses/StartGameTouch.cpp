// The versus screen's input and ways out: touches on its buttons, Back and the remote, the way on
// to the game or back to the menu, and the thanks for watching an advert.
#include "CaptionedButton.h"
#include "StartGameSupport.h"

using namespace startgame;

// ---- touches ----

fw::Sprite* StartGame::buttonAt(const fw::Vec2& worldPoint) const {
    // hit refuses null and hidden sprites, so a button that is not there is simply passed over.
    for (fw::Sprite* button : {backButton, leaderboardButton, goButton}) {
        if (hit(button, worldPoint)) return button;
    }
    return nullptr;
}

// Each button has its own resting frame, so the pointer decides which one is put back.
void StartGame::restoreButton(fw::Sprite* button) {
    if (button == goButton) {
        button->setDisplayFrameWithName("btn_go.png");
    } else if (button == backButton) {
        button->setDisplayFrameWithName("btn_back.png");
    } else if (button == leaderboardButton) {
        button->setDisplayFrameWithName("PlayButton.png");
    }
}

bool StartGame::onTouchBegan(fw::Touch* touch) {
    return handleTouchBegan(touch->getLocation());
}

// Finger touches and the remote's select key both arrive here. The checks run from the most to the
// least urgent: leaving, a climb, a tip, the portrait panel, then the screen itself. The result
// tells whether the touch was taken.
bool StartGame::handleTouchBegan(const fw::Vec2& point) {
    if (leaving) return false;
    // The knock-out changes the rows and the opponent: touches wait until it is over.
    if (climbing) return false;
    // A tip takes a touch anywhere on the screen, not just on its panel, and the touch also starts
    // what the tip offers.
    if (tipPanel != nullptr) {
        touchTip();
        return true;
    }
    if (photoPanelOpen) {
        if (hit(photoPanel, point)) {
            selectPhotoWithPoint(point);
        } else {
            // A touch beside the panel cancels it, and the picture goes back to the saved one.
            shutShowPhotos();
        }
        return true;
    }
    if (hit(localPortrait, point)) {
        showPhotosF();
        return true;
    }
    fw::Sprite* button = buttonAt(point);
    if (button == nullptr) return false;
    SoundManager* sound = SoundManager::sharedInstance();
    if (button == backButton) {
        sound->playEffectVSBTNBack();
        button->setDisplayFrameWithName("btn_back_press.png");
    } else if (button == leaderboardButton) {
        sound->playEffectVSBTNGoGC();
        button->setDisplayFrameWithName("PlayButton_press.png");
    } else {
        sound->playEffectVSBTNGoInGame();
        button->setDisplayFrameWithName("btn_go_press.png");
    }
    // Beginning a touch only shows the pressed frame; the action waits for handleTouchEnded.
    pressedButton = button;
    return true;
}

void StartGame::onTouchMoved(fw::Touch* touch) {
    handleTouchMoved(touch->getLocation());
}

void StartGame::handleTouchMoved(const fw::Vec2& point) {
    if (photoPanelOpen || tipPanel != nullptr || pressedButton == nullptr) return;
    // Sliding off the button drops the press for good: moving back on does not press it again.
    if (!hit(pressedButton, point)) {
        restoreButton(pressedButton);
        pressedButton = nullptr;
    }
}

void StartGame::onTouchEnded(fw::Touch* touch) {
    handleTouchEnded(touch->getLocation());
}

// The point is not needed, because handleTouchMoved has already cleared pressedButton if the
// finger left the button. The field is emptied first, so one press acts at most once.
void StartGame::handleTouchEnded(const fw::Vec2&) {
    fw::Sprite* button = pressedButton;
    pressedButton = nullptr;
    if (button == nullptr) return;
    // This can happen when a leaderboard poll ends during the press and updateLoadingBar shows a
    // tip.
    if (photoPanelOpen || tipPanel != nullptr) {
        // Something opened over the screen while the button was held: the press is dropped.
        restoreButton(button);
        return;
    }
    if (button == goButton) {
        goInGame();
    } else if (button == backButton) {
        restoreButton(button);
        goMainMenu();
    } else {
        restoreButton(button);
        InvokingJava::showLeaderboard(modeType);
    }
}

void StartGame::onKeyBack() {
    // Back works only after the entering transition has ended, and once: backEnabled is cleared
    // before the screen is left, so a second press does nothing.
    if (!backEnabled || leaving) return;
    backEnabled = false;
    goMainMenu();
}

void StartGame::onEnterTransitionDidFinish() {
    MyLayer::onEnterTransitionDidFinish();
    backEnabled = true;
    setKeypadEnabled(true);
    // The null check keeps a second entry from adding another controller.
    if (FireTVController::isWanted() && remoteController == nullptr) {
        remoteController = FireTVController::create();
        remoteController->setControllerDelegate(this);
        remoteController->setPosition(VisibleRect::center());
        addChild(remoteController, 1000);
        // The list starts scrolling by itself here only when a remote controller has been made.
        scrollPlayerListEnd();
    }
}

void StartGame::onExit() {
    setKeypadEnabled(false);
    // The controller may outlive this screen by a frame; it must not call back into it.
    if (remoteController != nullptr) remoteController->setControllerDelegate(nullptr);
    MyLayer::onExit();
}

void StartGame::onKeyDown(int code) {
    if (remoteController != nullptr) remoteController->addKeypadEvent(code);
}

void StartGame::onKeyUp(int code) {
    if (remoteController != nullptr) remoteController->addKeypadEvent(code);
}

// Turns the select key into a touch at the cursor: pressing begins it and releasing ends it, so
// the remote follows the same rules as a finger.
void StartGame::executeKeyPadEvent(int code) {
    if (remoteController == nullptr) return;
    const fw::Vec2 point = remoteController->getTouchWorldPosition();
    if (code == RemoteKeyCode::kSelectPressed) {
        handleTouchBegan(point);
    } else if (code == RemoteKeyCode::kSelectReleased) {
        handleTouchEnded(point);
    }
}

void StartGame::getCursorTargets(std::vector<CursorTarget>& out) {
    // With a tip or the portrait panel up, the buttons below do not react, so the cursor is
    // offered none of them. getIsOnTouchableSprite keeps the same condition, and the two should
    // change together.
    if (!isTouchEnabled() || photoPanelOpen || tipPanel != nullptr) return;
    for (fw::Sprite* sprite : {localPortrait, backButton, leaderboardButton, goButton}) {
        // The rectangle is in the sprite's own coordinates, starting at zero, not in world points.
        if (sprite) out.push_back({sprite, fw::Rect(fw::Vec2(), sprite->getContentSize())});
    }
}

bool StartGame::getIsOnTouchableSprite() {
    if (!isTouchEnabled() || photoPanelOpen || tipPanel != nullptr) return false;
    if (remoteController == nullptr) return false;
    const fw::Vec2 point = remoteController->getTouchWorldPosition();
    return hit(localPortrait, point) || buttonAt(point) != nullptr;
}

// ---- leaving ----

void StartGame::leaveTo(int target, bool white) {
    fw::Scene* next = LocalLists::scene();
    // The target is handed to the list layer before the scene is replaced. goInGame passes 3 and
    // goMainMenu 4; if the layer is not found, the scene changes without a target.
    if (auto* lists = dynamic_cast<LocalLists*>(next->getChildByTag(LocalLists::kLayerTag)))
        lists->setToScene(target);
    const fw::Color3B colour = white ? fw::Color3B(255, 255, 255) : fw::Color3B(0, 0, 0);
    fw::Director::getInstance().replaceScene(fw::TransitionFade::create(1.0f, next, colour));
}

void StartGame::goInGame() {
    // From here on touches and Back are refused, so the screen cannot be left twice.
    leaving = true;
    setTouchEnabled(false);
    // Stops the leaderboard polls too, so no rebuild or tip can start during the fade.
    unscheduleAllSelectors();
    goButton->setDisplayFrameWithName("btn_go.png");
    AdBanner::destroy();
    if (!noShowInterstitial(modeType)) return;  // the interstitial screen starts the game later
    Players* players = Players::sharedPlayers();
    // This part runs only when no interstitial takes over; the early return above skips the rank
    // check and the reset as well as the scene change.
    players->localplayerRankCheck();
    // Clears the value updateLoadingBar reads when it chooses between tips 1 and 5.
    players->setNewHighscore(0);
    leaveTo(3, false);
}

void StartGame::goMainMenu() {
    leaving = true;
    setTouchEnabled(false);
    unscheduleAllSelectors();
    AdBanner::destroy();
    leaveTo(4, true);
}

// Scrolls the list back and forth without end: each run moves to the far side, waits a second and
// calls itself again.
void StartGame::scrollPlayerListEnd() {
    if (listContainer == nullptr) return;
    const float c = listContainer->getPositionY();
    // With a rowUnit of 80 the limit is -640. From 0 the list moves to -641 in 12.8 s at 50 points
    // a second; -641 is below the limit, so the next run goes back to 6.
    const float bottom = -8.0f * rowUnit;
    float target = 0.0f;
    float durationSec = 0.0f;
    if (c >= bottom) {
        // One point past the limit on purpose: stopping exactly on it would satisfy c >= bottom
        // again, and the list would never turn back.
        target = bottom - 1.0f;
        durationSec = std::abs(c - bottom) / 50.0f;
    } else {
        target = 6.0f;
        durationSec = std::abs(c - 5.0f) / 50.0f;
    }
    listContainer->runAction(fw::Sequence::create(
        fw::MoveTo::create(durationSec, fw::Vec2(listContainer->getPositionX(), target)),
        fw::DelayTime::create(1.0f), fw::CallFunc::create([this] { scrollPlayerListEnd(); })));
}

void StartGame::fitCoinLabel() {
    if (coin == nullptr || coinLabel == nullptr) return;
    // A large balance is drawn smaller so that it stays on the plate beside the coin.
    const fw::Size& plate = coin->getContentSize();
    // A square as high as the plate is left for the coin. A plate of 200 by 50 leaves 150, so a
    // label 300 wide is scaled to 0.5 and one 120 wide stays at 1.
    const float room = plate.width - plate.height;
    const float width = coinLabel->getContentSize().width;
    coinLabel->setScale(width > room && width > 0.0f ? room / width : 1.0f);
}

// ---- the advert thanks ----

void StartGame::showAdmobThanks() {
    // The banner the player clicked has done its work; it would only cover the panel's button.
    AdBanner::destroy();
    fw::Layer* content = getContentLayer();
    // An earlier thanks panel is removed by its tag, so two never lie on top of each other.
    content->removeChildByTag(kThanksPanelTag);
    fw::Sprite* panel = frameSprite("help_frame.png");
    panel->setPosition(VisibleRect::center());
    if (Helper::getIsAndroidTV()) panel->setScale(2.0f);
    // Layer 3 puts it above the tip and the portrait panel, which are added at 2.
    content->addChild(panel, 3, kThanksPanelTag);
    const fw::Size size = panel->getContentSize();
    fw::LabelTTF* text = fw::LabelTTF::create(QRNLocalizedString::getStringByKey("AD_AFTER"), kTrueTypeFont,
                                              24.0f / DefinePictureName::fontSizeScale);
    text->setPosition(fw::Vec2(size.width / 2.0f, size.height * 124.0f / 244.0f));
    panel->addChild(text);
    const std::string caption = QRNLocalizedString::getStringByKey("ALERT_CANCELBUTTONTITLE");
    fw::MenuItemSprite* button = fw::MenuItemSprite::create(
        captionedButton("tip_btn.png", caption), captionedButton("tip_btn_press.png", caption),
        [this, panel](fw::Ref* sender) {
            SoundManager::sharedInstance()->playEffectBTNOther();
            // The button leaves the remote's controller before the panel that holds it is removed.
            if (remoteController != nullptr) {
                remoteController->getMenuController()->removeMenuByItem(static_cast<fw::MenuItem*>(sender));
            }
            panel->removeFromParent();
        });
    fw::Menu* menu = fw::Menu::create(button);
    menu->setPosition(fw::Vec2(size.width / 2.0f, size.height * 38.0f / 244.0f));
    panel->addChild(menu);
    // On a TV box the remote's cursor must be able to reach the button.
    if (remoteController != nullptr) remoteController->getMenuController()->addMenuItems(menu);
    // The balance is read afresh, and the label is fitted after the text is set because its width
    // depends on the digits.
    if (coinLabel != nullptr) coinLabel->setString(format("%d", Score::sharedScore()->getCoin()));
    fitCoinLabel();
}
