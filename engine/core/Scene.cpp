/*
 * Sizes a new scene to the director's window, with its position meaning the lower-left corner.
 */
#include "core/Scene.h"

#include "core/Director.h"

namespace fw {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

}  // namespace fw
