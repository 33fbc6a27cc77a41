/*
 * Builds a canvas of the design size, scaled and centred in the window, and moves the background
 * to the same centre when resetPosition runs.
 */
#include "MyLayer.h"

#include "Resources.h"
#include "core/Director.h"
#include "sprites/Sprite.h"

MyLayer* MyLayer::create() {
    return fw::createAutoreleased<MyLayer>();
}

MyLayer::MyLayer() {
    contentLayer = fw::Layer::create();
    bg = fw::Sprite::create();
    // The anchor has to count for positioning, so that the window centre set in resetPosition
    // lands on the canvas's middle.
    contentLayer->ignoreAnchorPointForPosition(false);
    contentLayer->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
    contentLayer->setContentSize(Resources::resourceSize);
    contentLayer->setScale(Resources::minScaleFactor);
    addChild(contentLayer.get(), 1);
    resetPosition();
}

MyLayer::~MyLayer() = default;

fw::Sprite* MyLayer::getBg() {
    return bg.get();
}

void MyLayer::setBg(fw::Sprite* newBg) {
    bg = newBg;
}

void MyLayer::resetPosition() {
    fw::Size winSize = fw::Director::getInstance().getWinSize();
    fw::Vec2 centre(winSize.width / 2.0f, winSize.height / 2.0f);
    if (bg) bg->setPosition(centre);
    contentLayer->setPosition(centre);
}
