/*
 * Tests how text labels take their size and how a text field reacts to typing, deleting and
 * gaining or losing the keyboard. The fixture puts one field into a running scene, with a delegate
 * that logs each question and answers from flags the test sets. Input arrives either through the
 * input queue, followed by a run of the director, or straight through the IME dispatcher, whose
 * effects are checked at once. A keyboard hook records openings and closings, so tests can compare
 * what the delegate was asked with what the keyboard did.
 */
#include "text/TextFieldTTF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "core/Scene.h"
#include "input/IMEDispatcher.h"
#include "input/InputQueue.h"
#include "text/LabelTTF.h"

using fw::IMEDispatcher;
using fw::LabelTTF;
using fw::TextFieldTTF;

namespace {

// Records what it was asked and answers as told.
struct Gatekeeper : fw::TextFieldDelegate {
    // The delegate permits everything by default; a test switches off one flag to refuse one kind
    // of step.
    bool attach = true, detach = true, insert = true, erase = true;
    // Questions are recorded in order before the answer is given, so refused steps appear here as
    // well.
    std::vector<std::string> asked;
    bool allowAttachWithIME(TextFieldTTF*) override {
        asked.push_back("attach");
        return attach;
    }
    bool allowDetachWithIME(TextFieldTTF*) override {
        asked.push_back("detach");
        return detach;
    }
    bool allowInsertText(TextFieldTTF*, const std::string& text) override {
        asked.push_back("insert:" + text);
        return insert;
    }
    bool allowDeleteBackward(TextFieldTTF*, const std::string& deleted) override {
        asked.push_back("delete:" + deleted);
        return erase;
    }
};

class TextFieldTTFTest : public fwtest::DirectorTest {
protected:
    // The base fixture is set up first because the rest uses the director. The delegate is in
    // place before any test attaches the field, so the first attach question is recorded too.
    void SetUp() override {
        DirectorTest::SetUp();
        ime()->setKeyboardHook([this](bool open) { keyboard.push_back(open); });
        scene = fw::Scene::create();
        field = TextFieldTTF::textFieldWithPlaceHolder("Your name", "STHeitiTC-Medium", 24);
        field->setDelegate(&gate);
        scene->addChild(field);
        director().runWithScene(scene);
        run(1);
    }
    void TearDown() override {
        // The hook captures this fixture, while the dispatcher is a shared instance that outlives
        // it. Clearing the hook keeps later keyboard changes from writing into a destroyed vector.
        ime()->setKeyboardHook({});
        DirectorTest::TearDown();
    }
    static IMEDispatcher* ime() { return IMEDispatcher::getInstance(); }
    std::vector<bool> keyboard;
    Gatekeeper gate;
    fw::Scene* scene = nullptr;
    TextFieldTTF* field = nullptr;
};

}  // namespace

TEST(LabelTTFTest, sizeFollowsTheTextAndFixedDimensions) {
    LabelTTF* shortLabel = LabelTTF::create("Ann", "STHeitiTC-Medium", 24);
    LabelTTF* longLabel = LabelTTF::create("Annabel Lee", "STHeitiTC-Medium", 24);
    EXPECT_EQ(shortLabel->getAnchorPoint(), fw::Vec2(0.5f, 0.5f));
    EXPECT_GT(shortLabel->getContentSize().width, 20);
    EXPECT_GT(longLabel->getContentSize().width, shortLabel->getContentSize().width * 2);
    // Height depends on the number of lines and the font size, not on the letters, which lets the
    // short label's height serve as the line height below.
    EXPECT_EQ(shortLabel->getContentSize().height, longLabel->getContentSize().height);
    EXPECT_NE(shortLabel->getTexture(), nullptr);

    LabelTTF* boxed = LabelTTF::create("Annabel Lee", "STHeitiTC-Medium", 24, fw::Size(200, 80), fw::TextAlignment::Center);
    EXPECT_EQ(boxed->getContentSize(), fw::Size(200, 80));
    float oneLine = shortLabel->getContentSize().height;
    boxed->setDimensions(fw::Size(90, 0));  // narrower than the text: two lines
    // A height of 0 leaves the height free to follow the wrapped lines, whereas the width stays at
    // the requested 90 whatever the lines measure.
    EXPECT_EQ(boxed->getContentSize(), fw::Size(90, 2 * oneLine));

    LabelTTF* chinese = LabelTTF::create("\xE5\xB0\x8F\xE6\x98\x8E", "STHeitiTC-Medium", 24);
    EXPECT_GT(chinese->getContentSize().width, 40);  // two full-width characters from the CJK face

    // Empty text without fixed dimensions leaves neither a size nor a texture; setting text again
    // afterwards has to bring both the label and its height back.
    shortLabel->setString("");
    EXPECT_EQ(shortLabel->getContentSize(), fw::Size());
    EXPECT_EQ(shortLabel->getTexture(), nullptr);
    shortLabel->setString("Bo");
    shortLabel->setFontSize(48);
    // The font size doubles from 24 to 48; the bound of 1.8 leaves room for line heights that do
    // not scale exactly.
    EXPECT_GT(shortLabel->getContentSize().height, oneLine * 1.8f);
}

TEST_F(TextFieldTTFTest, showsThePlaceHolderUntilTextArrives) {
    EXPECT_TRUE(field->isShowingPlaceHolder());
    float placeHolderWidth = field->getContentSize().width;
    EXPECT_GT(placeHolderWidth, 50);
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(field->isAttachedWithIME());
    // Queued text reaches the field during the run that follows, so the string is read only after
    // it.
    fw::InputQueue::getInstance()->pushText("Jo");
    run(1);
    EXPECT_EQ(field->getString(), "Jo");
    EXPECT_FALSE(field->isShowingPlaceHolder());
    // "Jo" is narrower than "Your name", so the smaller width shows that the field was laid out
    // again for the typed text.
    EXPECT_LT(field->getContentSize().width, placeHolderWidth);
    EXPECT_EQ(field->getCharCount(), 2);
    EXPECT_EQ(keyboard, (std::vector<bool>{true}));
}

TEST_F(TextFieldTTFTest, delegateCanRefuseEveryStep) {
    gate.attach = false;
    EXPECT_FALSE(field->attachWithIME());
    EXPECT_FALSE(field->isAttachedWithIME());
    // The delegate's refusal comes before the keyboard is touched: the hook has not been called at
    // all.
    EXPECT_TRUE(keyboard.empty());
    gate.attach = true;
    ASSERT_TRUE(field->attachWithIME());

    gate.insert = false;
    ime()->dispatchInsertText("Zed");
    EXPECT_EQ(field->getString(), "");
    gate.insert = true;
    ime()->dispatchInsertText("M\xC3\xBC");  // "Mü": the ü is two bytes
    EXPECT_EQ(field->getString(), "M\xC3\xBC");

    gate.erase = false;
    ime()->dispatchDeleteBackward();
    EXPECT_EQ(field->getString(), "M\xC3\xBC");
    gate.erase = true;
    ime()->dispatchDeleteBackward();  // the whole ü goes, not half of it
    EXPECT_EQ(field->getString(), "M");

    gate.detach = false;
    EXPECT_FALSE(field->detachWithIME());
    EXPECT_TRUE(field->isAttachedWithIME());
    gate.detach = true;
    EXPECT_TRUE(field->detachWithIME());
    EXPECT_FALSE(field->isAttachedWithIME());
    // Each step was asked twice, once refused and once allowed. Both delete questions carry the
    // complete two-byte ü, since the refused one left the text unchanged.
    EXPECT_EQ(gate.asked, (std::vector<std::string>{"attach", "attach", "insert:Zed", "insert:M\xC3\xBC",
                                                    "delete:\xC3\xBC", "delete:\xC3\xBC", "detach", "detach"}));
    // Four attach and detach questions led to only two keyboard changes, one for each that was
    // allowed.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
}

TEST_F(TextFieldTTFTest, enterClosesTheKeyboardAndInsertsNothing) {
    ASSERT_TRUE(field->attachWithIME());
    // The text before the line break is inserted, and the break itself turns into a detach request
    // that goes through the delegate.
    ime()->dispatchInsertText("Ann\n");
    EXPECT_EQ(field->getString(), "Ann");
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(gate.asked.back(), "detach");
}

TEST_F(TextFieldTTFTest, deletingTheLastCharacterBringsThePlaceHolderBack) {
    ASSERT_TRUE(field->attachWithIME());
    field->setString("A");
    float withText = field->getContentSize().width;
    ime()->dispatchDeleteBackward();
    EXPECT_TRUE(field->isShowingPlaceHolder());
    // The placeholder is wider than the single "A", so the growth shows it is being drawn again
    // and not merely reported.
    EXPECT_GT(field->getContentSize().width, withText);
    ime()->dispatchDeleteBackward();  // nothing left to delete: the delegate is not asked
    // A second question would have been appended after this entry, so finding it still last proves
    // that none was asked.
    EXPECT_EQ(gate.asked.back(), "delete:A");
}

TEST_F(TextFieldTTFTest, leavingTheSceneGivesTheKeyboardUp) {
    ASSERT_TRUE(field->attachWithIME());
    // The delegate would refuse to detach, yet leaving the scene closes the keyboard anyway. The
    // checks go through the dispatcher and not the field, which its parent no longer holds after
    // removal.
    gate.detach = false;
    field->removeFromParent();
    EXPECT_FALSE(ime()->hasAttachedDelegate());
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
}
