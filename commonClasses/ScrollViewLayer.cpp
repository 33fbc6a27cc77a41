/*
 * Wraps a scroll view in a layer that claims touches. init sets up the touch handling,
 * initWithSize adds the one scroll view, and setSVContainer then gives it content; until that view
 * exists, touches are not claimed and the setters do nothing. onTouchBegan only decides on the
 * claim and moves nothing itself.
 */
#include "ScrollViewLayer.h"

#include "core/Log.h"
#include "input/Touch.h"
#include "input/TouchDispatcher.h"
#include "ui/ScrollView.h"

ScrollViewLayer* ScrollViewLayer::create() {
    return fw::createAutoreleased<ScrollViewLayer>();
}

ScrollViewLayer* ScrollViewLayer::createWithSize(const fw::Size& size) {
    ScrollViewLayer* layer = create();
    if (layer) layer->initWithSize(size);
    return layer;
}

ScrollViewLayer::ScrollViewLayer() = default;

ScrollViewLayer::~ScrollViewLayer() {
    fw::logDebug("destory ScrollViewLayer");
}

bool ScrollViewLayer::init() {
    if (!fw::Layer::init()) return false;
    setTouchMode(fw::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

bool ScrollViewLayer::initWithSize(const fw::Size& size) {
    if (scrollView) {
        fw::log("ScrollViewLayer: already has a scroll view; initWithSize ignored");
        return false;
    }
    scrollView = fw::ScrollView::create(size, nullptr);
    if (!scrollView) return false;
    scrollView->setDirection(fw::ScrollView::Direction::Vertical);
    scrollView->setPosition(fw::Vec2::zero());
    addChild(scrollView);
    return true;
}

void ScrollViewLayer::setSVPosition(const fw::Vec2& position) {
    if (scrollView) scrollView->setPosition(position);
}

void ScrollViewLayer::setSVContainer(fw::Node* node) {
    // Without a scroll view the node is dropped, not remembered, so initWithSize has to come
    // first.
    if (!scrollView || !node || scrollView->getContainer() == node) return;
    scrollView->setContainer(node);
    scrollView->setContentSize(node->getContentSize());
}

bool ScrollViewLayer::onTouchBegan(fw::Touch* touch) {
    // A hidden view claims nothing, so it does not block touches within its box.
    if (!scrollView || !scrollView->isVisible()) return false;
    // The view's box is in this layer's space; the touch is in world space, so bring it here
    // first (the layer may sit in a scaled, centred content layer).
    fw::Vec2 local = convertToNodeSpace(touch->getLocation());
    return scrollView->getBoundingBox().containsPoint(local);
}

void ScrollViewLayer::onExit() {
    // The cast picks the targeted-delegate base, the kind that goes with the one-by-one mode set
    // in init.
    fw::TouchDispatcher::getInstance()->removeDelegate(static_cast<fw::TargetedTouchDelegate*>(this));
    fw::Layer::onExit();
}
