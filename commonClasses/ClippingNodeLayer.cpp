/*
 * Wraps a single scroll view as a fixed clipping window. The window is made once by initWithSize,
 * which has to come before setClipperContent; a second call is refused, so the first window and
 * its content stay.
 */
#include "ClippingNodeLayer.h"

#include "core/Log.h"
#include "ui/ScrollView.h"

ClippingNodeLayer* ClippingNodeLayer::create() {
    return fw::createAutoreleased<ClippingNodeLayer>();
}

ClippingNodeLayer* ClippingNodeLayer::createWithSize(const fw::Size& size) {
    ClippingNodeLayer* layer = create();
    if (layer) layer->initWithSize(size);
    return layer;
}

bool ClippingNodeLayer::initWithSize(const fw::Size& size) {
    if (scrollView) {
        fw::log("ClippingNodeLayer: already has a window; initWithSize ignored");
        return false;
    }
    scrollView = fw::ScrollView::create(size, nullptr);
    if (!scrollView) return false;
    scrollView->setDirection(fw::ScrollView::Direction::Vertical);
    // Half the size is taken off to centre the window: 300 x 400 goes to (-150, -200).
    scrollView->setPosition(fw::Vec2(-size.width / 2.0f, -size.height / 2.0f));
    addChild(scrollView);
    // It only clips: the board under it takes the touches.
    scrollView->setTouchEnabled(false);
    return true;
}

void ClippingNodeLayer::setClipperContent(fw::Node* node) {
    if (!scrollView) {
        fw::log("ClippingNodeLayer: setClipperContent before initWithSize; ignored");
        return;
    }
    scrollView->setContainer(node);
}
