// A full-screen grouping node that screens build on.
#pragma once

#include "core/Node.h"
#include "input/KeypadDispatcher.h"
#include "input/TouchDelegate.h"

namespace fw {

// How a layer takes touches: all at once (onTouchesBegan … with every touch not swallowed above)
// or one by one (onTouchBegan claims a single touch; see TouchDispatcher).
enum class TouchMode { AllAtOnce, OneByOne };

// Covers the design size; positioned by its lower-left corner (it ignores its anchor, which stays at
// the centre so scaling or turning a layer pivots about its middle).
//
// Touch and keypad input are off at start. Switched on, the layer registers with the dispatchers
// while it is in the running scene (from onEnter to onExit) and overrides the handlers it needs:
// onTouchBegan/Moved/Ended/Cancelled (one by one), onTouchesBegan/… (all at once), onKeyBack,
// onKeyMenu, onKeyDown(code), onKeyUp(code).
class Layer : public Node,
              public TargetedTouchDelegate,
              public StandardTouchDelegate,
              public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;
    const char* getClassName() const override { return "Layer"; }

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Mode, priority and swallowing (defaults: all at once, priority 0, swallowing when one by one)
    // take effect at once when the layer is registered.
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // Registers with the touch dispatcher by mode, priority and swallowing; a layer with its own
    // registration overrides it.
    virtual void registerWithTouchDispatcher();

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    void onEnter() override;
    void onExit() override;

protected:
    ~Layer() override;

private:
    void updateTouchRegistration(bool running);
    void updateKeypadRegistration(bool running);

    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool keypadEnabled_ = false;
};

}  // namespace fw
