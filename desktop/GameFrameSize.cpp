// How the game takes a new window size: only between two screens, because every screen reads the
// screen metrics when it builds (and its panels when they open), so a screen laid out for one
// size keeps that layout until it is left.
#include <algorithm>

#include "AppDelegate.h"
#include "DefinePictureName.h"
#include "GameHooks.h"
#include "LocalLists.h"
#include "Resources.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "platform/GLView.h"
#include "sprites/SpriteFrameCache.h"

bool takeFrameSize(const fw::Size& framePixels) {
    fw::Director& director = fw::Director::getInstance();
    fw::Scene* running = director.getRunningScene();
    if (!running || running->isTransition() || director.getNextScene() ||
        !dynamic_cast<LocalLists*>(running->getChildByTag(LocalLists::kLayerTag))) {
        return false;
    }
    fw::GLView* view = fw::GLView::getInstance();
    const fw::Size oldFrame = view->getFrameSize();
    const fw::Rect oldVisible = view->getVisibleRect();
    const float oldScale = view->getScaleX();
    const bool wasLarge = Resources::isLargeResource;

    view->setFrameSize(framePixels.width, framePixels.height);
    AppDelegate::fitToFrame();
    if (Resources::isLargeResource != wasLarge) {
        // The next screen loads the other set's atlases; frames of the same name must not be
        // served from the set that is left.
        fw::SpriteFrameCache* frames = fw::SpriteFrameCache::getInstance();
        frames->removeSpriteFrames();
        frames->removeUnusedSpriteFrames();
        frames->addSpriteFramesWithFile(DefinePictureName::sQRNloading);
    }

    // The transition screen keeps its pictures: it is scaled so that the visible area it was laid
    // out for fills the new one as far as it can, centred.
    const fw::Rect visible = view->getVisibleRect();
    const float fit = std::min(framePixels.width / oldFrame.width, framePixels.height / oldFrame.height);
    const float s = oldScale * fit / view->getScaleX();
    const fw::Vec2 anchor = running->getAnchorPointInPoints();
    const fw::Vec2 target(visible.getMidX() - s * oldVisible.getMidX(), visible.getMidY() - s * oldVisible.getMidY());
    running->setScale(s);
    running->setPosition(target + anchor * s - anchor);
    fw::log("tidepool: the next screen is laid out for %gx%g pixels (%s set, visible %gx%g points)",
            framePixels.width, framePixels.height, Resources::isLargeResource ? "HD" : "SD", visible.size.width,
            visible.size.height);
    return true;
}
