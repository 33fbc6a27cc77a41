/*
 * Builds layers filled with one colour and draws them as a single quad. The colour is split into
 * node colour and opacity at initialisation and joined again in draw from the displayed values, so
 * tint and fade cascading from ancestors reach the fill.
 */
#include "core/LayerColor.h"

#include "core/Director.h"
#include "render/Renderer.h"

namespace fw {

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance().getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init() {
    Size win = Director::getInstance().getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Must follow Layer::init, which sets the window size; the requested size replaces it here.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    // The corners go row by row (lower left, lower right, upper left, upper right), not around the
    // outline.
    Vec2 corners[4] = {nodeToWorld.apply(Vec2(0, 0)), nodeToWorld.apply(Vec2(size.width, 0)),
                       nodeToWorld.apply(Vec2(0, size.height)), nodeToWorld.apply(Vec2(size.width, size.height))};
    renderer.drawSolidQuad(corners, Color4B(getDisplayedColor(), getDisplayedOpacity()));
}

}  // namespace fw
