/*
 * Builds a batch node around one texture and logs children that do not fit it. create looks the
 * texture up and hands over to createWithTexture even when it is null, so a missing image still
 * leads to a node; capacity is just stored.
 */
#include "sprites/SpriteBatchNode.h"

#include "core/Log.h"
#include "sprites/Sprite.h"
#include "sprites/TextureCache.h"

namespace fw {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (texture == nullptr) fw::log("SpriteBatchNode: image \"%s\" missing", file.c_str());
    return createWithTexture(texture, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    SpriteBatchNode* batch = createAutoreleased<SpriteBatchNode>();
    if (batch) {
        batch->texture_ = texture;
        batch->capacity_ = capacity;
    }
    return batch;
}

// Both checks end in a log line, never a refusal. A sprite without a texture passes silently, as
// does any sprite when the batch has none; null goes straight to Node::addChild.
void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    if (child != nullptr) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite == nullptr) {
            fw::log("SpriteBatchNode: child %s is not a sprite", child->getClassName());
        } else if (texture_ && sprite->getTexture() && sprite->getTexture() != texture_.get()) {
            fw::log("SpriteBatchNode: sprite \"%s\" uses another texture than its batch node",
                    sprite->getDisplayFrameName().c_str());
        }
    }
    Node::addChild(child, zOrder, tag);
}

}  // namespace fw
