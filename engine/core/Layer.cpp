#include "core/Layer.h"

#include "core/Director.h"
#include "input/TouchDispatcher.h"

namespace fw {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

Layer::~Layer() {
    // A layer destroyed without leaving the scene must not stay registered.
    TouchDispatcher::getInstance()->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    KeypadDispatcher::getInstance()->removeDelegate(this);
}

void Layer::registerWithTouchDispatcher() {
    auto* touches = TouchDispatcher::getInstance();
    if (touchMode_ == TouchMode::OneByOne) {
        touches->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    } else {
        touches->addStandardDelegate(this, touchPriority_);
    }
}

// Registered exactly while running with touch enabled; a change of mode, priority or swallowing
// re-registers.
void Layer::updateTouchRegistration(bool running) {
    auto* touches = TouchDispatcher::getInstance();
    TouchDelegateBase* self = static_cast<TargetedTouchDelegate*>(this);
    touches->removeDelegate(self);
    if (touchEnabled_ && running) registerWithTouchDispatcher();
}

void Layer::updateKeypadRegistration(bool running) {
    auto* keys = KeypadDispatcher::getInstance();
    if (keypadEnabled_ && running) {
        keys->addDelegate(this);
    } else {
        keys->removeDelegate(this);
    }
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    updateTouchRegistration(isRunning());
}

void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    touchMode_ = mode;
    if (touchEnabled_) updateTouchRegistration(isRunning());
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    // Re-sorted in place: a touch the layer holds stays its own.
    TouchDelegateBase* self = static_cast<TargetedTouchDelegate*>(this);
    if (TouchDispatcher::getInstance()->isRegistered(self)) TouchDispatcher::getInstance()->setPriority(priority, self);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    if (touchEnabled_) updateTouchRegistration(isRunning());
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    updateKeypadRegistration(isRunning());
}

void Layer::onEnter() {
    // Registered before the children enter, so among equal priorities a screen is asked before
    // the layers it holds.
    updateTouchRegistration(true);
    updateKeypadRegistration(true);
    Node::onEnter();
}

void Layer::onExit() {
    TouchDispatcher::getInstance()->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    KeypadDispatcher::getInstance()->removeDelegate(this);
    Node::onExit();
}

}  // namespace fw
