// The root of a screen: the director runs one scene at a time.
#pragma once

#include "core/Node.h"

namespace fw {

// Covers the design size; positioned by its lower-left corner (it ignores its anchor, which stays at
// the centre so scaling or turning a scene pivots about the middle of the screen).
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* getClassName() const override { return "Scene"; }
    // True for the scenes that carry one scene into another.
    virtual bool isTransition() const { return false; }
    // For transitions: the scene that will be running when it ends (already entered). Else null.
    virtual Scene* getIncomingScene() const { return nullptr; }
};

}  // namespace fw
