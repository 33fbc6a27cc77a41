#include "core/Director.h"

#include <algorithm>
#include <cmath>

#include "actions/ActionManager.h"
#include "core/AutoreleasePool.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "core/Scheduler.h"
#include "render/DamageRecorder.h"
#include "render/DamageRegion.h"
#include "input/InputQueue.h"
#include "render/Renderer.h"

namespace fw {

Director& Director::getInstance() {
    static Director* director = new Director();
    return *director;
}

// Kept from frame to frame so a frame's damage is found without allocating.
struct Director::DrawBuffers {
    std::vector<DamageRecorder::Draw> last, now;  // what the last frame drew; this frame's, while compared
    std::vector<Rect> boxes, rects, tints;
};

namespace {
// The debug tint of --show-damage: a translucent pink.
const Color4B kDamageTint(255, 0, 128, 72);
}  // namespace

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      recorder_(std::make_unique<DamageRecorder>()),
      buffers_(std::make_unique<DrawBuffers>()) {}

Director::~Director() = default;

void Director::step(float dt, bool draw) {
    if (!(dt >= 0.0f) || !std::isfinite(dt)) {
        log("Director::step: bad frame time %f; treated as 0", dt);
        dt = 0.0f;
    }
    deltaTime_ = dt;
    ++totalFrames_;

    {
        CallbackScope scope;
        // 1. Input first: touches and keys queued since the last frame reach the game before anything
        //    moves, so a reaction is computed against the state the player saw.
        InputQueue::getInstance()->flush();
        // 2. The stand-in player (the bot), when one plays: it looks at the state the input left and
        //    queues its touches like a player's, so they arrive through phase 1 of the next frame.
        if (playerPhase_) playerPhase_(dt);
        // 3. Input pumps that feed the queue or act on input of their own. Index loop: a callback
        //    may register another.
        runningFrameStart_ = true;
        for (size_t i = 0; i < frameStart_.size(); ++i)
            if (!frameStart_[i]->removed) frameStart_[i]->callback(dt);
        runningFrameStart_ = false;
        frameStart_.erase(std::remove_if(frameStart_.begin(), frameStart_.end(),
                                         [](const std::unique_ptr<FrameStart>& f) { return f->removed; }),
                          frameStart_.end());
    }

    bool ticking = animating_ && !paused_;
    // 4. Timers and per-frame updates: game logic that decides what should move.
    if (ticking) scheduler_->update(dt);
    // 5. Actions: the movements and callbacks started so far advance by the same dt.
    if (ticking) actionManager_->update(dt);
    // 6. Scene change: requested during the frame, applied once all of the frame's callbacks are
    //    done, so no callback ever runs on a scene that has already been torn down.
    applySceneChange();
    // 7. Autorelease pool: objects created this frame and not kept by anyone go now.
    AutoreleasePool::getInstance().clear();
    // 8. Draw last, from settled state, and only what changed; drawing changes nothing.
    if (renderer_ && animating_ && draw) drawFrame();
}

void Director::drawScene(Renderer& renderer) {
    if (runningScene_) runningScene_->visit(renderer, AffineTransform::identity());
}

void Director::recordScene(std::vector<Rect>* damage) {
    recorder_->beginFrame(clearColor_);
    drawScene(*recorder_);
    // The lists trade places, so each keeps its capacity from frame to frame.
    recorder_->takeDraws(buffers_->now);
    if (damage) DamageRecorder::diff(buffers_->last, buffers_->now, *damage);
    buffers_->last.swap(buffers_->now);
    recorder_->takeDraws(buffers_->now);
}

void Director::tint(Renderer& renderer, const std::vector<Rect>& rects) {
    for (const Rect& r : rects) {
        Vec2 corners[4] = {Vec2(r.getMinX(), r.getMinY()), Vec2(r.getMaxX(), r.getMinY()),
                           Vec2(r.getMinX(), r.getMaxY()), Vec2(r.getMaxX(), r.getMaxY())};
        renderer.drawSolidQuad(corners, kDamageTint);
    }
    tinted_ = rects;
}

void Director::skip() {
    renderer_->skipFrame();
    lastFrameKind_ = FrameKind::Skipped;
    ++frameCounts_.skipped;
}

void Director::drawFrame() {
    Renderer& renderer = *renderer_;
    lastDamage_.clear();
    // No node of the running scene noted a change: the screen already shows this frame.
    if (!fullRedraw_ && Node::getChangeCount() == drawnChanges_ && tinted_.empty()) {
        skip();
        return;
    }
    drawnChanges_ = Node::getChangeCount();
    const Rect visible(visibleOrigin_, visibleSize_);
    bool whole = fullRedraw_ || !renderer.canDrawDamageOnly();
    fullRedraw_ = false;
    bool recorded = false;
    std::vector<Rect>& boxes = buffers_->boxes;
    std::vector<Rect>& rects = buffers_->rects;
    // What --show-damage tints: what changed, not the last frame's tint being taken away.
    std::vector<Rect>& tints = buffers_->tints;
    tints.assign(1, visible);
    if (!whole) {
        // What differs from the last frame, drawn by it or by this one; and last frame's tint.
        boxes.clear();
        recordScene(&boxes);
        recorded = true;
        // A window larger than the layout shows some of the world around the visible area.
        Rect around(visible.getMinX() - visible.size.width * 0.5f, visible.getMinY() - visible.size.height * 0.5f,
                    visible.size.width * 2.0f, visible.size.height * 2.0f);
        bool ignored = false;
        if (showDamage_) DamageRegion::merge(boxes, around, ignored, tints);
        boxes.insert(boxes.end(), tinted_.begin(), tinted_.end());
        DamageRegion::merge(boxes, around, whole, rects);
        whole = whole || DamageRegion::coverage(rects, visible) > DamageRegion::kMostShare;
        if (rects.empty()) {
            // Changes that show nothing (an invisible node moved, a value set to itself).
            tinted_.clear();
            skip();
            return;
        }
    }
    if (whole) {
        renderer.beginFrame(clearColor_);
        drawScene(renderer);
        if (showDamage_) tint(renderer, tints);
        renderer.endFrame();
        lastFrameKind_ = FrameKind::Full;
        ++frameCounts_.full;
        // The next frame compares with this one when the renderer kept it.
        if (!recorded && renderer.canDrawDamageOnly()) recordScene(nullptr);
        if (!renderer.canDrawDamageOnly()) buffers_->last.clear();
        return;
    }
    renderer.beginDamagedFrame(clearColor_, rects);
    for (const Rect& r : rects) {
        renderer.pushClip(r);
        drawScene(renderer);
        renderer.popClip();
    }
    if (showDamage_) {
        tint(renderer, tints);
    } else {
        tinted_.clear();
    }
    renderer.endFrame();
    lastDamage_ = rects;
    lastFrameKind_ = FrameKind::Damaged;
    ++frameCounts_.damaged;
}

void Director::setRenderer(Renderer* renderer) {
    renderer_ = renderer;
    recorder_->setOpacitySource(renderer);
    fullRedraw_ = true;
    tinted_.clear();
    buffers_->last.clear();
}

void Director::setClearColor(const Color4B& color) {
    if (color != clearColor_) fullRedraw_ = true;
    clearColor_ = color;
}

void Director::setVisibleOrigin(const Vec2& origin) {
    if (origin != visibleOrigin_) fullRedraw_ = true;
    visibleOrigin_ = origin;
}

void Director::setVisibleSize(const Size& size) {
    if (size != visibleSize_) fullRedraw_ = true;
    visibleSize_ = size;
}

void Director::setShowDamage(bool on) {
    showDamage_ = on;
    fullRedraw_ = true;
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
        fullRedraw_ = true;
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
    fullRedraw_ = true;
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
    fullRedraw_ = true;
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

void Director::setPlayerPhase(std::function<void(float dt)> phase) { playerPhase_ = std::move(phase); }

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
