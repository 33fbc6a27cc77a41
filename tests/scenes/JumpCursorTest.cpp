// The cursor as a desktop's keys drive it: it jumps from target to target (registered buttons and
// the screen's own places) and outlines the one it is on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FireTVController.h"
#include "FireTVControllerDelegate.h"
#include "FireTVMenuController.h"
#include "RemoteKeyCodes.h"
#include "SceneTestSupport.h"
#include "core/Layer.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace {

using scenetest::kFrameSec;

// A screen with a 3 × 3 grid of 50-point cells on a board node (its lower-left corner at
// (200, 500)) as its own targets, and a button under the grid.
class GridScreen : public fw::Layer, public FireTVControllerDelegate {
public:
    static GridScreen* create() { return fw::createAutoreleased<GridScreen>(); }
    void getCursorTargets(std::vector<CursorTarget>& out) override {
        if (!offerCells) return;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) out.push_back({board, fw::Rect(col * 50.0f, row * 50.0f, 50, 50)});
        }
    }
    void executeKeyPadEvent(int code) override {
        if (code == RemoteKeyCode::kSelectPressed && controller) touched.push_back(controller->getTouchWorldPosition());
    }
    fw::Node* board = nullptr;
    FireTVController* controller = nullptr;
    bool offerCells = true;
    std::vector<fw::Vec2> touched;
};

class JumpCursorTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        scenetest::SceneTest::SetUp();
        FireTVMenuController::setJumpMode(true);
        fw::Scene* scene = fw::Scene::create();
        screen = GridScreen::create();
        scene->addChild(screen);
        screen->board = fw::Node::create();
        screen->board->setPosition(fw::Vec2(200, 500));
        screen->addChild(screen->board);
        button = fw::MenuItem::create([this](fw::Ref*) { ++pressed; });
        button->setContentSize(fw::Size(120, 40));
        button->setAnchorPoint(fw::Vec2(0.5f, 0.5f));
        button->setPosition(fw::Vec2(275, 400));
        fw::Menu* menu = fw::Menu::create(button);
        menu->setPosition(fw::Vec2(0, 0));
        screen->addChild(menu);
        controller = FireTVController::create();
        controller->setPosition(fw::Vec2(100, 100));
        controller->setControllerDelegate(screen);
        screen->controller = controller;
        scene->addChild(controller, 1000);
        cursor = controller->getMenuController();
        cursor->addMenuItems(menu);
        run(scene);
    }
    void TearDown() override {
        FireTVMenuController::setJumpMode(false);
        scenetest::SceneTest::TearDown();
    }
    void press(int pressedCode, int releasedCode) {
        controller->addKeypadEvent(pressedCode);
        controller->addKeypadEvent(releasedCode);
        step(kFrameSec);
        step(kFrameSec);
    }
    // The centre of the outlined target, in world points.
    fw::Vec2 focus() const {
        fw::Rect r = cursor->getFocusWorldRect();
        return fw::Vec2(r.getMidX(), r.getMidY());
    }

    GridScreen* screen = nullptr;
    FireTVController* controller = nullptr;
    FireTVMenuController* cursor = nullptr;
    fw::MenuItem* button = nullptr;
    int pressed = 0;
};

}  // namespace

TEST_F(JumpCursorTest, eachPressJumpsToTheNextTargetStraightAhead) {
    namespace K = RemoteKeyCode;
    EXPECT_EQ(cursor->getFocusWorldRect().size.width, 0.0f) << "nothing is outlined before a key";
    // From (100, 100), below and left of everything: up lands on the nearest target above, the button.
    press(K::kUpPressed, K::kUpReleased);
    EXPECT_EQ(focus(), fw::Vec2(275, 400));
    struct Step {
        int pressedCode, releasedCode;
        fw::Vec2 lands;
    } steps[] = {
        {K::kUpPressed, K::kUpReleased, {275, 525}},        // the middle cell of the bottom row
        {K::kUpPressed, K::kUpReleased, {275, 575}},        // straight on
        {K::kLeftPressed, K::kLeftReleased, {225, 575}},
        {K::kLeftPressed, K::kLeftReleased, {225, 575}},    // nothing further left: it stays
        {K::kDownPressed, K::kDownReleased, {225, 525}},
        {K::kDownPressed, K::kDownReleased, {275, 400}},    // off the grid to the button below
    };
    for (const Step& s : steps) {
        press(s.pressedCode, s.releasedCode);
        EXPECT_EQ(focus(), s.lands) << "code " << s.pressedCode;
        EXPECT_EQ(controller->getTouchWorldPosition(), s.lands) << "the cursor stands on what is outlined";
    }
    EXPECT_FALSE(cursor->getHand()->isVisible()) << "no hand on a desktop";
    press(K::kSelectPressed, K::kSelectReleased);
    EXPECT_EQ(pressed, 1) << "select presses the outlined button";
    press(K::kUpPressed, K::kUpReleased);
    press(K::kSelectPressed, K::kSelectReleased);
    ASSERT_EQ(screen->touched.size(), 2u);
    EXPECT_EQ(screen->touched[1], fw::Vec2(275, 525)) << "on a cell, select is a touch at its centre";
    step(1.0f);
    EXPECT_EQ(controller->getTouchWorldPosition(), fw::Vec2(275, 525)) << "held still: no gliding";
}

TEST_F(JumpCursorTest, theOutlineFollowsItsTargetAndWaitsWhileItIsAway) {
    namespace K = RemoteKeyCode;
    press(K::kUpPressed, K::kUpReleased);
    press(K::kUpPressed, K::kUpReleased);
    ASSERT_EQ(focus(), fw::Vec2(275, 525));
    screen->board->setPosition(fw::Vec2(260, 480));  // the board moves: cell and cursor with it
    step(kFrameSec);
    EXPECT_EQ(focus(), fw::Vec2(335, 505));
    EXPECT_EQ(controller->getTouchWorldPosition(), fw::Vec2(335, 505));
    screen->offerCells = false;  // the board takes no cursor now (a paused game)
    step(kFrameSec);
    EXPECT_EQ(cursor->getFocusWorldRect().size.width, 0.0f);
    screen->offerCells = true;
    step(kFrameSec);
    EXPECT_EQ(focus(), fw::Vec2(335, 505)) << "the same cell is outlined again";
    button->setVisible(false);  // a hidden button is no target
    press(K::kDownPressed, K::kDownReleased);
    press(K::kDownPressed, K::kDownReleased);
    EXPECT_EQ(focus(), fw::Vec2(335, 505));
}
