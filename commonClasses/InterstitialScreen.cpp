/*
 * Puts a full-screen advert between two scenes and then leads on to the LocalLists scene.
 * noShowInterstitial decides whether the screen appears at all; once its fade has finished, the
 * screen builds a hidden close button and asks for the advert. The close button, the back key and
 * a failed request all meet in goIngame, which lets only the first of them through and starts the
 * next scene a moment later. The `leaving` flag ties these paths together and also stops late
 * timers and transitions from acting.
 */
#include "InterstitialScreen.h"

#include "ADHelper.h"
#include "CaptionedButton.h"
#include "DefinePictureName.h"
#include "LocalLists.h"
#include "MultiAdsController.h"
#include "Players.h"
#include "QRNLocalizedString.h"
#include "VisibleRect.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/TransitionFade.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrameCache.h"
#include "text/LabelBMFont.h"
#include "text/LabelTTF.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

InterstitialScreen* InterstitialScreen::runningOne = nullptr;

namespace {

const char* const kTrueTypeFont = "STHeitiTC-Medium";

}  // namespace

// The result is true when no advert screen is shown and the caller has to carry on by itself.
// False means that the running scene is already being replaced, so the caller must not start
// another one.
bool noShowInterstitial(int modeType) {
    if (!canShowAd() || !checkShowAdmobInterstitial(modeType)) return true;
    fw::Director::getInstance().replaceScene(
        fw::TransitionFade::create(1.0f, InterstitialScreen::scene(), fw::Color3B(0, 0, 0)));
    return false;
}

fw::Scene* InterstitialScreen::scene() {
    fw::Scene* scene = fw::Scene::create();
    if (InterstitialScreen* layer = InterstitialScreen::create()) scene->addChild(layer);
    return scene;
}

InterstitialScreen* InterstitialScreen::create() {
    return fw::createAutoreleased<InterstitialScreen>();
}

bool InterstitialScreen::init() {
    if (!MyLayer::init()) return false;
    fw::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(DefinePictureName::sQRNpauseMenu);
    // The timer is requested before the close button exists, which is why showCloseButton checks
    // closeMenu for null.
    scheduleOnce(&InterstitialScreen::showCloseButton, kCloseButtonDelaySec);
    runningOne = this;
    return true;
}

InterstitialScreen::~InterstitialScreen() {
    // Cleared only if it still points here. When one such screen replaces another, the newer one
    // registers itself in init, and the older one's destruction must not wipe that out.
    if (runningOne == this) runningOne = nullptr;
    fw::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(DefinePictureName::sQRNhelpFrame);
}

bool InterstitialScreen::getGetInterstitialFail() {
    return getInterstitialFail;
}

void InterstitialScreen::setGetInterstitialFail(bool failed) {
    getInterstitialFail = failed;
}

void InterstitialScreen::onEnterTransitionDidFinish() {
    MyLayer::onEnterTransitionDidFinish();
    // If the player is already on the way out, neither the button nor the advert is wanted any
    // more.
    if (leaving) return;
    fw::MenuItemSprite* close = fw::MenuItemSprite::create(fw::Sprite::createWithSpriteFrameName("btn_shut.png"),
                                                           fw::Sprite::createWithSpriteFrameName("btn_shut_press.png"),
                                                           fw::menuCallback(this, &InterstitialScreen::goIngame));
    const fw::Size itemSize = close->getContentSize();
    const fw::Vec2 corner = VisibleRect::leftTop();
    // A node is placed by its centre, so half its size is added to keep it inside the corner: a
    // button of 60 by 60 sits 30 right of and 30 below the top left.
    close->setPosition(fw::Vec2(corner.x + itemSize.width / 2.0f, corner.y - itemSize.height / 2.0f));
    closeMenu = fw::Menu::create(close);
    closeMenu->setPosition(fw::Vec2::zero());
    closeMenu->setVisible(false);
    closeMenu->setEnabled(false);
    addChild(closeMenu, 2);

    loadingLabel = fw::LabelTTF::create(QRNLocalizedString::getStringByKey("INTERSTITIALSCREEN_LOADING_AD"),
                                        kTrueTypeFont, 28.0f / DefinePictureName::fontSizeScale);
    loadingLabel->setPosition(VisibleRect::center());
    getContentLayer()->addChild(loadingLabel, 1);
    // Set before the request is made, so the screen counts as failed until something reports
    // otherwise.
    setGetInterstitialFail(true);
    setKeypadEnabled(true);

    if (!MultiAdsController::showInterstitial()) {
        // No advert network answers, so no advert can ever arrive or close: holding the player
        // here would only cost them the wait for the close button.
        fw::log("interstitial: no advert controller can be reached; going on to the game");
        goIngame(nullptr);
    }
}

void InterstitialScreen::onExit() {
    setKeypadEnabled(false);
    MyLayer::onExit();
}

void InterstitialScreen::onKeyBack() {
    goIngame(nullptr);
}

void InterstitialScreen::showCloseButton(float) {
    if (closeMenu == nullptr || leaving) return;
    closeMenu->setVisible(true);
    closeMenu->setEnabled(true);
}

void InterstitialScreen::onReceiveAd() {
    // The close timer keeps running: an advert that is reported on screen but never reported
    // closed must not keep the player here for good.
    if (loadingLabel != nullptr) loadingLabel->setString("");
}

void InterstitialScreen::goIngame(fw::Ref*) {
    if (leaving) return;
    leaving = true;
    if (closeMenu != nullptr) {
        closeMenu->setVisible(false);
        closeMenu->setEnabled(false);
    }
    // This drops the pending close-button timer. It must come before startGame is scheduled,
    // because it would cancel that as well.
    unscheduleAllSelectors();
    scheduleOnce(&InterstitialScreen::startGame, 0.1f);
}

void InterstitialScreen::startGame(float) {
    Players* players = Players::sharedPlayers();
    // After Go the versus screen has credited the pending best to the list; a restart from the
    // game-over panel comes here with a best it has not shown yet, which stays pending so the
    // versus screen shows it, with its climb and tip, when the player goes back there.
    const long long pending = players->getNewHighscore();
    // Ranks count from 1 and the list from 0, so rank 3 reads entry 2. With 5000 listed, a pending
    // 5000 is settled and reset to 0, while a pending 6000 is kept.
    const long long listed = players->getPlayer(players->getLocalPRankInLocal() - 1).scores;
    if (pending <= listed) {
        players->localplayerRankCheck();
        players->setNewHighscore(0);
    }
    fw::Scene* next = LocalLists::scene();
    // The layer is looked up by its tag, and if it is not there the scene is still shown, just
    // without a target being set.
    if (auto* lists = dynamic_cast<LocalLists*>(next->getChildByTag(LocalLists::kLayerTag))) lists->setToScene(3);
    fw::Director::getInstance().replaceScene(fw::TransitionFade::create(1.0f, next, fw::Color3B(0, 0, 0)));
}

// Shows a thank-you panel whose button leads on through goIngame. An earlier panel is removed
// first, so repeated calls do not stack them. Positions inside the panel are fractions of its
// height: the text sits at 124 of 244 and the button at 38.
void InterstitialScreen::showAdmobThanks() {
    fw::Layer* content = getContentLayer();
    content->removeChildByTag(kThanksPanelTag);
    fw::Sprite* panel = fw::Sprite::createWithSpriteFrameName("help_frame.png");
    const fw::Vec2 centre = VisibleRect::center();
    panel->setPosition(fw::Vec2(centre.x, centre.y - 8.0f));
    content->addChild(panel, 3, kThanksPanelTag);
    const fw::Size size = panel->getContentSize();
    fw::LabelTTF* text = fw::LabelTTF::create(QRNLocalizedString::getStringByKey("AD_AFTER"), kTrueTypeFont,
                                              24.0f / DefinePictureName::fontSizeScale);
    text->setPosition(fw::Vec2(size.width / 2.0f, size.height * 124.0f / 244.0f));
    panel->addChild(text);
    const std::string caption = QRNLocalizedString::getStringByKey("ALERT_CANCELBUTTONTITLE");
    fw::MenuItemSprite* button =
        fw::MenuItemSprite::create(captionedButton("tip_btn.png", caption), captionedButton("tip_btn_press.png", caption),
                                   fw::menuCallback(this, &InterstitialScreen::goIngame));
    fw::Menu* menu = fw::Menu::create(button);
    menu->setPosition(fw::Vec2(size.width / 2.0f, size.height * 38.0f / 244.0f));
    panel->addChild(menu);
}
