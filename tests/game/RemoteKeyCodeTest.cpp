/*
 * Sorts remote key codes into roles and checks how screens receive them. Codes 3 to 30 carry a
 * role and the numbers tested on either side carry none. The delegate tests then call two screens
 * through the base interface, one relying on its defaults and one recording what arrives.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FireTVControllerDelegate.h"
#include "RemoteKeyCodes.h"

namespace {

enum class Role { none, select, directionPressed, directionReleased, otherButton };

// The first match decides. isKnown is asked last, so it catches the codes that the narrower checks
// left over.
Role roleOf(int code) {
    using namespace RemoteKeyCode;
    if (code == kSelectPressed || code == kSelectReleased) return Role::select;
    if (isDirectionPressed(code)) return Role::directionPressed;
    if (isDirectionReleased(code)) return Role::directionReleased;
    if (isKnown(code)) return Role::otherButton;
    return Role::none;
}

}  // namespace

TEST(RemoteKeyCodeTest, everyCodeFallsInExactlyTheRoleOfItsRange) {
    struct Case {
        int first, last;
        Role role;
    };
    // The ranges include both ends and join without gaps, so each border is tested from both
    // sides: 4 is select, 5 is already a pressed direction.
    const Case cases[] = {
        {-1, 2, Role::none},
        {3, 4, Role::select},
        {5, 8, Role::directionPressed},
        {9, 12, Role::directionReleased},
        {13, 30, Role::otherButton},
        {31, 40, Role::none},
    };
    for (const Case& c : cases) {
        for (int code = c.first; code <= c.last; ++code) {
            EXPECT_EQ(roleOf(code), c.role) << "code " << code;
            // Select and direction codes, 3 to 12, move the cursor, releases included; 13 to 30
            // are known but do not.
            bool cursor = c.role == Role::select || c.role == Role::directionPressed ||
                          c.role == Role::directionReleased;
            EXPECT_EQ(RemoteKeyCode::drivesCursor(code), cursor) << "code " << code;
        }
    }
}

namespace {

// A screen that only takes the interface as it comes.
class PlainScreen : public FireTVControllerDelegate {};

// A screen that reacts to codes and lights the hand over its own touch area.
class ReactingScreen : public FireTVControllerDelegate {
public:
    void executeKeyPadEvent(int code) override { received.push_back(code); }
    bool getIsOnTouchableSprite() override { return overCreature; }
    std::vector<int> received;
    bool overCreature = false;
};

}  // namespace

TEST(FireTVControllerDelegateTest, aScreenThatOverridesNothingIgnoresCodesAndNeverLightsTheHand) {
    PlainScreen screen;
    FireTVControllerDelegate& delegate = screen;
    for (int code = RemoteKeyCode::kSelectPressed; code <= RemoteKeyCode::kLastOtherButton; ++code) {
        delegate.executeKeyPadEvent(code);
        EXPECT_FALSE(delegate.getIsOnTouchableSprite()) << "after code " << code;
    }
}

TEST(FireTVControllerDelegateTest, overridesReceiveEveryCodeInOrderThroughTheInterface) {
    ReactingScreen screen;
    FireTVControllerDelegate* delegate = &screen;
    // 13 and 30 are the first and last of the other buttons, mixed in to show that nothing is
    // filtered or reordered.
    const std::vector<int> codes = {RemoteKeyCode::kLeftPressed, 13, RemoteKeyCode::kLeftReleased, 30,
                                    RemoteKeyCode::kSelectPressed};
    for (int code : codes) delegate->executeKeyPadEvent(code);
    EXPECT_EQ(screen.received, codes);
    EXPECT_FALSE(delegate->getIsOnTouchableSprite());
    // The answer follows the screen's current state, with no new code needed in between.
    screen.overCreature = true;
    EXPECT_TRUE(delegate->getIsOnTouchableSprite());
}
