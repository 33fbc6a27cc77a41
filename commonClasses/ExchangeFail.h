// The wobble of two neighbouring tiles whose exchange formed no group: they squash towards each
// other inside bubbles, bounce back, and the bubbles burst. The node removes itself when done.
#pragma once

#include "core/Node.h"
#include "core/RefPtr.h"

namespace fw {
class Sprite;
}

class MyTile;
class Swap;

class ExchangeFail : public fw::Node {
public:
    // Steps of the wobble, 0.1 s apart.
    static constexpr int kSteps = 10;

    // A new node for the scene's table of 64 cell sprites (read, not owned) and its board. The
    // caller owns the returned reference: it adds the node to a layer and then releases it. Set the
    // board frame with setBm before nexchange.
    static ExchangeFail* exchangeFail(const fw::RefPtr<fw::Sprite>* sprites, Swap* swap);

    const char* getClassName() const override { return "ExchangeFail"; }

    // Starts the wobble of the neighbouring cells a and b (anything else is logged and the node
    // removes itself).
    void nexchange(int a, int b);
    // One step of a vertical or a horizontal pair.
    void updateSpriteUAndD(float dt = 0.0f);
    void updateSpriteLAndR(float dt = 0.0f);
    // The burst on a cell sprite after `delay` seconds, which takes its bubble (the child tagged
    // CellPictures::kBubbleTag) away. It refers only to the cell sprite, so it may outlive this node.
    void bubbleBroken(fw::Sprite* sprite, float delay);
    void removeBubble(fw::Node* sender, fw::Sprite* sprite);
    void delSprite(fw::Node* sender, fw::Node* sprite);

    virtual int getFrameNoFail() const;
    virtual void setFrameNoFail(int frame);
    virtual int getIndexAFail() const;
    virtual void setIndexAFail(int cell);
    virtual int getIndexBFail() const;
    virtual void setIndexBFail(int cell);
    virtual fw::Sprite* getBm() const;
    // Retains the board frame.
    virtual void setBm(fw::Sprite* bm);
    virtual Swap* getSwap() const;
    // Retains the board.
    virtual void setSwap(Swap* swap);

    ExchangeFail();

protected:
    ~ExchangeFail() override;

private:
    // Step k of the table for the pair along y (vertical) or x.
    void step(bool vertical);

    fw::RefPtr<fw::Sprite> bubbleA;  // on the larger cell
    fw::RefPtr<fw::Sprite> bubbleB;  // on the smaller cell
    const fw::RefPtr<fw::Sprite>* sprites = nullptr;
    int frameNoFail = 1;
    int indexAFail = -1;
    int indexBFail = -1;
    fw::RefPtr<fw::Sprite> bm;
    fw::RefPtr<Swap> swap;
    // Where the two cell sprites stood, so the last step puts them back exactly.
    fw::Vec2 startA;
    fw::Vec2 startB;
    // The two sprites and tiles that wobble, held from the start: a removal may take a tile (and
    // break its sprite) meanwhile, and the cell's next tile and sprite are not this wobble's.
    fw::RefPtr<fw::Sprite> spriteA;
    fw::RefPtr<fw::Sprite> spriteB;
    fw::RefPtr<MyTile> tileA;
    fw::RefPtr<MyTile> tileB;
};
