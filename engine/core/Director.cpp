#include "core/Director.h"

#include <algorithm>
#include <cmath>

#include "actions/ActionManager.h"
#include "core/AutoreleasePool.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "core/Scheduler.h"
#include "render/Renderer.h"

namespace fw {

Director& Director::getInstance() {
    static Director* director = new Director();
    return *director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()), actionManager_(std::make_unique<ActionManager>()) {}

void Director::step(float dt) {
    if (!(dt >= 0.0f) || !std::isfinite(dt)) {
        log("Director::step: bad frame time %f; treated as 0", dt);
        dt = 0.0f;
    }
    deltaTime_ = dt;
    ++totalFrames_;

    // 1. Input first: touches and keys queued since the last frame reach the game before anything
    //    moves, so a reaction is computed against the state the player saw. Index loop: a callback
    //    may register another.
    {
        CallbackScope scope;
        runningFrameStart_ = true;
        for (size_t i = 0; i < frameStart_.size(); ++i)
            if (!frameStart_[i]->removed) frameStart_[i]->callback(dt);
        runningFrameStart_ = false;
        frameStart_.erase(std::remove_if(frameStart_.begin(), frameStart_.end(),
                                         [](const std::unique_ptr<FrameStart>& f) { return f->removed; }),
                          frameStart_.end());
    }

    bool ticking = animating_ && !paused_;
    // 2. Timers and per-frame updates: game logic that decides what should move.
    if (ticking) scheduler_->update(dt);
    // 3. Actions: the movements and callbacks started so far advance by the same dt.
    if (ticking) actionManager_->update(dt);
    // 4. Scene change: requested during the frame, applied once all of the frame's callbacks are
    //    done, so no callback ever runs on a scene that has already been torn down.
    applySceneChange();
    // 5. Autorelease pool: objects created this frame and not kept by anyone go now.
    AutoreleasePool::getInstance().clear();
    // 6. Draw last, from settled state; drawing changes nothing.
    if (renderer_ && animating_) {
        renderer_->beginFrame(clearColor_);
        if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::identity());
        renderer_->endFrame();
    }
}

void Director::applySceneChange() {
    if (!nextScene_) return;
    RefPtr<Scene> next = std::move(nextScene_);
    SceneChange change = pendingChange_;
    pendingChange_ = SceneChange::Replace;
    RefPtr<Scene> old = runningScene_;
    if (next == old) {
        log("Director: %s %p is already the running scene; change ignored", next->getClassName(),
            static_cast<void*>(next.get()));
        return;
    }
    if (change == SceneChange::Push) {
        // The covered scene only exits: its nodes, timers and actions wait for popScene().
        if (old) {
            old->onExitTransitionDidStart();
            old->onExit();
            sceneStack_.push_back(old);
        }
        runningScene_ = next;
        next->onEnter();
        next->onEnterTransitionDidFinish();
        return;
    }
    // A transition enters its incoming scene when it starts; when it ends, that scene is already
    // running and must not enter again.
    bool alreadyEntered = old && old->isTransition() && old->getIncomingScene() == next.get();
    // A transition takes over the outgoing scene and makes it exit itself when it ends.
    bool handedToTransition = next->isTransition();
    runningScene_ = next;
    if (old && !handedToTransition) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    if (!alreadyEntered) {
        replacedScene_ = old.get();
        next->onEnter();
        next->onEnterTransitionDidFinish();
        replacedScene_ = nullptr;
    }
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene ignored");
        return;
    }
    if (runningScene_ || nextScene_) {
        log("Director::runWithScene: a scene is already running; replacing it");
    }
    ended_ = false;
    nextScene_ = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    ended_ = false;
    nextScene_ = scene;
    pendingChange_ = SceneChange::Replace;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director::pushScene: null scene ignored");
        return;
    }
    if (scene->isTransition()) {
        // A transition would clean up the scene it covers, which a pushed-over scene must survive.
        log("Director::pushScene: transitions cannot be pushed; pushing their scene without one");
        scene = scene->getIncomingScene();
    }
    if (!runningScene_ && !nextScene_) {
        runWithScene(scene);
        return;
    }
    ended_ = false;
    nextScene_ = scene;
    pendingChange_ = SceneChange::Push;
}

void Director::popScene() {
    if (sceneStack_.empty()) {
        log("Director::popScene: no scene below the running one; ignored");
        return;
    }
    // Replacing the top of the stack by the scene below it; it left the stack when it re-enters.
    nextScene_ = sceneStack_.back();
    sceneStack_.pop_back();
    pendingChange_ = SceneChange::Replace;
}

void Director::end() {
    nextScene_.reset();
    pendingChange_ = SceneChange::Replace;
    while (!sceneStack_.empty()) {
        RefPtr<Scene> covered = std::move(sceneStack_.back());
        sceneStack_.pop_back();
        covered->cleanup();
    }
    if (runningScene_) {
        RefPtr<Scene> old = std::move(runningScene_);
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    AutoreleasePool::getInstance().clear();
    paused_ = false;
    animating_ = true;
    ended_ = true;
}

void Director::pause() { paused_ = true; }

void Director::resume() { paused_ = false; }

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() { animating_ = true; }

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        log("Director::setAnimationInterval: bad interval %f; keeping %f", seconds, animationInterval_);
        return;
    }
    animationInterval_ = seconds;
}

void Director::setDesignSize(const Size& size) {
    if (!(size.width > 0.0f && size.height > 0.0f)) {
        log("Director::setDesignSize: bad size %f x %f ignored", size.width, size.height);
        return;
    }
    designSize_ = size;
}

int Director::addFrameStartCallback(std::function<void(float dt)> callback) {
    if (!callback) {
        log("Director::addFrameStartCallback: empty callback ignored");
        return 0;
    }
    int id = nextFrameStartId_++;
    frameStart_.push_back(std::make_unique<FrameStart>(FrameStart{id, std::move(callback), false}));
    return id;
}

void Director::removeFrameStartCallback(int id) {
    for (auto it = frameStart_.begin(); it != frameStart_.end(); ++it) {
        if ((*it)->id == id && !(*it)->removed) {
            // The entry stays allocated while the callbacks run: one may remove itself.
            (*it)->removed = true;
            if (!runningFrameStart_) frameStart_.erase(it);
            return;
        }
    }
    log("Director::removeFrameStartCallback: no callback %d", id);
}

}  // namespace fw
