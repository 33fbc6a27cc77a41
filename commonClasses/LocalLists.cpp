/*
 * A loading screen shown between two scenes: a spinning picture and a line of text stay up for
 * three seconds, then a fade leads to the main menu, the game or the StartGame scene. init()
 * builds the picture and starts the delay, and toSceneShow() reads the target number when the
 * delay ends. Whoever opens the screen therefore sets the target after creating it and before that
 * moment. On Android TV a remote controller joins once the entry transition is over and receives
 * the key events.
 */
#include "LocalLists.h"

#include "DefinePictureName.h"
#include "FireTVController.h"
#include "FireTVMenuController.h"
#include "Helper.h"
#include "InGame.h"
#include "MainMenu.h"
#include "QRNLocalizedString.h"
#include "ReducedMotion.h"
#include "Score.h"
#include "StartGame.h"
#include "VisibleRect.h"

#include "actions/Actions.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "core/TransitionFade.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrameCache.h"
#include "text/LabelTTF.h"

#include <cstdio>

fw::Scene* LocalLists::scene() {
    fw::Scene* scene = fw::Scene::create();
    // If the layer cannot be created, the scene is still returned, only without a child under
    // kLayerTag.
    if (LocalLists* layer = LocalLists::create()) scene->addChild(layer, 0, kLayerTag);
    return scene;
}

LocalLists* LocalLists::create() { return fw::createAutoreleased<LocalLists>(); }

bool LocalLists::init() {
    if (!fw::Layer::init()) return false;
    fw::SpriteFrameCache* frames = fw::SpriteFrameCache::getInstance();
    // Old frames go before the loading sheet comes in; clearing afterwards could take away the
    // frame that the spinner looks up below.
    frames->removeSpriteFrames();
    frames->removeUnusedSpriteFrames();
    frames->addSpriteFramesWithFile(DefinePictureName::sQRNloading);

    fw::Size win = fw::Director::getInstance().getWinSize();
    char name[32];
    // The remainder is 0 to 5, so the sheet has to hold loading0.png to loading5.png.
    std::snprintf(name, sizeof name, "loading%u.png", fw::random32() % 6);
    fw::Sprite* spinner = fw::Sprite::createWithSpriteFrameName(name);
    spinner->setPosition(fw::Vec2(win.width / 2.0f, win.height / 2.0f));
    addChild(spinner);
    // The lowest random bit picks the direction; half a turn per second makes a full turn every
    // two seconds.
    const float turn = (fw::random32() & 1u) ? 180.0f : -180.0f;
    spinner->runAction(fw::RepeatForever::create(fw::RotateBy::create(1.0f, turn)));

    fw::LabelTTF* label = fw::LabelTTF::create(QRNLocalizedString::getStringByKey("WAITSCRENE_LOADING"),
                                               "STHeitiTC-Medium", 28.0f / DefinePictureName::fontSizeScale);
    // With a spinner 200 high at y 400 and a label 30 high, this is 300 and the label lands at
    // 270.
    const float below = spinner->getPositionY() - spinner->getContentSize().height / 2.0f;
    label->setPosition(fw::Vec2(win.width / 2.0f, below - label->getContentSize().height));
    addChild(label);
    if (Helper::getIsAndroidTV()) {
        spinner->setScale(0.7f);
        label->setScale(0.7f);
    }
    // The target is read inside the callback, not here, which is why setToScene() may come after
    // init().
    runAction(fw::Sequence::create(fw::DelayTime::create(3.0f), fw::CallFunc::create([this] { toSceneShow(); })));
    return true;
}

int32_t LocalLists::getToScene() const { return toScene; }
void LocalLists::setToScene(int32_t target) { toScene = target; }

void LocalLists::toSceneShow() {
    const fw::Color3B black(0, 0, 0);
    // Targets come in pairs that share a destination: 3 and 5, 1 and 4, 2 and 6. The first of each
    // pair fades through black, the second uses ReducedMotion::whiteFade. The mode type is taken
    // from the shared score at this moment, so it must be set by then.
    switch (toScene) {
        case 3:
        case 5: {
            fw::Scene* game = InGame::scene(Score::sharedScore()->getModeType());
            fw::Director::getInstance().replaceScene(toScene == 3 ? fw::TransitionFade::create(1.0f, game, black)
                                                                  : ReducedMotion::whiteFade(1.0f, game));
            return;
        }
        case 1:
        case 4:
            fw::Director::getInstance().replaceScene(toScene == 1
                                                         ? fw::TransitionFade::create(1.0f, MainMenu::scene(false), black)
                                                         : ReducedMotion::whiteFade(1.0f, MainMenu::scene(false)));
            return;
        case 2:
        case 6: {
            fw::Scene* versus = StartGame::scene(Score::sharedScore()->getModeType());
            fw::Director::getInstance().replaceScene(toScene == 2 ? fw::TransitionFade::create(1.0f, versus, black)
                                                                  : ReducedMotion::whiteFade(1.0f, versus));
            return;
        }
        // Other values change nothing, and the delay runs only once, so the loading screen stays
        // up.
        default: return;
    }
}

void LocalLists::onEnterTransitionDidFinish() {
    fw::Layer::onEnterTransitionDidFinish();
    // Keys are taken so that Back does nothing here rather than reaching the system.
    setKeypadEnabled(true);
    // The null test keeps a second controller from being added if this method runs again for the
    // same layer.
    if (Helper::getIsAndroidTV() && !remoteController) {
        remoteController = FireTVController::create();
        remoteController->setPosition(VisibleRect::center());
        remoteController->getMenuController()->setVisible(false);
        addChild(remoteController, 1000);
    }
}

// Presses and releases both go to addKeypadEvent() with nothing but the code; without a controller
// they are dropped.
void LocalLists::onKeyDown(int code) {
    if (remoteController) remoteController->addKeypadEvent(code);
}

void LocalLists::onKeyUp(int code) {
    if (remoteController) remoteController->addKeypadEvent(code);
}
