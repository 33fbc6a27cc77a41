/*
 * Tracks five missions of a game and draws them as rows of a panel, each with a bar, a goal and
 * three rewards. initialDatas picks the goal and reward tables of the mode and resets progress;
 * initWith does that and then builds the panel. The update methods all go through advance, which
 * changes only the numbers, so the panel stays as it was until show copies progress and stage into
 * the bars and labels. Rows are addressed by tag, and the layout, the drawing and the lookups must
 * agree on those tags.
 */
#include "Task.h"

#include "DefinePictureName.h"
#include "QRNLocalizedString.h"
#include "Score.h"

#include "core/Log.h"
#include "sprites/Sprite.h"
#include "text/LabelBMFont.h"

#include <algorithm>
#include <cstdio>
#include <string>

// clang-format off
const int32_t leaA0[10] = {50, 100, 150, 200, 100, 150, 200, 150, 200, 250};
// Entry i is the goal of stage i + 1. It is not a running total, because advance takes a reached
// goal off the progress; that is why a goal can be lower than the one before, as here with 200 at
// stage 4 and 100 at stage 5.
const int32_t leaA1[10] = {50, 100, 150, 200, 100, 150, 200, 150, 200, 250};
const int32_t leaA2[10] = {25, 50, 75, 100, 50, 75, 100, 75, 100, 125};
const int32_t leaA3[10] = {50, 100, 150, 200, 100, 150, 200, 150, 200, 250};
const int32_t leaA4[10] = {20, 35, 50, 65, 35, 50, 65, 50, 65, 80};

const int32_t le4A0[10] = {20, 35, 50, 65, 35, 50, 65, 50, 65, 80};
const int32_t le4A1[10] = {15, 25, 35, 45, 25, 35, 45, 35, 45, 55};
const int32_t le4A2[10] = {6, 12, 18, 24, 12, 18, 24, 18, 24, 30};
const int32_t le4A3[10] = {12, 24, 36, 48, 24, 36, 48, 36, 48, 60};
const int32_t le4A4[10] = {4, 8, 12, 16, 8, 12, 16, 12, 16, 20};

const int32_t le5A0[10] = {15, 30, 45, 60, 30, 45, 60, 45, 60, 75};
const int32_t le5A1[10] = {10, 20, 30, 40, 20, 30, 40, 30, 40, 50};
const int32_t le5A2[10] = {5, 10, 15, 20, 10, 15, 20, 15, 20, 25};
const int32_t le5A3[10] = {10, 20, 30, 40, 20, 30, 40, 30, 40, 50};
const int32_t le5A4[10] = {3, 6, 9, 12, 6, 9, 12, 9, 12, 15};

const int32_t le6A0[10] = {9, 18, 27, 36, 18, 27, 36, 27, 36, 45};
const int32_t le6A1[10] = {5, 10, 15, 20, 10, 15, 20, 15, 20, 25};
const int32_t le6A2[10] = {3, 6, 9, 12, 6, 9, 12, 9, 12, 15};
const int32_t le6A3[10] = {6, 12, 18, 24, 12, 18, 24, 18, 24, 30};
const int32_t le6A4[10] = {2, 4, 6, 8, 4, 6, 8, 6, 8, 10};

const int32_t lclA0[10] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 99};
const int32_t lclA1[10] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 99};
const int32_t lclA2[10] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 99};
const int32_t lclA3[10] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 99};
const int32_t lclA4[10] = {3, 6, 9, 12, 15, 18, 21, 24, 27, 30};

// Rewards use the same stage index as the goals, so each table needs an entry for every stage up
// to kLastStage. The score reward is shown as a percentage, time and coins as plain amounts.
const int32_t scoreA0[10] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
const int32_t scoreA1[10] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
const int32_t scoreA2[10] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
const int32_t scoreA3[10] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
const int32_t scoreA4[10] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5};

const int32_t timeA0[10] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
const int32_t timeA1[10] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
const int32_t timeA2[10] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
const int32_t timeA3[10] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
const int32_t timeA4[10] = {10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

const int32_t coinA0[10] = {50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
const int32_t coinA1[10] = {50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
const int32_t coinA2[10] = {50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
const int32_t coinA3[10] = {50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
const int32_t coinA4[10] = {50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
// clang-format on

namespace {

// kModeTables fills these fields by position and they share one type, so the compiler will not
// notice two tables in the wrong order. Only pointers are passed on to Task; the tables themselves
// are never copied.
struct ModeTables {
    const int32_t* lea;
    const int32_t* le4;
    const int32_t* le5;
    const int32_t* le6;
    const int32_t* lcl;
    const int32_t* score;
    const int32_t* time;
    const int32_t* coin;
};

const ModeTables kModeTables[5] = {
    {leaA0, le4A0, le5A0, le6A0, lclA0, scoreA0, timeA0, coinA0},
    {leaA1, le4A1, le5A1, le6A1, lclA1, scoreA1, timeA1, coinA1},
    {leaA2, le4A2, le5A2, le6A2, lclA2, scoreA2, timeA2, coinA2},
    {leaA3, le4A3, le5A3, le6A3, lclA3, scoreA3, timeA3, coinA3},
    {leaA4, le4A4, le5A4, le6A4, lclA4, scoreA4, timeA4, coinA4},
};

// Titles and icons are listed in row order, from the creature row down to the combo row, and must
// stay in step with the row tags.
const char* const kTitleKeys[5] = {"INGAME_TASKS_CREATUREGOAL", "INGAME_TASKS_GROUP4GOAL", "INGAME_TASKS_GROUP5GOAL",
                                   "INGAME_TASKS_GROUP6ABOVEGOAL", "INGAME_TASKS_COMBOLENGTHGOAL"};
const char* const kIconFrames[5] = {"task_icon_creatures.png", "task_icon_group4.png", "task_icon_group5.png",
                                    "task_icon_group6.png", "task_icon_combo.png"};
const char* const kGroupsSuffixKey = "INGAME_TASKS_GROUPS_X";

// Width of a bar's end cap, in image points.
constexpr float kCapWidth = 20.0f;

std::string formatInt(const char* format, int32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, format, int(value));
    return text;
}

// The goal label shows a plain number for tiles and combo, "groups" after the number otherwise.
bool rowCountsGroups(int rowTag) { return rowTag != Task::kRowCreatures && rowTag != Task::kRowCombo; }

}  // namespace

Task* Task::create() { return fw::createAutoreleased<Task>(); }

Task::Task() = default;

Task::~Task() = default;

bool Task::init() { return fw::Layer::init(); }

// Stages count from 1 while the tables count from 0, hence the `- 1` wherever a goal is looked up.
// An already built panel is not redrawn here.
void Task::initialDatas(int mode) {
    if (mode < 0 || mode > 4) {
        fw::log("Task: unknown mode type %d, the click missions are used", mode);
        mode = 0;
    }
    eAmount = e4Groups = e5Groups = e6Groups = cLength = 0;
    lea = le4 = le5 = le6 = lcl = 1;
    const ModeTables& t = kModeTables[mode];
    leaA = t.lea;
    le4A = t.le4;
    le5A = t.le5;
    le6A = t.le6;
    lclA = t.lcl;
    scoreA = t.score;
    timeA = t.time;
    coinA = t.coin;
}

bool Task::initWith(int mode) {
    initialDatas(mode);
    setBg(fw::Sprite::createWithSpriteFrameName("task_frame.png"));
    addChild(bg.get());
    // Positions are fractions of the frame's size, over 546 across and 656 up, so the layout
    // scales with the picture: 273 / 546 is the middle.
    const float W = bg->getContentSize().width;
    const float H = bg->getContentSize().height;
    const std::string& smallFont = DefinePictureName::sQRNfont5White;

    Score* score = Score::sharedScore();
    char target[32];
    std::snprintf(target, sizeof target, "%lld", score->getSLTop(score->getLevel()));
    fw::LabelBMFont* targetLabel = fw::LabelBMFont::create(target, DefinePictureName::sQRNfont1);
    targetLabel->setPosition(W * 273 / 546, H * 487 / 656);
    bg->addChild(targetLabel, 0, kLevelTargetTag);

    // The probe only measures the picture and is not added to the panel. A picture 200 wide gives
    // a barWidth of 180, and the cap is then cut from 180 to 200.
    fw::Sprite* probe = fw::Sprite::create(DefinePictureName::sQRNbarYellow);
    barWidth = probe->getContentSize().width - kCapWidth;
    barHeight = probe->getContentSize().height;

    const std::string groupsSuffix = QRNLocalizedString::getStringByKey(kGroupsSuffixKey);
    for (int k = 0; k < 5; ++k) {
        // Each row owns five tags: the bar, the goal at + 1 and the rewards at + 2 to + 4. Row 0
        // takes 1 to 5, row 1 takes 6 to 10, and the last ends at 25. The kRow constants must
        // equal these first tags, and kCountTagOffset and kLevelTargetTag must keep their labels
        // clear of the range.
        const int rowTag = 5 * k + 1;
        fw::LabelBMFont* title = fw::LabelBMFont::create(QRNLocalizedString::getStringByKey(kTitleKeys[k]), smallFont);
        title->setAnchorPoint(fw::Vec2(0, 0));
        title->setPosition(W * 120 / 546, H * 440 / 656 - float(k) * H * 77 / 656);
        bg->addChild(title);

        fw::Sprite* bar = fw::Sprite::create(DefinePictureName::sQRNbarYellow);
        bar->setAnchorPoint(fw::Vec2(0, 0));
        // 153 / 1312 equals 76.5 / 656, so bars step down slightly less per row than titles (77)
        // and icons (78).
        bar->setPosition(W * 98 / 546, H * 429 / 656 - float(k) * H * 153 / 1312);
        bg->addChild(bar, 0, rowTag);
        fw::Sprite* cap =
            fw::Sprite::create(DefinePictureName::sQRNbarYellow, fw::Rect(barWidth, 0, kCapWidth, barHeight));
        cap->setPosition(barWidth + kCapWidth / 2, barHeight / 2);
        // Tag 1 is looked up among the bar's own children, so it does not clash with the first
        // row's bar, which has tag 1 in the frame.
        bar->addChild(cap, 0, 1);
        // The count sits at the track's right end on the title's line, so the row says how far it
        // has gone without reading the bar.
        fw::LabelBMFont* count = fw::LabelBMFont::create("0/0", smallFont);
        count->setAnchorPoint(fw::Vec2(1, 0));
        count->setPosition(bar->getPositionX() + barWidth + kCapWidth, title->getPositionY());
        bg->addChild(count, 0, rowTag + kCountTagOffset);

        std::string goalText = rowCountsGroups(rowTag) ? "0" + groupsSuffix : "0";
        fw::LabelBMFont* goal = fw::LabelBMFont::create(goalText, smallFont);
        goal->setAnchorPoint(fw::Vec2(0, 0));
        goal->setPosition(title->getPositionX() + title->getContentSize().width, title->getPositionY());
        bg->addChild(goal, 0, rowTag + 1);

        const float rewardY = bar->getPositionY() - H * 18 / 656;
        // Placeholders in the order score, coins, time; show replaces them with the table values.
        const char* texts[3] = {"+5%", "+10", "+10"};
        const float xs[3] = {W * 212 / 546, W * 310 / 546, W * 390 / 546};
        for (int r = 0; r < 3; ++r) {
            fw::LabelBMFont* reward = fw::LabelBMFont::create(texts[r], smallFont);
            reward->setAnchorPoint(fw::Vec2(1, 0.5f));
            reward->setPosition(xs[r], rewardY);
            bg->addChild(reward, 0, rowTag + 2 + r);
        }

        fw::Sprite* icon = fw::Sprite::createWithSpriteFrameName(kIconFrames[k]);
        icon->setPosition(W * 92 / 546, float(423 - 78 * k) * H / 656);
        bg->addChild(icon);
    }
    return true;
}

void Task::show() {
    Score* score = Score::sharedScore();
    // The level target is read again on each call, since the level may have changed after the
    // panel was built. A missing frame or label gives null and is skipped.
    if (auto* target = dynamic_cast<fw::LabelBMFont*>(bg ? bg->getChildByTag(kLevelTargetTag) : nullptr)) {
        char text[32];
        std::snprintf(text, sizeof text, "%lld", score->getSLTop(score->getLevel()));
        target->setString(text);
    }
    showDataTasks(kRowCreatures, lea - 1, leaA, eAmount);
    showDataTasks(kRowGroups4, le4 - 1, le4A, e4Groups);
    showDataTasks(kRowGroups5, le5 - 1, le5A, e5Groups);
    showDataTasks(kRowGroups6, le6 - 1, le6A, e6Groups);
    showDataTasks(kRowCombo, lcl - 1, lclA, cLength);
    setVisible(true);
}

void Task::showDataTasks(int tag, int index, const int32_t* goals, int32_t progress) {
    if (!bg || !goals || index < 0 || index >= kLastStage) {
        fw::log("Task: row %d cannot be shown (stage index %d)", tag, index);
        return;
    }
    auto* bar = dynamic_cast<fw::Sprite*>(bg->getChildByTag(tag));
    if (!bar) {
        fw::log("Task: no bar with tag %d", tag);
        return;
    }
    // In floating point: a whole-number division would leave the bar empty until the goal is met.
    const int32_t goal = goals[index];
    // Progress can exceed the goal, as advance passes one stage per call, so the fraction is
    // capped at 1. A goal of zero counts as met, which also avoids dividing by zero.
    double fraction = goal > 0 ? std::min(double(progress) / double(goal), 1.0) : 1.0;
    if (fraction < 0) fraction = 0;
    const float w = barWidth * float(fraction);
    fw::Node* cap = bar->getChildByTag(1);
    // With a barWidth of 180, progress 25 of 50 crops the bar to 90 and centres the cap at 100,
    // covering 90 to 110. Progress 5 of 50 gives 18, not more than the cap's width, so the bar is
    // emptied and the cap hidden; the count still shows 5/50.
    if (w > kCapWidth) {
        bar->setTextureRect(fw::Rect(0, 0, w, barHeight));
        if (cap) {
            cap->setVisible(true);
            cap->setPosition(w + kCapWidth / 2, barHeight / 2);
        }
    } else {
        bar->setTextureRect(fw::Rect(0, 0, 0, barHeight));
        if (cap) cap->setVisible(false);
    }
    if (auto* count = dynamic_cast<fw::LabelBMFont*>(bg->getChildByTag(tag + kCountTagOffset))) {
        count->setString(formatInt("%d", std::max(progress, int32_t(0))) + formatInt("/%d", goal));
    }
    if (auto* goalLabel = dynamic_cast<fw::LabelBMFont*>(bg->getChildByTag(tag + 1))) {
        std::string text = formatInt("%d", goal);
        if (rowCountsGroups(tag)) text += QRNLocalizedString::getStringByKey(kGroupsSuffixKey);
        goalLabel->setString(text);
    }
    // This order must match the formats and the label tags from initWith. A null table leaves its
    // label unchanged.
    const int32_t* rewards[3] = {scoreA, coinA, timeA};
    const char* formats[3] = {"+%d%%", "+%d", "+%d"};
    for (int r = 0; r < 3; ++r) {
        auto* label = dynamic_cast<fw::LabelBMFont*>(bg->getChildByTag(tag + 2 + r));
        if (label && rewards[r]) label->setString(formatInt(formats[r], rewards[r][index]));
    }
}

// `v` is the new progress, not an increment. Returns the row's tag when the goal is reached and 0
// otherwise. With leaA0 at stage 1, v = 200 leaves 150 and moves to stage 2, whose goal of 100 is
// already exceeded but is only checked on the next call.
int Task::advance(int32_t v, const int32_t* goals, int32_t& progress, int32_t& stage, int rowTag) {
    progress = v;
    if (!goals || v < goals[stage - 1]) return 0;
    progress = v - goals[stage - 1];
    // The last stage repeats: its goal is taken off again and the tag returned each time it is
    // reached. Before that, the stage has already moved on when the caller sees the tag.
    stage = std::min(stage + 1, int32_t(kLastStage));
    return rowTag;
}

int Task::updateEAmount(int32_t v) { return advance(v, leaA, eAmount, lea, kRowCreatures); }
int Task::updateE4Groups(int32_t v) { return advance(v, le4A, e4Groups, le4, kRowGroups4); }
int Task::updateE5Groups(int32_t v) { return advance(v, le5A, e5Groups, le5, kRowGroups5); }
int Task::updateE6Groups(int32_t v) { return advance(v, le6A, e6Groups, le6, kRowGroups6); }
int Task::updateCLength(int32_t v) { return advance(v, lclA, cLength, lcl, kRowCombo); }

const int32_t* Task::goalsForRow(int rowTag) const {
    switch (rowTag) {
    case kRowCreatures: return leaA;
    case kRowGroups4: return le4A;
    case kRowGroups5: return le5A;
    case kRowGroups6: return le6A;
    case kRowCombo: return lclA;
    default: return nullptr;
    }
}

// An unknown tag gives 0, which is no valid stage, so check it before using stage - 1 as an index
// into goalsForRow's table.
int32_t Task::stageForRow(int rowTag) const {
    switch (rowTag) {
    case kRowCreatures: return lea;
    case kRowGroups4: return le4;
    case kRowGroups5: return le5;
    case kRowGroups6: return le6;
    case kRowCombo: return lcl;
    default: return 0;
    }
}

fw::Sprite* Task::getBg() const { return bg.get(); }
// Only swaps the held reference; adding the sprite to the layer, or removing the old one, is up to
// the caller.
void Task::setBg(fw::Sprite* sprite) { bg = sprite; }
int32_t Task::getEAmount() const { return eAmount; }
// The progress setters bypass advance: a value at or past the goal does not change the stage.
void Task::setEAmount(int32_t v) { eAmount = v; }
int32_t Task::getE4Groups() const { return e4Groups; }
void Task::setE4Groups(int32_t v) { e4Groups = v; }
int32_t Task::getE5Groups() const { return e5Groups; }
void Task::setE5Groups(int32_t v) { e5Groups = v; }
int32_t Task::getE6Groups() const { return e6Groups; }
void Task::setE6Groups(int32_t v) { e6Groups = v; }
int32_t Task::getCLength() const { return cLength; }
void Task::setCLength(int32_t v) { cLength = v; }
int32_t Task::getLea() const { return lea; }
int32_t Task::getLe4() const { return le4; }
int32_t Task::getLe5() const { return le5; }
int32_t Task::getLe6() const { return le6; }
int32_t Task::getLcl() const { return lcl; }
const int32_t* Task::getTimeA() const { return timeA; }
// Only the pointer is kept, so a table set here must outlive its use by this object.
void Task::setTimeA(const int32_t* table) { timeA = table; }
const int32_t* Task::getCoinA() const { return coinA; }
void Task::setCoinA(const int32_t* table) { coinA = table; }
const int32_t* Task::getScoreA() const { return scoreA; }
void Task::setScoreA(const int32_t* table) { scoreA = table; }
