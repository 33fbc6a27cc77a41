/*
 * Runs a scene change as a scene of its own, which holds the outgoing and the incoming scene,
 * calls their enter and exit methods by hand and draws them under a colour layer or blended.
 * onEnter() picks up the replaced scene and starts the per-frame update; update() turns elapsed
 * time into an opacity, and visit() draws from that state. At the end finish() hands the incoming
 * scene to the director, and onExit() settles both scenes according to which one is running by
 * then.
 */
#include "core/TransitionFade.h"

#include <algorithm>
#include <cmath>

#include "core/Director.h"
#include "core/GameTime.h"
#include "core/LayerColor.h"
#include "core/Log.h"
#include "render/Renderer.h"

namespace fw {

TransitionFade* TransitionFade::create(float durationSec, Scene* scene, const Color3B& color) {
    if (!scene) {
        log("TransitionFade::create: no scene to fade to");
        return nullptr;
    }
    TransitionFade* t = new TransitionFade();
    if (!t->initWithDuration(durationSec, scene, color)) {
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

TransitionFade* TransitionFade::createCrossFade(float durationSec, Scene* scene) {
    TransitionFade* t = create(durationSec, scene, Color3B::black());
    // The black cover is still built, but visit() returns before drawing it while the cross-fade
    // runs, and its opacity stays 0.
    if (t) t->crossFade_ = true;
    return t;
}

namespace {

// Hands every drawing call on with its opacity scaled: how a whole scene is drawn half-seen.
class FadedRenderer : public Renderer {
public:
    FadedRenderer(Renderer& to, float opacity) : to_(to), opacity_(opacity) {}
    void beginFrame(const Color4B& clear) override { to_.beginFrame(clear); }
    void endFrame() override { to_.endFrame(); }
    void drawTexturedQuad(Texture2D* texture, const Rect& sourcePixels, bool rotated, const Vec2 corners[4],
                          const Color4B& tint) override {
        to_.drawTexturedQuad(texture, sourcePixels, rotated, corners, faded(tint));
    }
    void drawSolidQuad(const Vec2 corners[4], const Color4B& color) override { to_.drawSolidQuad(corners, faded(color)); }
    void drawLine(const Vec2& from, const Vec2& to, float widthPoints, const Color4B& color) override {
        to_.drawLine(from, to, widthPoints, faded(color));
    }
    void pushClip(const Rect& worldRect) override { to_.pushClip(worldRect); }
    void popClip() override { to_.popClip(); }

private:
    Color4B faded(Color4B c) const {
        // Rounds to the nearest step: alpha 201 at opacity 0.5 is 100.5 and becomes 101. An
        // opacity within 0-1 keeps the result in the byte's range.
        c.a = static_cast<uint8_t>(std::lround(c.a * opacity_));
        return c;
    }
    Renderer& to_;
    float opacity_;
};

}  // namespace

bool TransitionFade::initWithDuration(float durationSec, Scene* scene, const Color3B& color) {
    if (!Scene::init()) return false;
    // NaN fails every comparison, so the negated form catches it along with negative values.
    // update() relies on a finite duration of at least 0.
    if (!(durationSec >= 0.0f) || !std::isfinite(durationSec)) {
        log("TransitionFade::create: bad duration %f; using 0", durationSec);
        durationSec = 0.0f;
    }
    durationSec_ = durationSec;
    inScene_ = scene;
    cover_ = LayerColor::create(Color4B(color, 0));
    addChild(cover_.get());
    return true;
}

void TransitionFade::onEnter() {
    // The scene being replaced is whatever is running as we take over.
    outScene_ = Director::getInstance().getReplacedScene();
    if (outScene_ == inScene_) {
        log("TransitionFade: fading a scene into itself; showing it without a fade-out");
        // Without this, onExit() would exit and clean up the very scene that is about to run.
        outScene_.reset();
    }
    Scene::onEnter();
    if (outScene_) outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    elapsed_ = 0.0;
    showingIncoming_ = !outScene_;
    scheduleUpdate();
}

void TransitionFade::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    if (crossFade_) {
        // A zero duration counts as complete at once, which also avoids dividing by 0. Half a
        // second into a 2 s change gives 0.25.
        const double fraction = durationSec_ > 0.0f ? std::min(1.0, elapsed_ / durationSec_) : 1.0;
        crossOpacity_ = static_cast<float>(fraction);
        showingIncoming_ = fraction >= 0.5;
        noteChange();
        if (elapsed_ + kTimeEpsilonSec >= durationSec_) finish();
        return;
    }
    double half = durationSec_ * 0.5;
    double opacity;
    // The epsilon lets a frame that lands a hair short of the half count as the second half. With
    // a duration of 1 s, the opacity is 0.5 at 0.25 s, 1 at 0.5 s and 0.5 again at 0.75 s.
    if (elapsed_ + kTimeEpsilonSec < half) {
        opacity = half > 0.0 ? elapsed_ / half : 1.0;
    } else {
        if (!showingIncoming_) noteChange();
        showingIncoming_ = true;
        double rest = durationSec_ - half;
        opacity = rest > 0.0 ? 1.0 - (elapsed_ - half) / rest : 0.0;
    }
    // The last frame usually overshoots: 1.2 s into a 1 s fade gives 1 - 0.7 / 0.5 = -0.4, which
    // would wrap to a visible value in the uint8_t cast.
    opacity = std::min(1.0, std::max(0.0, opacity));
    cover_->setOpacity(static_cast<uint8_t>(std::lround(opacity * 255.0)));
    if (elapsed_ + kTimeEpsilonSec >= durationSec_) finish();
}

void TransitionFade::finish() {
    // Set before the swap, so that a further update() cannot ask for it again and visit() leaves
    // the cross-fade path.
    finished_ = true;
    cover_->setOpacity(0);
    unscheduleUpdate();
    // The director sees that the incoming scene already entered and only swaps it in. A transition
    // that another one has taken over leaves the swap to that one.
    Director& director = Director::getInstance();
    if (director.getRunningScene() == this) director.replaceScene(inScene_.get());
}

void TransitionFade::onExit() {
    Scene::onExit();
    if (outScene_) {
        outScene_->onExit();
        outScene_->cleanup();
    }
    Director& director = Director::getInstance();
    // The director's running scene at this moment tells a completed change from an interrupted
    // one. The outgoing scene has already exited above in both cases.
    if (director.getRunningScene() == inScene_.get()) {
        inScene_->onEnterTransitionDidFinish();
    } else if (inScene_->isRunning()) {
        // Replaced by some other scene before the end: the incoming scene never got to run.
        inScene_->onExit();
        inScene_->cleanup();
    }
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    outScene_.reset();
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (crossFade_ && !finished_) {
        if (outScene_) outScene_->visit(renderer, parentToWorld);
        // The outgoing scene is drawn at full strength beneath, so only the incoming one needs
        // scaling.
        FadedRenderer faded(renderer, crossOpacity_);
        inScene_->visit(faded, parentToWorld);
        return;
    }
    Scene* shown = showingIncoming_ ? inScene_.get() : outScene_.get();
    if (shown) shown->visit(renderer, parentToWorld);
    // The cover is a child of this scene, so it has to be drawn after the shown scene to lie over
    // it.
    Scene::visit(renderer, parentToWorld);
}

}  // namespace fw
