// A node holding sprites of one texture. Here it behaves as a plain parent of those sprites (each
// draws itself); the texture and capacity are kept so callers can ask for them.
#pragma once

#include <string>

#include "core/Node.h"
#include "core/RefPtr.h"
#include "sprites/Texture2D.h"

namespace fw {

class SpriteBatchNode : public Node {
public:
    // Over the image file `file` (through TextureCache); `capacity` is a hint only. A missing file is
    // logged and gives a batch node without a texture. Auto-released.
    static SpriteBatchNode* create(const std::string& file, unsigned capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = 29);
    const char* getClassName() const override { return "SpriteBatchNode"; }

    // Only sprites belong here; anything else, or a sprite of another texture, is logged (and still
    // added, so nothing is lost).
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;

    Texture2D* getTexture() const { return texture_.get(); }
    unsigned getCapacity() const { return capacity_; }

    SpriteBatchNode() = default;

protected:
    ~SpriteBatchNode() override = default;

private:
    RefPtr<Texture2D> texture_;
    unsigned capacity_ = 0;
};

}  // namespace fw
