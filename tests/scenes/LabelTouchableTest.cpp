// The link label of the privacy panel: its markup, which letters each variant shows, the underline,
// and the press that shrinks the link and opens it on release.
#include <cmath>
#include <string>

#include "LabelTouchable.h"
#include "MenuLabelTouched.h"
#include "SceneTestSupport.h"
#include "core/Layer.h"
#include "sprites/Sprite.h"

namespace {

constexpr const char* kFont = "policy/to_white_64.fnt";

class LabelTouchableTest : public scenetest::SceneTest {
protected:
    // A running scene holding `label` (and its link menu) on a plain layer, laid out and entered.
    void show(LabelTouchable* label, float width = 0.0f) {
        fw::Scene* scene = fw::Scene::create();
        fw::Layer* layer = fw::Layer::create();
        scene->addChild(layer);
        if (width > 0.0f) label->setWidth(width);
        label->setPosition(fw::Vec2(320, 480));
        layer->addChild(label);
        if (label->isTouchable()) label->initTouchedLabelMenu();
        run(scene);
        step(0.05f);  // the underline is computed 0.01 s after entry
    }
    static fw::Vec2 worldOfLetter(LabelTouchable* label, int index) {
        return label->convertToWorldSpace(label->getLetter(index)->getPosition());
    }
};

}  // namespace

TEST_F(LabelTouchableTest, markupGivesTheShownTextAndAtMostOneSpanOfTwoOrMoreLetters) {
    struct Case {
        const char* text;
        const char* shown;
        int first, last;  // -1: no span
    };
    const Case cases[] = {
        {"Read our <privacy policy> now.", "Read our privacy policy now.", 9, 22},
        {"<ab>", "ab", 0, 1},
        {"a <bc> d <ef> g", "a bc d ef g", 2, 3},  // only the first span is a link
        {"one <x> letter", "one x letter", -1, -1},
        {"closed> before <open", "closed> before <open", -1, -1},
        {"no <end", "no <end", -1, -1},
        {"plain", "plain", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LabelTouchable::parseTouchText(c.text), c.shown);
        LabelTouchable* label = LabelTouchable::createWithBMFont(kFont, c.text, true);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.shown);
        if (c.first < 0) {
            EXPECT_TRUE(label->getSpans().empty());
        } else {
            ASSERT_EQ(label->getSpans().size(), 1u);
            EXPECT_EQ(label->getSpans()[0].first, c.first);
            EXPECT_EQ(label->getSpans()[0].last, c.last);
        }
    }
    EXPECT_EQ(LabelTouchable::findCharsInVectorPos(u"abcabc", u"ca"), 2);
    EXPECT_EQ(LabelTouchable::findCharsInVectorPos(u"abc", u"x"), -1);
    EXPECT_EQ(LabelTouchable::findCharsInVectorPos(u"abc", u""), -1);
}

TEST_F(LabelTouchableTest, eachVariantShowsItsOwnLettersAndTheLinkIsUnderlined) {
    const char* text = "Read our <privacy policy> now.";
    LabelTouchable* plain = LabelTouchable::createWithBMFont(kFont, text, false);
    show(plain);
    // Checked now: showing the next label replaces this scene, and the label goes with it.
    EXPECT_TRUE(plain->getUnderlines().empty());
    LabelTouchable* link = LabelTouchable::createWithBMFont(kFont, text, true);
    show(link);
    for (int i = 0; i < link->getStringLength(); ++i) {
        if (!link->getLetter(i)) continue;  // the spaces may have no sprite
        bool inSpan = i >= 9 && i <= 22;
        EXPECT_EQ(link->getLetter(i)->isVisible(), inSpan) << i;
    }
    ASSERT_EQ(link->getUnderlines().size(), 1u);
    const DrawLinePosition& line = link->getUnderlines()[0];
    fw::Sprite* p = link->getLetter(9);
    fw::Sprite* y = link->getLetter(22);
    EXPECT_NEAR(line.start.x, p->getPositionX() - p->getAnchorPoint().x * p->getContentSize().width, 0.01);
    EXPECT_NEAR(line.end.x, y->getPositionX() + (1 - y->getAnchorPoint().x) * y->getContentSize().width,
                0.01);
    EXPECT_FLOAT_EQ(line.start.y, line.end.y);
}

TEST_F(LabelTouchableTest, aLinkOnTwoLinesGetsTwoSegmentsEvenAcrossALineBreak) {
    struct Case {
        const char* name;
        const char* text;
        float width;
        int secondLineFirst;  // index of the first link letter on the second line
    };
    const Case cases[] = {
        {"wrapped by the width", "Tap <privacy policy> now", 420.0f, 12},
        // The line break has no letter sprite: the underline goes on past it.
        {"broken by a newline", "Tap <privacy\npolicy> now", 0.0f, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelTouchable* link = LabelTouchable::createWithBMFont(kFont, c.text, true);
        show(link, c.width);
        ASSERT_NE(link->getLetter(c.secondLineFirst), nullptr);
        ASSERT_LT(link->getLetter(c.secondLineFirst)->getPositionY(), link->getLetter(4)->getPositionY() - 5)
            << "the link does not wrap";
        ASSERT_EQ(link->getUnderlines().size(), 2u);
        fw::Sprite* first = link->getLetter(c.secondLineFirst);
        EXPECT_NEAR(link->getUnderlines()[1].start.x,
                    first->getPositionX() - first->getAnchorPoint().x * first->getContentSize().width, 0.01);
        EXPECT_LT(link->getUnderlines()[1].start.y, link->getUnderlines()[0].start.y);
        // Pressing scales every letter there is and passes over the break.
        link->scaleTouchLabel(0.8f);
        EXPECT_FLOAT_EQ(link->getLetter(17)->getScale(), 0.8f);
        EXPECT_FLOAT_EQ(link->getLetter(4)->getScale(), 0.8f);
        fw::Director::getInstance().end();
        fw::AutoreleasePool::getInstance().clear();
    }
}

TEST_F(LabelTouchableTest, pressingShrinksTheLinkSlidingOffRestoresItAndReleaseOnItActivates) {
    int activations = 0;
    fw::Ref* sender = nullptr;
    LabelTouchable* link =
        LabelTouchable::createWithBMFont(kFont, "Read our <privacy policy> now.", true, [&](fw::Ref* s) {
            ++activations;
            sender = s;
        });
    show(link);
    ASSERT_NE(link->getTouchedMenu(), nullptr);
    fw::Vec2 on = worldOfLetter(link, 12);
    fw::Vec2 off = on + fw::Vec2(0, 300);
    touch(fw::TouchPhase::Began, on);
    EXPECT_FLOAT_EQ(link->getLetter(9)->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(link->getLetter(22)->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(link->getLetter(3)->getScale(), 1.0f);
    touch(fw::TouchPhase::Moved, off);
    EXPECT_FLOAT_EQ(link->getLetter(9)->getScale(), 1.0f);
    touch(fw::TouchPhase::Moved, on);
    EXPECT_FLOAT_EQ(link->getLetter(9)->getScale(), 0.8f);
    touch(fw::TouchPhase::Ended, on);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(sender, link);

    // A press off the link is not claimed and changes nothing.
    touch(fw::TouchPhase::Began, worldOfLetter(link, 1), 2);
    touch(fw::TouchPhase::Ended, worldOfLetter(link, 1), 2);
    EXPECT_EQ(activations, 1);
}
