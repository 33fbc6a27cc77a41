// The two ways of receiving touches. A targeted delegate is offered each touch alone, claims it by
// returning true from onTouchBegan and then gets its moves and its end; a standard delegate gets
// every touch not swallowed above it, in sets.
#pragma once

#include <vector>

namespace fw {

class Touch;

class TouchDelegateBase {
public:
    virtual ~TouchDelegateBase() = default;
};

class TargetedTouchDelegate : public virtual TouchDelegateBase {
public:
    // True claims the touch: its moves, end or cancel then come here.
    virtual bool onTouchBegan(Touch* touch) { return false; }
    virtual void onTouchMoved(Touch* touch) {}
    virtual void onTouchEnded(Touch* touch) {}
    virtual void onTouchCancelled(Touch* touch) {}
};

using TouchSet = std::vector<Touch*>;

class StandardTouchDelegate : public virtual TouchDelegateBase {
public:
    virtual void onTouchesBegan(const TouchSet& touches) {}
    virtual void onTouchesMoved(const TouchSet& touches) {}
    virtual void onTouchesEnded(const TouchSet& touches) {}
    virtual void onTouchesCancelled(const TouchSet& touches) {}
};

}  // namespace fw
