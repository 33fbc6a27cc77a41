// The gameplay scene: hot mode and combos.
#include "InGame.h"

#include "InGameSupport.h"

using namespace ingame;

// ---- hot mode and combos ----

void InGame::setHotTime(float value) {
    // Clamping lands on exactly 0 or 100, which is what makes the equality tests below dependable.
    hotTime = std::min(std::max(value, 0.0f), 100.0f);
    // A full gauge is 120 units of a top bar taken as 627 wide, so at that width a value of 50
    // draws 60.
    const float width = barUp->getContentSize().width / 627.0f * (hotTime / 100.0f) * 120.0f;
    hotBar->setTextureRect(fw::Rect(0, 0, width, hotBar->getContentSize().height));
    // Hot mode starts at 100 and ends at 0. In between nothing switches, and the getIsHot tests
    // keep a gauge resting at either end from setting off the change again.
    if (hotTime == 100.0f && !score->getIsHot()) {
        score->setIsHot(true);
        hotTime = 100.0f;
        score->setThot(score->getThot() + 1);
        hotAction();
    } else if (hotTime == 0.0f && score->getIsHot()) {
        score->setIsHot(false);
        if (hotFlame) {
            hotFlame->removeFromParent(true);
            // Cleared so that the next hotAction does not try to remove the same flame again.
            hotFlame = nullptr;
        }
        hotLayer->removeAllChildren(true);
    }
}

// Drains the gauge a little per call. Hot mode loses 1, so a full gauge lasts 100 calls; otherwise
// a step of 0.2 would take about 500 and 0.1 about 1000. Going through setHotTime is what ends hot
// mode at 0.
void InGame::updateTimehot(float) {
    float step = 0.0f;
    if (score->getIsHot()) {
        step = 1.0f;
    } else {
        switch (swap->getIsSwap()) {
            case Swap::MODE_CLICK:
            case Swap::MODE_LINE: step = 0.2f; break;
            case Swap::MODE_RIPPLES:
            case Swap::MODE_CLASSIC: step = 0.1f; break;
            default: return;  // jumple keeps an idle gauge
        }
    }
    setHotTime(hotTime - step);
}

// Old flame and lights are removed before new ones are built, so a repeated start does not stack
// them.
void InGame::hotAction() {
    const fw::Size upSize = barUp->getContentSize();
    if (hotFlame) hotFlame->removeFromParent(true);
    hotFlame = fw::Sprite::create();
    hotFlame->setPosition(upSize.width * 306.0f / 627.0f, upSize.height * 29.0f / 74.0f);
    barUp->addChild(hotFlame);
    hotFlame->runAction(loopFrames("hotmode_flash%d.png", 1, 4, 0.1f));

    hotLayer->removeAllChildren(true);
    const float W = bm->getContentSize().width;
    // Measures are fractions of the board frame's width. At 634 wide, h is 76.5 and the first
    // strip sits at (10.75, 91.25), with its spark one h lower at (10.75, 14.75).
    const float x0 = W * 49.0f / 634.0f, y0 = W * 53.0f / 634.0f, h = W * 153.0f / 1268.0f;
    for (int i = 0; i < 16; ++i) {
        fw::Vec2 strip, spark;
        bool side = true;
        // Four strips per side, numbered clockwise: up the left, along the top, down the right and
        // back along the bottom. The countdowns 11 - i and 15 - i keep that direction, and each
        // spark lies one h behind its strip.
        if (i < 4) {
            strip = fw::Vec2(x0 - h / 2, y0 + h / 2 + 2 * h * float(i));
            spark = fw::Vec2(strip.x, strip.y - h);
        } else if (i < 8) {
            strip = fw::Vec2(x0 + h / 2 + 2 * h * float(i - 4), y0 + h / 2 + 7 * h);
            spark = fw::Vec2(strip.x - h, strip.y);
            side = false;
        } else if (i < 12) {
            strip = fw::Vec2(x0 + h / 2 + 7 * h, y0 + h / 2 + 2 * h * float(11 - i));
            spark = fw::Vec2(strip.x, strip.y + h);
        } else {
            strip = fw::Vec2(x0 + h / 2 + 2 * h * float(15 - i), y0 - h / 2);
            spark = fw::Vec2(strip.x + h, strip.y);
            side = false;
        }
        // Neighbouring strips run one frame apart, so the light travels round the board.
        fw::Animation* run = fw::Animation::create();
        // Strip 0 starts at frame 1 and strip 1 at frame 2, while strip 7 starts at 8 and wraps to
        // 1.
        for (int j = 0; j < 8; ++j) {
            char name[48];
            std::snprintf(name, sizeof name, "hotmode_light%d%s.png", (i + j) % 8 + 1, side ? "_v" : "");
            run->addSpriteFrameWithName(name);
        }
        run->setDelayPerUnit(0.1f);
        fw::Sprite* light = fw::Sprite::create();
        light->setPosition(strip);
        hotLayer->addChild(light);
        light->runAction(fw::RepeatForever::create(fw::Animate::create(run)));
        for (const fw::Vec2& at : {strip, spark}) {
            fw::Sprite* sparkle = fw::Sprite::create();
            sparkle->setPosition(at);
            hotLayer->addChild(sparkle);
            sparkle->runAction(loopFrames("light_point%d.png", 1, 4, 0.1f));
        }
    }
}

// Builds the badge from right to left: the last "o" has tag 6, the "c" tag 2, and the count to its
// left tag 1. The other combo methods find the parts by these tags.
void InGame::loadComboResources() {
    static const char* const letters[5] = {"combo-c.png", "combo-o.png", "combo-m.png", "combo-b.png", "combo-o.png"};
    fw::Node* previous = nullptr;
    for (int tag = 6; tag >= 2; --tag) {
        fw::Sprite* letter = fw::Sprite::createWithSpriteFrameName(letters[tag - 2]);
        const float w = letter->getContentSize().width;
        if (!previous) {
            letter->setPosition(-w, 0.0f);
        } else {
            letter->setPosition(previous->getPositionX() - previous->getContentSize().width / 2.0f - w / 2.0f, 0.0f);
        }
        comboNode->addChild(letter, 0, tag);
        previous = letter;
    }
    fw::LabelBMFont* count = fw::LabelBMFont::create("0", DefinePictureName::sQRNfont1);
    const fw::Size size = count->getContentSize();
    count->setPosition(previous->getPositionX() - previous->getContentSize().width / 2.0f - size.width / 2.0f - 1.0f,
                       -size.height / 6.0f);
    comboNode->addChild(count, 0, 1);
}

// Restarts the combo window: 7 s in jumple and 3 s elsewhere. Bubbles burst at a sixth of the
// window, 7/6 s or 0.5 s, so they show the time running out.
void InGame::comboAction(int count) {
    cancelTimer(this, &InGame::comboFailAction);
    cancelTimer(this, &InGame::comboBubble);
    if (swap->getIsSwap() == Swap::MODE_JUMPLE) {
        scheduleOnce(&InGame::comboFailAction, 7.0f);
        schedule(&InGame::comboBubble, 7.0f / 6.0f, 5);
    } else {
        scheduleOnce(&InGame::comboFailAction, 3.0f);
        schedule(&InGame::comboBubble, 0.5f, 5);
    }
    // A first removal opens the window but shows no badge yet.
    if (count < 2) return;
    comboAddBubble();
    // Needed at 2 alone: higher counts find the badge already grown, and comboFailAction shrinks
    // it again.
    if (count == 2) comboNode->runAction(fw::ScaleTo::create(0.1f, 1.0f));
    if (task) taskTip(task->updateCLength(count));
    if (auto* label = dynamic_cast<fw::LabelBMFont*>(comboNode->getChildByTag(1))) {
        // The width is read before the text changes. If it grows from 10 to 20, the centre moves 5
        // to the left and the right edge stays put.
        const float oldWidth = label->getContentSize().width;
        label->setString(format("%d", count));
        const float newWidth = label->getContentSize().width;
        // The right edge stays against the "c".
        if (newWidth != oldWidth) label->setPositionX(label->getPositionX() + (oldWidth - newWidth) / 2.0f);
    }
}

void InGame::comboForMove() {
    // Read after the exchange rule, which has queued this move's groups: an accepted move always
    // adds one and opens the combo window. The window, not this test, is what ends a combo.
    if (!swap->getDieTiles().empty()) {
        // After a lapse the count is 0, so the next move gives 1 and just opens the window; a
        // second one inside it gives 2 and shows the badge.
        score->setComboCount(score->getComboCount() + 1);
        comboAction(score->getComboCount());
    } else {
        score->setComboCount(1);
    }
}

// Runs when the window closes without another removal, since comboAction cancels it and sets it
// anew.
void InGame::comboFailAction(float) {
    score->setComboCount(0);
    comboNode->runAction(fw::ScaleTo::create(0.1f, 0.0f));
}

void InGame::comboAddBubble() {
    for (int tag = 2; tag <= 6; ++tag) {
        fw::Node* letter = comboNode->getChildByTag(tag);
        // Tag 1 inside a letter is its bubble, apart from the count's tag 1 in comboNode. Letters
        // that still have theirs are skipped, so just the burst ones are refilled.
        if (!letter || letter->getChildByTag(1)) continue;
        fw::Sprite* bubble = fw::Sprite::createWithSpriteFrameName("bubble-1.png");
        bubble->setPosition(centreOf(letter));
        letter->addChild(bubble, 0, 1);
    }
}

// Bursts one bubble per call, from the last "o" towards the "c". The burst picture has no tag of
// its own, so it is not taken for a bubble and the letter can be refilled while it plays.
void InGame::comboBubble(float) {
    for (int tag = 6; tag >= 2; --tag) {
        fw::Node* letter = comboNode->getChildByTag(tag);
        if (!letter || !letter->getChildByTag(1)) continue;
        letter->removeChildByTag(1, true);
        fw::Sprite* burst = fw::Sprite::create();
        burst->setPosition(centreOf(letter));
        letter->addChild(burst);
        burst->runAction(fw::Sequence::create(fw::Animate::create(numberedAnimation("bubble-%d.png", 2, 3, 0.05f)),
                                              fw::RemoveSelf::create()));
        return;
    }
}
