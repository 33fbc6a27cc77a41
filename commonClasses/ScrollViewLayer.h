// A vertically scrolling window (the versus screen's list) that keeps the touches it scrolls with
// from reaching the layers below.
#pragma once

#include "core/Layer.h"

namespace fw {
class ScrollView;
class Touch;
}  // namespace fw

class ScrollViewLayer : public fw::Layer {
public:
    // Touch priority of the layer: asked after the scroll view itself (priority 0) so the view
    // scrolls, then this layer swallows the touch.
    static constexpr int kTouchPriority = 5;

    // An auto-released layer taking touches one by one; it has no scroll view until initWithSize.
    static ScrollViewLayer* create();
    // create() followed by initWithSize(size).
    static ScrollViewLayer* createWithSize(const fw::Size& size);

    ScrollViewLayer();
    ~ScrollViewLayer() override;
    bool init() override;
    const char* getClassName() const override { return "ScrollViewLayer"; }

    // Adds a vertical scroll view of `size` points, empty, at the layer's origin.
    bool initWithSize(const fw::Size& size);
    void setSVPosition(const fw::Vec2& position);
    // Makes `node` the scrolled content and sizes the scrolled area to the node; giving the
    // current container again changes nothing.
    void setSVContainer(fw::Node* node);
    // The scroll view (a child of this layer; null before initWithSize).
    fw::ScrollView* getScrollView() const { return scrollView; }

    // Claims (and swallows) a touch only when it begins inside the scroll view.
    bool onTouchBegan(fw::Touch* touch) override;
    void onExit() override;

private:
    fw::ScrollView* scrollView = nullptr;  // kept alive as a child
};
