/*
 * Exercises menus and their items with simulated touches, along with layout, opacity and refusal
 * of unusable images. Each touch is put in the input queue and a frame is run, so it travels
 * through the dispatcher to the menu, which selects or activates an item. The fixture provides a
 * running scene and empties the shared touch dispatcher before and after each test, so no listener
 * from one test can claim another's touches.
 */
#include "ui/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "core/Layer.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "input/InputQueue.h"
#include "input/TouchDispatcher.h"
#include "ui/MenuItem.h"

using fw::Menu;
using fw::MenuItem;
using fw::MenuItemSprite;
using fw::Node;
using fw::TouchPhase;
using fw::Vec2;

namespace {

// A 40 × 20 image node standing in for a sprite.
Node* image(float w = 40, float h = 20) {
    Node* n = Node::create();
    n->setContentSize(fw::Size(w, h));
    return n;
}

class MenuTest : public fwtest::DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        fw::TouchDispatcher::getInstance()->removeAllDelegates();
        // The tests write touch points directly in the coordinates used for node positions, so the
        // mapping is reset to its default.
        fw::TouchDispatcher::getInstance()->setViewToDesign({});
        scene = fw::Scene::create();
        director().runWithScene(scene);
        // The scene is entered during a frame, not inside runWithScene, so one frame must pass
        // before touches are sent.
        run(1);
    }
    void TearDown() override {
        DirectorTest::TearDown();
        fw::TouchDispatcher::getInstance()->removeAllDelegates();
    }
    // Touch 0 through the frame's input queue, as the window delivers it.
    void touch(fw::InputEvent::Kind phase, Vec2 p) {
        // Pushing only queues the event. The frame that follows delivers it, so a test can check
        // the outcome as soon as this helper returns.
        fw::InputQueue::getInstance()->pushTouch(phase, 0, p);
        run(1);
    }
    fw::Scene* scene = nullptr;
};

}  // namespace

TEST_F(MenuTest, startsAtTheWindowCentreWithTheMenuPriority) {
    Menu* menu = Menu::create();
    // Half of a 320 × 480 window.
    EXPECT_EQ(menu->getPosition(), Vec2(160, 240));
    EXPECT_EQ(menu->getTouchPriority(), Menu::kDefaultTouchPriority);
    EXPECT_TRUE(menu->isTouchEnabled());
}

TEST_F(MenuTest, pressReleaseActivatesButDragOffAndReleaseDoesNot) {
    int activations = 0;
    Node *normal = image(), *pressed = image(), *disabled = image();
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, disabled, [&](fw::Ref* sender) {
        EXPECT_NE(sender, nullptr);
        ++activations;
    });
    Menu* menu = Menu::create(item);
    scene->addChild(menu);
    // The item is centred on the menu, which sits at the window centre: it covers (140…180, 230…250).
    using K = fw::InputEvent::Kind;

    touch(K::TouchBegan, {150, 240});
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // Leaving the item while the finger is down switches it back to its normal image, but the menu
    // goes on following the touch.
    touch(K::TouchMoved, {300, 400});  // off the item
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(normal->isVisible());
    touch(K::TouchEnded, {300, 400});
    EXPECT_EQ(activations, 0);

    // This point is inside the item but off its centre, so the whole rectangle is shown to react.
    touch(K::TouchBegan, {175, 245});
    touch(K::TouchMoved, {300, 400});
    touch(K::TouchMoved, {160, 240});  // back on before the release
    EXPECT_TRUE(item->isSelected());
    touch(K::TouchEnded, {160, 240});
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(item->isSelected());

    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // A full press and release on the disabled item leaves the count at 1.
    touch(K::TouchBegan, {160, 240});
    touch(K::TouchEnded, {160, 240});
    EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, touchOffEveryItemIsNotClaimedAndReachesLayersBelow) {
    struct Below : fw::Layer {
        bool onTouchBegan(fw::Touch*) override {
            ++began;
            return true;
        }
        int began = 0;
    };
    // The local type has no create function of its own, so the usual steps are done by hand: init,
    // then autorelease to give up the reference from new. The scene keeps the layer alive after
    // addChild.
    auto* below = new Below();
    below->init();
    below->autorelease();
    below->setTouchMode(fw::TouchMode::OneByOne);
    below->setTouchEnabled(true);
    scene->addChild(below);
    Menu* menu = Menu::create(MenuItemSprite::create(image(), image(), [](fw::Ref*) {}));
    scene->addChild(menu);
    using K = fw::InputEvent::Kind;
    touch(K::TouchBegan, {10, 10});
    touch(K::TouchEnded, {10, 10});
    EXPECT_EQ(below->began, 1);
    touch(K::TouchBegan, {160, 240});  // on the item: the menu claims and swallows it
    touch(K::TouchEnded, {160, 240});
    EXPECT_EQ(below->began, 1);

    // Disabling the whole menu makes it stop claiming touches, so the same point now reaches the
    // layer and its count rises to 2.
    menu->setEnabled(false);
    touch(K::TouchBegan, {160, 240});
    touch(K::TouchEnded, {160, 240});
    EXPECT_EQ(below->began, 2);
}

TEST_F(MenuTest, callbackMayRemoveItsOwnMenu) {
    // Declared before the item because the callback captures it by reference; it is assigned
    // before any touch can run the callback.
    Menu* menu = nullptr;
    bool ran = false;
    MenuItemSprite* item = MenuItemSprite::create(image(), image(), [&](fw::Ref* sender) {
        menu->removeFromParent();
        // Still alive until the callback returns.
        EXPECT_EQ(static_cast<MenuItem*>(sender)->getContentSize(), fw::Size(40, 20));
        ran = true;
    });
    menu = Menu::create(item);
    scene->addChild(menu);
    // Taken while the menu is alive, since the cast needs a live object. After the menu is
    // destroyed the address serves only as a key for the lookup.
    const fw::TouchDelegateBase* registration = static_cast<fw::TargetedTouchDelegate*>(menu);
    using K = fw::InputEvent::Kind;
    touch(K::TouchBegan, {160, 240});
    touch(K::TouchEnded, {160, 240});
    EXPECT_TRUE(ran);
    // The menu is gone now; its registration went with it.
    EXPECT_FALSE(fw::TouchDispatcher::getInstance()->isRegistered(registration));
}

TEST_F(MenuTest, alignsItemsInARowWithPadding) {
    MenuItemSprite* a = MenuItemSprite::create(image(40, 20), nullptr);
    MenuItemSprite* b = MenuItemSprite::create(image(60, 20), nullptr);
    MenuItemSprite* c = MenuItemSprite::create(image(20, 20), nullptr);
    Menu* menu = Menu::create(a, b, c);
    menu->alignItemsHorizontallyWithPadding(10);
    // Total 40 + 10 + 60 + 10 + 20 = 140, centred on the menu's origin.
    EXPECT_EQ(a->getPosition(), Vec2(-50, 0));
    // The row begins at −70. The first item spans −70…−30, the second −20…40 and the third 50…70,
    // which puts their centres at −50, 10 and 60.
    EXPECT_EQ(b->getPosition(), Vec2(10, 0));
    EXPECT_EQ(c->getPosition(), Vec2(60, 0));
    c->setScale(2);
    menu->alignItemsHorizontallyWithPadding(0);  // scaled items take their shown width
    EXPECT_EQ(a->getPosition(), Vec2(-50, 0));
    // At scale 2 the last item counts as 40 wide, so the total is again 140 without padding. It
    // spans 30…70, centred at 50.
    EXPECT_EQ(c->getPosition(), Vec2(50, 0));
}

TEST_F(MenuTest, higherPriorityMenuIsAskedFirstAndPriorityIsSettable) {
    std::vector<std::string> order;
    Menu* low = Menu::create(MenuItemSprite::create(image(), image(), [&](fw::Ref*) { order.push_back("low"); }));
    Menu* high = Menu::create(MenuItemSprite::create(image(), image(), [&](fw::Ref*) { order.push_back("high"); }));
    scene->addChild(low);
    scene->addChild(high);
    // Both menus cover the same rectangle, so the priority decides which one gets the touch. The
    // names refer to the order of adding, and the first to claim the touch keeps it from the
    // other.
    low->setTouchPriority(-1005);
    using K = fw::InputEvent::Kind;
    touch(K::TouchBegan, {160, 240});
    touch(K::TouchEnded, {160, 240});
    EXPECT_EQ(order, (std::vector<std::string>{"low"}));
}

TEST_F(MenuTest, itemRefusesAnImageThatBelongsToAnotherNode) {
    Node* owner = Node::create();
    Node* taken = image();
    owner->addChild(taken);
    fw::LogCapture log;
    // The refusal gives a null item, and the image stays with its owner.
    EXPECT_EQ(MenuItemSprite::create(taken, nullptr, [](fw::Ref*) {}), nullptr);
    EXPECT_TRUE(log.contains("already has a parent"));
    EXPECT_EQ(taken->getParent(), owner);
}

TEST_F(MenuTest, fadingTheMenuFadesItsItemsImages) {
    Node* normal = image();
    MenuItemSprite* item = MenuItemSprite::create(normal, image(), [](fw::Ref*) {});
    Menu* menu = Menu::create(item);
    menu->setOpacity(128);
    EXPECT_EQ(normal->getDisplayedOpacity(), 128);
    item->setOpacity(128);
    // Opacities multiply down the chain from menu to item to image: 128 × 128 / 255 is about
    // 64.25, stored as 64.
    EXPECT_EQ(normal->getDisplayedOpacity(), 64);
}
