/*
 * Drives a text field as a player would: taps open and close its keyboard, and typed text or
 * deletions go through the input-method dispatcher, which reaches the field only while it is
 * attached. Each test gets a fresh field in a running scene. The checks cover the byte limit,
 * deletion by whole characters, the disabled state, and the cursor, which stands at the end of the
 * text or at the left edge when there is none.
 */
#include <string>

#include "CursorTextField.h"
#include "SceneTestSupport.h"
#include "core/Layer.h"
#include "input/IMEDispatcher.h"
#include "sprites/Sprite.h"

namespace {

// A field of 300 × 40 points at the middle of an otherwise empty screen.
class CursorTextFieldTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        scenetest::SceneTest::SetUp();
        fw::Scene* scene = fw::Scene::create();
        fw::Layer* layer = fw::Layer::create();
        scene->addChild(layer);
        field = CursorTextField::textFieldWithPlaceHolder("Your Name", "STHeitiTC-Medium", 20.0f, fw::Size(300.0f, 40.0f));
        // A fatal failure in SetUp() keeps gtest from running the test body, so the tests can use
        // field without checking it.
        ASSERT_NE(field, nullptr);
        field->setPosition(fw::Vec2(320.0f, 480.0f));
        layer->addChild(field);
        run(scene);
    }

    // Goes to the dispatcher, not to the field, so a test must open the field first or the text is
    // lost.
    static void type(const std::string& text) { fw::IMEDispatcher::getInstance()->dispatchInsertText(text); }
    static void backspace() { fw::IMEDispatcher::getInstance()->dispatchDeleteBackward(); }
    float cursorX() const { return field->getCursor()->getPositionX(); }

    // Kept alive by the layer of the running scene; this pointer does not own it.
    CursorTextField* field = nullptr;
};

const fw::Vec2 kInside(320.0f, 480.0f);
// 120 points above the field's position, well beyond its height of 40.
const fw::Vec2 kOutside(320.0f, 600.0f);

}  // namespace

TEST_F(CursorTextFieldTest, tapsInsideOpenAndOutsideClose) {
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_FALSE(field->getCursor()->isVisible());
    tap(kInside);
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_TRUE(field->getCursor()->isVisible());
    tap(kOutside);
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_FALSE(field->getCursor()->isVisible());
    tap(kInside + fw::Vec2(140.0f, 0.0f));  // still inside the 300-point input size
    EXPECT_TRUE(field->isAttachedWithIME());
    EXPECT_TRUE(field->getCursor()->isVisible());
}

TEST_F(CursorTextFieldTest, byteLimitRefusesWhatWouldPassIt) {
    field->setMaxLength(12);
    tap(kInside);
    // Twelve letters fill the limit exactly, which is still accepted; the thirteenth is refused
    // and logged.
    type("abcdefghijkl");
    EXPECT_EQ(field->getText(), "abcdefghijkl");
    fw::LogCapture log;
    type("m");
    EXPECT_EQ(field->getText(), "abcdefghijkl");
    EXPECT_NE(log.text().find("at most 12 bytes"), std::string::npos) << log.text();
    // A paste that would pass the limit is refused whole, not cut.
    field->setText("abcdefghij");
    // 10 + 3 bytes would make 13, so nothing is added; the two letters typed next make exactly 12
    // and go in.
    type("xyz");
    EXPECT_EQ(field->getText(), "abcdefghij");
    type("xy");
    EXPECT_EQ(field->getText(), "abcdefghijxy");
    EXPECT_EQ(field->getString(), field->getText());

    // The limit counts bytes: "ä" takes two.
    field->setMaxLength(3);
    field->setText("");
    // One byte for the "a" and two for the "ä" reach the limit of 3 with only two characters, so
    // the next letter is refused.
    type("a\xC3\xA4");
    EXPECT_EQ(field->getText(), "a\xC3\xA4");
    type("b");
    EXPECT_EQ(field->getText(), "a\xC3\xA4");
}

TEST_F(CursorTextFieldTest, withoutALimitEverythingIsTaken) {
    // Zero and a negative number both mean no limit. On the second pass the field is already open,
    // and a tap inside leaves it so.
    for (int limit : {-1, 0}) {
        field->setMaxLength(limit);
        field->setText("");
        tap(kInside);
        const std::string longText(40, 'w');
        type(longText);
        EXPECT_EQ(field->getText(), longText) << "limit " << limit;
    }
}

TEST_F(CursorTextFieldTest, cursorFollowsTheTextAndGoesLeftWhenItIsEmpty) {
    tap(kInside);
    type("ab");
    // The cursor's x is measured from the field's left edge, and the content width follows the
    // text shown rather than the 300-point input size, so the two are equal at the end of the
    // text.
    EXPECT_FLOAT_EQ(cursorX(), field->getContentSize().width);
    const float twoLetters = cursorX();
    backspace();
    EXPECT_EQ(field->getText(), "a");
    EXPECT_EQ(field->getString(), "a");
    EXPECT_FLOAT_EQ(cursorX(), field->getContentSize().width);
    EXPECT_LT(cursorX(), twoLetters);
    backspace();
    EXPECT_EQ(field->getText(), "");
    EXPECT_TRUE(field->isShowingPlaceHolder());
    // The place-holder is wider than nothing, but the cursor sits at the left edge.
    EXPECT_GT(field->getContentSize().width, 0.0f);
    EXPECT_FLOAT_EQ(cursorX(), 0.0f);
    // Deleting more changes nothing.
    backspace();
    EXPECT_EQ(field->getText(), "");

    // A multi-byte character goes as one.
    type("x\xC3\xA4");
    backspace();
    EXPECT_EQ(field->getText(), "x");
}

TEST_F(CursorTextFieldTest, enterClosesTheKeyboardAndInsertsNothing) {
    tap(kInside);
    type("Ann");
    type("\n");
    EXPECT_EQ(field->getText(), "Ann");
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_FALSE(field->getCursor()->isVisible());
    // Text after the keyboard closed reaches nobody.
    type("x");
    EXPECT_EQ(field->getText(), "Ann");
}

TEST_F(CursorTextFieldTest, aDisabledFieldNeverOpens) {
    field->setEnable(false);
    tap(kInside);
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_FALSE(field->getCursor()->isVisible());
    // Opening the field from code must be refused as well, not just the tap.
    field->openIME();
    EXPECT_FALSE(field->isAttachedWithIME());
    field->setEnable(true);
    tap(kInside);
    EXPECT_TRUE(field->isAttachedWithIME());
    // Disabling an open field closes it.
    field->setEnable(false);
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_FALSE(field->getCursor()->isVisible());
}

TEST_F(CursorTextFieldTest, setTextShowsItAndPutsTheCursorAfterIt) {
    // Set while the keyboard is closed: the hidden cursor has to move anyway, so that it is in
    // place when the tap shows it.
    field->setText("Captain");
    EXPECT_EQ(field->getString(), "Captain");
    EXPECT_FLOAT_EQ(cursorX(), field->getContentSize().width);
    tap(kInside);
    EXPECT_FLOAT_EQ(cursorX(), field->getContentSize().width);
    EXPECT_FLOAT_EQ(field->getCursor()->getContentSize().width, 4.0f);
    // The cursor is as tall as the font size of 20 given in SetUp(), not as the 40-point input
    // area.
    EXPECT_FLOAT_EQ(field->getCursor()->getContentSize().height, 20.0f);
}
