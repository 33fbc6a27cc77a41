#include "AppDelegate.h"

#include "DefinePictureName.h"
#include "Helper.h"
#include "InGame.h"
#include "MyTile.h"
#include "NotificationHelper.h"
#include "Resources.h"
#include "SoundManager.h"
#include "Splash.h"
#include "core/Director.h"
#include "core/Log.h"
#include "platform/GLView.h"

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

bool AppDelegate::didFinishLaunching() {
    // The view publishes its design and visible figures to the director itself once the design
    // resolution is set, so the director needs nothing more to be attached to it.
    fw::Director& director = fw::Director::getInstance();
    if (!fw::GLView::getInstance()->hasFrameSize()) {
        fw::log("launch: the view has no frame size yet; keeping the SD set and a scale of 1");
    }
    fitToFrame();

    director.setAnimationInterval(kAnimationIntervalSec);
    MyTile::allocSpaces();
    director.runWithScene(Splash::scene());
    return true;
}

void AppDelegate::fitToFrame() {
    fw::GLView* view = fw::GLView::getInstance();
    Resources::chooseForFrameHeight(view->getFrameSize().height);
    DefinePictureName::setResourcesName();
    view->setDesignResolutionSize(Resources::resourceSize.width, Resources::resourceSize.height,
                                  fw::ResolutionPolicy::NoBorder);
    fw::Size visible = view->getVisibleSize();
    if (visible.width > 0.0f && visible.height > 0.0f) Resources::fitVisibleSize(visible);
}

void AppDelegate::didEnterBackground() {
    // A game in progress comes back paused behind its pause bar.
    if (InGame::runningOne) InGame::runningOne->pauseToShowTask();
    fw::Director& director = fw::Director::getInstance();
    director.pause();
    director.stopAnimation();
    SoundManager::sharedInstance()->pauseBackgroundMusic();
    Helper::setEnterBackground(true);
    NotificationHelper::notification();
}

void AppDelegate::willEnterForeground() {
    fw::Director& director = fw::Director::getInstance();
    director.resume();
    director.startAnimation();
    SoundManager::sharedInstance()->resumeBackgroundMusic();
    Helper::setEnterBackground(false);
    NotificationHelper::cancelNotification();
}
