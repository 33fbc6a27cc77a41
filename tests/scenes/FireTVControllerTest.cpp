/*
 * Feeds remote key codes to a controller and checks what its screen and its menu cursor make of
 * them. addKeypadEvent only queues a code; the next frame hands each code first to the delegate
 * screen and then to the cursor, which glides, lights up over items and activates them. The tests
 * therefore send a code and step a frame before they look. The controller stands at the visible
 * centre and the cursor's position is relative to it, so world points are turned into cursor
 * positions by subtracting that centre.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FireTVController.h"
#include "FireTVControllerDelegate.h"
#include "FireTVMenuController.h"
#include "RemoteKeyCodes.h"
#include "SceneTestSupport.h"
#include "core/Layer.h"
#include "sprites/Sprite.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace {

using scenetest::kFrameSec;

// A screen that records every code it is handed, with where the cursor was heading at that moment.
class RecordingScreen : public fw::Layer, public FireTVControllerDelegate {
public:
    static RecordingScreen* create() { return fw::createAutoreleased<RecordingScreen>(); }
    void executeKeyPadEvent(int code) override {
        codes.push_back(code);
        // Reading the direction inside the callback shows whether the cursor has already handled
        // this code. Without a controller the entry is CursorMoveNone, so both lists stay equally
        // long.
        directionsSeen.push_back(controller ? controller->getMenuController()->getMoveDirection()
                                            : CursorMoveNone);
    }
    bool getIsOnTouchableSprite() override { return touchable; }

    // Null until SetUp has created the controller, which happens after the screen exists.
    FireTVController* controller = nullptr;
    std::vector<int> codes;
    std::vector<CursorMoveDirection> directionsSeen;
    // The answer given when the controller asks whether the hand is over something touchable of
    // the screen's own.
    bool touchable = false;
};

// A scene with a recording screen, a two-item menu (80 × 40 items, side by side right of the visible
// centre) and a controller at the visible centre whose delegate is the screen.
class FireTVControllerTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        scenetest::SceneTest::SetUp();
        fw::Scene* scene = fw::Scene::create();
        screen = RecordingScreen::create();
        scene->addChild(screen);
        auto item = [this](const char* name) {
            // Only the name's pointer is captured, which is fine for the string literals passed
            // below. Names are appended in the order of activation, so a second activation would
            // show as an extra entry.
            fw::MenuItem* i = fw::MenuItem::create([this, name](fw::Ref*) { activated.push_back(name); });
            i->setContentSize(fw::Size(80, 40));
            // With the anchor in the middle, the positions below are item centres: 400 with a
            // width of 80 spans 360 to 440.
            i->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
            return i;
        };
        first = item("first");
        second = item("second");
        menu = fw::Menu::create(first, second);
        // The menu sits at the origin, so the item positions can be used directly as world points
        // in the tests.
        menu->setPosition(fw::Vec2(0, 0));
        first->setPosition(fw::Vec2(400, 480));   // spans x 360–440
        second->setPosition(fw::Vec2(480, 480));  // spans x 440–520
        screen->addChild(menu);
        controller = FireTVController::create();
        controller->setPosition(VisibleRect::center());
        controller->setControllerDelegate(screen);
        // Set before the scene runs, so the screen can read the cursor's direction from the first
        // code on.
        screen->controller = controller;
        scene->addChild(controller, 1000);
        cursor = controller->getMenuController();
        // Registers both items with the cursor; an item in the scene that is not registered here
        // would not be navigable.
        cursor->addMenuItems(menu);
        run(scene);
    }

    // Sends one code and lets the next frame dispatch it.
    void send(int code) {
        controller->addKeypadEvent(code);
        step(kFrameSec);
    }
    // The cursor's position relative to the visible centre, in world points.
    fw::Vec2 offset() const { return controller->getTouchWorldPosition() - VisibleRect::center(); }
    // The picture tells whether the hand is lit: hand2.png over something touchable, hand.png
    // elsewhere.
    std::string handPicture() const { return cursor->getHand()->getDisplayFrameName(); }

    RecordingScreen* screen = nullptr;
    FireTVController* controller = nullptr;
    FireTVMenuController* cursor = nullptr;
    fw::Menu* menu = nullptr;
    fw::MenuItem* first = nullptr;
    fw::MenuItem* second = nullptr;
    std::vector<std::string> activated;
};

}  // namespace

TEST_F(FireTVControllerTest, eachDirectionGlidesAHundredPointsASecond) {
    struct Case {
        int pressed, released;
        fw::Vec2 moved;
    };
    const Case cases[] = {{RemoteKeyCode::kRightPressed, RemoteKeyCode::kRightReleased, {100, 0}},
                          {RemoteKeyCode::kLeftPressed, RemoteKeyCode::kLeftReleased, {-100, 0}},
                          {RemoteKeyCode::kUpPressed, RemoteKeyCode::kUpReleased, {0, 100}},
                          {RemoteKeyCode::kDownPressed, RemoteKeyCode::kDownReleased, {0, -100}}};
    for (const Case& c : cases) {
        // Back to the centre for each direction, so that no glide of 100 points starts near an
        // edge and gets cut short.
        cursor->setPosition(fw::Vec2());
        send(c.pressed);  // this frame dispatches the code, the cursor moves from the next one
        fw::Vec2 start = offset();
        step(1.0f);
        send(c.released);
        fw::Vec2 moved = offset() - start;
        // The tolerance is the way of one frame, 100 / 60 or about 1.67 points, because the frame
        // that delivers the release may still move the cursor.
        EXPECT_NEAR(moved.x, c.moved.x, 100.0f / 60.0f + 0.01f) << "code " << c.pressed;
        EXPECT_NEAR(moved.y, c.moved.y, 100.0f / 60.0f + 0.01f) << "code " << c.pressed;
        fw::Vec2 stopped = offset();
        // A cursor still gliding would travel 50 points in this half second, so exact equality is
        // a fair check.
        step(0.5f);
        EXPECT_EQ(offset().x, stopped.x);
        EXPECT_EQ(offset().y, stopped.y);
    }
}

TEST_F(FireTVControllerTest, theHandStaysInsideTheVisibleAreaWithItsMargins) {
    const fw::Rect visible = VisibleRect::getVisibleRect();
    // The margins are fractions of the hand's size, so a hand without a size would make the checks
    // below pass without testing any margin.
    const fw::Size hand = cursor->getHand()->getContentSize();
    ASSERT_GT(hand.width, 0.0f);
    send(RemoteKeyCode::kRightPressed);
    // Ten seconds are worth 1000 points, more than the way to the edge, so it is the limit and not
    // the time that ends the glide.
    step(10.0f);
    EXPECT_NEAR(controller->getTouchWorldPosition().x,
                visible.origin.x + visible.size.width - 0.2f * hand.width, 0.01f);
    send(RemoteKeyCode::kRightReleased);
    send(RemoteKeyCode::kDownPressed);
    step(10.0f);
    EXPECT_NEAR(controller->getTouchWorldPosition().y, visible.origin.y + 0.15f * hand.height, 0.01f);
    // Down is still held here; the new press simply replaces it. On the left and at the top the
    // hand may go right up to the edge, without a margin.
    send(RemoteKeyCode::kLeftPressed);
    step(10.0f);
    EXPECT_NEAR(controller->getTouchWorldPosition().x, visible.origin.x, 0.01f);
    send(RemoteKeyCode::kUpPressed);
    // This glide starts at the bottom and has to cross the whole height, hence the longer time.
    step(15.0f);
    EXPECT_NEAR(controller->getTouchWorldPosition().y, visible.origin.y + visible.size.height, 0.01f);
}

TEST_F(FireTVControllerTest, releasingAnyDirectionStopsTheCursor) {
    send(RemoteKeyCode::kLeftPressed);
    step(0.5f);
    // The cursor keeps one direction only, so up replaces left instead of adding to it and making
    // a diagonal.
    send(RemoteKeyCode::kUpPressed);
    EXPECT_EQ(cursor->getMoveDirection(), CursorMoveUp);
    step(0.5f);
    send(RemoteKeyCode::kUpReleased);  // left is still held
    // The release clears the direction whichever one was pressed last, and the cursor does not
    // fall back to left although that key is still down.
    EXPECT_EQ(cursor->getMoveDirection(), CursorMoveNone);
    fw::Vec2 at = offset();
    // Half a second is about 50 points each way; the limit of 40 leaves room for the frames that
    // only deliver a code.
    EXPECT_LT(at.x, -40.0f);
    EXPECT_GT(at.y, 40.0f);
    step(0.5f);
    EXPECT_EQ(offset().x, at.x);
}

TEST_F(FireTVControllerTest, theScreenSeesEachCodeOnTheNextFrameBeforeTheCursor) {
    // Three codes are queued without a frame between them, so one frame has to deliver them all
    // and in this order.
    controller->addKeypadEvent(RemoteKeyCode::kRightPressed);
    controller->addKeypadEvent(17);
    controller->addKeypadEvent(RemoteKeyCode::kRightReleased);
    EXPECT_TRUE(screen->codes.empty());
    EXPECT_EQ(controller->getPendingKeyCount(), 3u);
    step(kFrameSec);
    // Each code goes to the screen and then to the cursor before the next one is taken. At the
    // press the direction is still none, at 17 it is right, and at the release it is still right
    // because the cursor gets the release only after the screen.
    EXPECT_EQ(screen->codes,
              (std::vector<int>{RemoteKeyCode::kRightPressed, 17, RemoteKeyCode::kRightReleased}));
    // When the screen had the press, the cursor had not started yet; by the release it had.
    EXPECT_EQ(screen->directionsSeen,
              (std::vector<CursorMoveDirection>{CursorMoveNone, CursorMoveRight, CursorMoveRight}));
    EXPECT_EQ(cursor->getMoveDirection(), CursorMoveNone);
    EXPECT_EQ(controller->getPendingKeyCount(), 0u);
}

TEST_F(FireTVControllerTest, otherButtonsReachOnlyTheScreen) {
    for (int code = RemoteKeyCode::kFirstOtherButton; code <= RemoteKeyCode::kLastOtherButton; ++code) {
        controller->addKeypadEvent(code);
    }
    // One second would move a gliding cursor by 100 points, so an offset of zero shows that none
    // of these codes started it.
    step(1.0f);
    // Both ends of the range are sent, hence the + 1.
    EXPECT_EQ(screen->codes.size(),
              size_t(RemoteKeyCode::kLastOtherButton - RemoteKeyCode::kFirstOtherButton + 1));
    EXPECT_EQ(offset().x, 0.0f);
    EXPECT_EQ(offset().y, 0.0f);
    EXPECT_EQ(cursor->getMoveDirection(), CursorMoveNone);
}

TEST_F(FireTVControllerTest, selectPressesTheItemUnderTheHandAndReleaseActivatesTheOneUnderItThen) {
    EXPECT_EQ(handPicture(), "fireTV/hand.png");
    cursor->setPosition(fw::Vec2(400, 480) - VisibleRect::center());  // over the first item
    // The item under the hand is looked up during a frame, so setting the position alone would
    // leave the old item current.
    step(kFrameSec);
    EXPECT_EQ(cursor->getCurrentItem(), first);
    EXPECT_EQ(handPicture(), "fireTV/hand2.png");
    send(RemoteKeyCode::kSelectPressed);
    // The press only gives the item its pressed look; the callback waits for the release.
    EXPECT_TRUE(first->isSelected());
    EXPECT_TRUE(activated.empty());
    cursor->setPosition(fw::Vec2(480, 480) - VisibleRect::center());  // slid onto the second
    step(kFrameSec);
    send(RemoteKeyCode::kSelectReleased);
    // The release acts on the item under the hand at that moment, not on the one that took the
    // press.
    EXPECT_EQ(activated, (std::vector<std::string>{"second"}));
    EXPECT_TRUE(first->isSelected()) << "the item pressed first keeps its pressed look";
    EXPECT_FALSE(second->isSelected());

    cursor->setPosition(fw::Vec2(-200, -200));  // over nothing
    step(kFrameSec);
    EXPECT_EQ(cursor->getCurrentItem(), nullptr);
    EXPECT_EQ(handPicture(), "fireTV/hand.png");
    // With no item under the hand, press and release do nothing, and the list keeps the one entry
    // from before.
    send(RemoteKeyCode::kSelectPressed);
    send(RemoteKeyCode::kSelectReleased);
    EXPECT_EQ(activated.size(), 1u);
}

TEST_F(FireTVControllerTest, aHiddenOrDisabledCursorIgnoresDirectionsAndSelectButTheScreenHearsThem) {
    cursor->setPosition(fw::Vec2(400, 480) - VisibleRect::center());
    step(kFrameSec);
    // Hiding blocks the cursor only. The hand lies over the first item, so a select that got
    // through would show up in the list of activated names.
    cursor->setVisible(false);
    send(RemoteKeyCode::kRightPressed);
    send(RemoteKeyCode::kSelectPressed);
    send(RemoteKeyCode::kSelectReleased);
    step(0.5f);
    EXPECT_EQ(cursor->getMoveDirection(), CursorMoveNone);
    EXPECT_TRUE(activated.empty());
    // The screen is handed its codes before the cursor's state matters, so all three arrive.
    EXPECT_EQ(screen->codes.size(), 3u);

    cursor->setVisible(true);
    // Visible but disabled has to block in the same way, so the two conditions are tested apart
    // from each other.
    cursor->setIsEnable(false);
    send(RemoteKeyCode::kLeftPressed);
    send(RemoteKeyCode::kSelectPressed);
    send(RemoteKeyCode::kSelectReleased);
    EXPECT_EQ(cursor->getMoveDirection(), CursorMoveNone);
    EXPECT_TRUE(activated.empty());
    cursor->setIsEnable(true);
    send(RemoteKeyCode::kSelectPressed);
    send(RemoteKeyCode::kSelectReleased);
    // Neither blocked direction moved the hand, so it is still over the first item and the select
    // works again.
    EXPECT_EQ(activated, (std::vector<std::string>{"first"}));
}

TEST_F(FireTVControllerTest, theScreensOwnTouchableAreasLightTheHand) {
    step(kFrameSec);
    EXPECT_EQ(handPicture(), "fireTV/hand.png");
    screen->touchable = true;
    // The screen is asked anew during each frame, so a change of its answer shows on the hand one
    // frame later.
    step(kFrameSec);
    EXPECT_TRUE(cursor->getIsOnItem());
    EXPECT_EQ(handPicture(), "fireTV/hand2.png");
    screen->touchable = false;
    step(kFrameSec);
    EXPECT_EQ(handPicture(), "fireTV/hand.png");
}

TEST_F(FireTVControllerTest, removedItemsAreSkippedAtOnceAndDroppedOnTheNextFrame) {
    cursor->setPosition(fw::Vec2(400, 480) - VisibleRect::center());
    step(kFrameSec);
    ASSERT_EQ(cursor->getNavigableItemCount(), 2u);
    // One item stands for its whole menu: the menu is disabled and both of its items are removed.
    cursor->removeMenuByItem(first);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(cursor->getNavigableItemCount(), 2u) << "removal waits for the next frame";
    // The hand is still over the first item, and this press comes in the very frame that drops the
    // items, so it must not find one that is on its way out.
    send(RemoteKeyCode::kSelectPressed);
    send(RemoteKeyCode::kSelectReleased);
    EXPECT_TRUE(activated.empty());
    EXPECT_EQ(cursor->getNavigableItemCount(), 0u);
    EXPECT_EQ(cursor->getCurrentItem(), nullptr);

    // Registered again with its menu enabled, it is pressable again; a single removal disables the item.
    menu->setEnabled(true);
    cursor->addMenuItems(menu);
    cursor->addMenuItem(first);  // already there: not twice
    EXPECT_EQ(cursor->getNavigableItemCount(), 2u);
    // Removing a single item disables that item and leaves its menu enabled, so the first item can
    // still be pressed.
    cursor->removeMenuItem(second);
    EXPECT_FALSE(second->isEnabled());
    step(kFrameSec);
    EXPECT_EQ(cursor->getNavigableItemCount(), 1u);
    EXPECT_TRUE(cursor->isNavigable(first));
    send(RemoteKeyCode::kSelectPressed);
    send(RemoteKeyCode::kSelectReleased);
    EXPECT_EQ(activated, (std::vector<std::string>{"first"}));
}

TEST_F(FireTVControllerTest, aScreenThatLeavesOnACodeEndsTheRound) {
    screen->controller = nullptr;
    // This reference keeps the controller alive after the scene has let go of it, so it can finish
    // the frame and the checks below can still be made.
    fw::RefPtr<FireTVController> keep(controller);
    controller->addKeypadEvent(RemoteKeyCode::kSelectPressed);
    controller->addKeypadEvent(RemoteKeyCode::kRightPressed);
    // The screen takes the controller away on the first code, as a screen that closes does.
    struct Leaving : FireTVControllerDelegate {
        FireTVController* controller;
        int seen = 0;
        void executeKeyPadEvent(int) override {
            ++seen;
            controller->removeFromParent(true);
        }
    } leaving;
    leaving.controller = controller;
    // From here the codes go to this delegate instead of the recording screen.
    controller->setControllerDelegate(&leaving);
    step(kFrameSec);
    // Two codes were queued, but the round stops once the controller has been removed: the second
    // is not delivered, and the right press does not reach the cursor either.
    EXPECT_EQ(leaving.seen, 1);
    EXPECT_EQ(cursor->getMoveDirection(), CursorMoveNone);
}
