// A full-screen grouping node that screens build on.
#pragma once

#include "core/Node.h"

namespace fw {

// Covers the design size; positioned by its lower-left corner (it ignores its anchor, which stays at
// the centre so scaling or turning a layer pivots about its middle).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* getClassName() const override { return "Layer"; }
};

}  // namespace fw
