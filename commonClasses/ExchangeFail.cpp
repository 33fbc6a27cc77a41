#include "ExchangeFail.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "CellPictures.h"
#include "MyTile.h"
#include "Swap.h"
#include "actions/Actions.h"
#include "core/Log.h"
#include "sprites/Animation.h"
#include "sprites/Sprite.h"

namespace {

constexpr int kBubbleTag = CellPictures::kBubbleTag;

// Per step 1–9: the scale of both sprites along the pair's axis (0: unchanged) and the offset of
// sprite A (B moves the opposite way). The offsets add up to 0 and the last scale is 1, so both
// tiles end where and as they started.
struct WobbleStep {
    float scale;
    float offsetA;
};
constexpr WobbleStep kWobble[9] = {{0.9f, -5.0f}, {0.8f, -5.0f}, {0.7f, -5.0f}, {0.5f, -5.0f}, {0.9f, 13.0f},
                                   {0.0f, 17.0f}, {1.0f, -8.0f}, {0.0f, 2.0f},  {0.0f, -4.0f}};

std::string numbered(const char* pattern, int number) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, number);
    return buffer;
}

void removeBubbleOf(fw::Sprite* sprite) {
    if (sprite && sprite->getChildByTag(kBubbleTag)) sprite->removeChildByTag(kBubbleTag, true);
}

}  // namespace

ExchangeFail::ExchangeFail() = default;

ExchangeFail::~ExchangeFail() { fw::logDebug("dealloc exchangefail."); }

ExchangeFail* ExchangeFail::exchangeFail(const fw::RefPtr<fw::Sprite>* sprites, Swap* swap) {
    auto* node = new ExchangeFail();
    node->init();
    node->sprites = sprites;
    node->setSwap(swap);
    return node;
}

int ExchangeFail::getFrameNoFail() const { return frameNoFail; }
void ExchangeFail::setFrameNoFail(int frame) { frameNoFail = frame; }
int ExchangeFail::getIndexAFail() const { return indexAFail; }
void ExchangeFail::setIndexAFail(int cell) { indexAFail = cell; }
int ExchangeFail::getIndexBFail() const { return indexBFail; }
void ExchangeFail::setIndexBFail(int cell) { indexBFail = cell; }
fw::Sprite* ExchangeFail::getBm() const { return bm.get(); }
void ExchangeFail::setBm(fw::Sprite* board) { bm = board; }
Swap* ExchangeFail::getSwap() const { return swap.get(); }
void ExchangeFail::setSwap(Swap* board) { swap = board; }

void ExchangeFail::nexchange(int a, int b) {
    const int d = a - b;
    const bool horizontal = (d == 1 || d == -1) && a / 8 == b / 8;
    const bool vertical = d == 8 || d == -8;
    if (!sprites || !swap || !bm || !swap->getTile(a) || !swap->getTile(b) || (!horizontal && !vertical)) {
        fw::log("ExchangeFail: cells %d and %d are not a neighbouring pair on a board; no wobble", a, b);
        if (getParent()) removeFromParent(true);
        return;
    }
    removeBubbleOf(sprites[a]);
    swap->getTile(a)->setState(MyTile::STATE_MOVING);
    swap->getTile(b)->setState(MyTile::STATE_MOVING);
    bubbleA = fw::Sprite::create();
    bubbleB = fw::Sprite::create();
    bm->addChild(bubbleA.get(), 1);
    bm->addChild(bubbleB.get(), 1);
    frameNoFail = 1;
    indexAFail = std::max(a, b);
    indexBFail = std::min(a, b);
    if (vertical) {
        schedule(&ExchangeFail::updateSpriteUAndD, 0.1f, kSteps - 1);
    } else {
        schedule(&ExchangeFail::updateSpriteLAndR, 0.1f, kSteps - 1);
    }
    spriteA = sprites[indexAFail];
    spriteB = sprites[indexBFail];
    tileA = swap->getTile(indexAFail);
    tileB = swap->getTile(indexBFail);
    startA = spriteA->getPosition();
    startB = spriteB->getPosition();
    bubbleA->setPosition(startA);
    bubbleB->setPosition(startB);
}

void ExchangeFail::updateSpriteUAndD(float) { step(true); }
void ExchangeFail::updateSpriteLAndR(float) { step(false); }

void ExchangeFail::step(bool vertical) {
    const int k = frameNoFail;
    if (k >= 1 && k <= 9) {
        bubbleA->setDisplayFrameWithName(numbered(vertical ? "swap_bubble_down%d.png" : "swap_bubble_left%d.png", k));
        bubbleB->setDisplayFrameWithName(numbered(vertical ? "swap_bubble_up%d.png" : "swap_bubble_right%d.png", k));
        const WobbleStep& w = kWobble[k - 1];
        for (fw::Sprite* sprite : {spriteA.get(), spriteB.get()}) {
            if (w.scale <= 0.0f) continue;
            if (vertical) {
                sprite->setScaleY(w.scale);
            } else {
                sprite->setScaleX(w.scale);
            }
        }
        const fw::Vec2 along = vertical ? fw::Vec2(0.0f, 1.0f) : fw::Vec2(1.0f, 0.0f);
        spriteA->setPosition(spriteA->getPosition() + along * w.offsetA);
        spriteB->setPosition(spriteB->getPosition() - along * w.offsetA);
    } else if (k == kSteps) {
        // Everything this step needs is read before the node removes itself, which comes last: the
        // running timer keeps the node alive until this call returns.
        // The offsets add up to nothing; placing the sprites back also drops the rounding they
        // gathered on the way.
        spriteA->setPosition(startA);
        spriteB->setPosition(startB);
        // A tile a removal took meanwhile is not this wobble's to free.
        if (swap->getTile(indexAFail) == tileA.get()) tileA->setState(MyTile::STATE_IDLE);
        if (swap->getTile(indexBFail) == tileB.get()) tileB->setState(MyTile::STATE_IDLE);
        if (bubbleA->getParent()) bubbleA->removeFromParent(true);
        if (bubbleB->getParent()) bubbleB->removeFromParent(true);
        bubbleBroken(spriteB, 0.0f);
        bubbleBroken(spriteA, 0.0f);
        ++frameNoFail;
        if (getParent()) removeFromParent(true);
        return;
    }
    ++frameNoFail;
}

void ExchangeFail::bubbleBroken(fw::Sprite* sprite, float delay) {
    if (!sprite) return;
    fw::Sprite* burst = fw::Sprite::create();
    burst->setPosition(fw::Vec2(sprite->getContentSize().width / 2.0f, sprite->getContentSize().height / 2.0f));
    sprite->addChild(burst);
    fw::Animation* explode = fw::Animation::create();
    explode->addSpriteFrameWithName("bubble_explode1.png");
    explode->addSpriteFrameWithName("bubble_explode2.png");
    explode->addBlankFrame();
    explode->setDelayPerUnit(0.05f);
    // The burst is a child of the cell sprite: it needs nothing of this node, which is gone by the
    // time it plays.
    burst->runAction(fw::Sequence::create(fw::DelayTime::create(delay), fw::CallFunc::create([sprite] {
                                              removeBubbleOf(sprite);
                                          }),
                                          fw::Animate::create(explode), fw::RemoveSelf::create()));
}

void ExchangeFail::removeBubble(fw::Node*, fw::Sprite* sprite) { removeBubbleOf(sprite); }

void ExchangeFail::delSprite(fw::Node*, fw::Node* sprite) {
    if (sprite && sprite->getParent()) sprite->removeFromParent(true);
}
