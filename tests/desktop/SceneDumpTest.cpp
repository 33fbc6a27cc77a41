#include <gtest/gtest.h>

#include "SceneDump.h"
#include "core/AutoreleasePool.h"
#include "core/Scene.h"
#include "sprites/Sprite.h"

namespace {

// A node that shows a text, standing in for a label.
class TextNode : public fw::Node {
public:
    static TextNode* create(const std::string& text) {
        TextNode* node = fw::createAutoreleased<TextNode>();
        node->text = text;
        return node;
    }
    const char* getClassName() const override { return "TextNode"; }
    std::string text;
};

}  // namespace

TEST(SceneDumpTest, writesClassTagFrameTextVisibilityWorldPositionBoxAndChildren) {
    addNodeTextReader([](const fw::Node& node, std::string& text) {
        auto* t = dynamic_cast<const TextNode*>(&node);
        if (t) text = t->text;
        return t != nullptr;
    });
    fw::Scene* scene = fw::Scene::create();
    fw::Node* holder = fw::Node::create();
    holder->setPosition(100, 0);
    holder->setScale(2);
    holder->setTag(3);
    scene->addChild(holder);
    fw::Sprite* sprite = fw::Sprite::create();
    sprite->setTextureRect(fw::Rect(0, 0, 4, 4));
    sprite->setPosition(10, 20);
    sprite->setVisible(false);
    holder->addChild(sprite);
    holder->addChild(TextNode::create("Score \"12\"\n\xff"));

    std::string json = dumpSceneJson(*scene);
    EXPECT_EQ(json.rfind("{\"class\": \"Scene\"", 0), 0u) << json;
    EXPECT_NE(json.find("{\"class\": \"Node\", \"tag\": 3, \"visible\": true, \"position\": [100, 0]"),
              std::string::npos)
        << json;
    // Inside a node at (100, 0) scaled 2, the point (10, 20) is at (120, 40) in the world, and the
    // centred 4 x 4 sprite covers 8 x 8 points around it.
    EXPECT_NE(json.find("{\"class\": \"Sprite\", \"tag\": -1, \"visible\": false, \"position\": [120, 40], "
                        "\"box\": [116, 36, 124, 44], \"children\": []}"),
              std::string::npos)
        << json;
    // Quotes and control characters escaped, an invalid byte replaced.
    EXPECT_NE(json.find("\"text\": \"Score \\\"12\\\"\\u000a\xef\xbf\xbd\""), std::string::npos) << json;
    fw::AutoreleasePool::getInstance().clear();
}
