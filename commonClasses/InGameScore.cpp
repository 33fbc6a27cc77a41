// The gameplay scene: the counting score, achievements and missions.
#include "InGame.h"

#include "InGameSupport.h"

using namespace ingame;

// ---- score display and achievements ----

void InGame::addScoreAnim(int cell) {
    // The score must not depend on the animation, so a cell outside the board still reaches
    // addScore and loses only the floating label, whose position would need a picture from the
    // table.
    if (cell < 0 || cell >= kCellCount) {
        fw::log("InGame::addScoreAnim: cell %d not on the board; points counted without the float", cell);
        addScore();
        return;
    }
    // deleteDie sets the eliminated amount before calling here and clears the kill-all flag only
    // afterwards, so this test still sees a kill-all. Keep that order, or a kill-all would feed
    // the hot time. Nothing is added while the hot state is already on.
    if (!score->getIsHot() && !score->getIskillall()) setHotTime(hotTime + float(score->getEliminateAmount()));

    fw::LabelBMFont* points = score->getShowN();
    const fw::Size bmSize = bm->getContentSize();
    // The label in the last column takes its x from the left neighbour, which keeps it further
    // from the board's edge: cell 15 (15 % 8 == 7) uses the x of cell 14. The height still comes
    // from the cell itself.
    const fw::Sprite* over = cell % 8 == 7 ? pictures.at(cell - 1) : pictures.at(cell);
    // Pictures are placed in the board's own coordinates but the label goes on contentLayer, so
    // the position is rebuilt from boardClip, taken as the board's centre, minus half the board's
    // size.
    points->setPosition(boardClip->getPositionX() - bmSize.width / 2.0f + over->getPositionX(),
                        boardClip->getPositionY() - bmSize.height / 2.0f + pictures.at(cell)->getPositionY());
    points->setScale(0.0f);
    contentLayer->addChild(points);
    const float rise = pictures.at(0)->getContentSize().height;
    // Builds a new action on each call, because one action instance cannot run on several sprites.
    // The points and both badges share this exit.
    auto leave = [rise] {
        return fw::Spawn::create(fw::MoveBy::create(0.7f, fw::Vec2(0.0f, rise)), fw::FadeOut::create(0.7f));
    };
    // The exit starts at 0.4 + 0.3 = 0.7 s. The badges below split their delays differently but
    // reach the same 0.7 s, so everything rises and fades together. Change one delay and its
    // partners need the same change.
    points->runAction(fw::Sequence::create(fw::ScaleTo::create(0.4f, 1.0f), fw::DelayTime::create(0.3f), leave(),
                                           fw::RemoveSelf::create()));
    const fw::Vec2 p = points->getPosition();
    const float halfP = points->getContentSize().width / 2.0f;

    bool comboShown = false;
    if (score->getComboCount() > 1) {
        if (fw::Sprite* badge = score->getShowEOH(false)) {
            badge->setCascadeOpacityEnabled(true);
            badge->setPosition(p.x + halfP + badge->getContentSize().width / 2.0f, p.y + 3.0f);
            badge->setScale(0.0f);
            contentLayer->addChild(badge);
            badge->runAction(fw::Sequence::create(fw::DelayTime::create(0.1f), fw::ScaleTo::create(0.4f, 1.0f),
                                                  fw::DelayTime::create(0.2f), leave(), fw::RemoveSelf::create()));
            comboShown = true;
        }
    }
    if (score->getIsHot()) {
        if (fw::Sprite* badge = score->getShowEOH(true)) {
            // With the combo badge present, b is 1 and the hot badge waits 0.2 s, grows for 0.4 s
            // and holds for 0.1 s; without it, the wait is 0.1 s and the hold 0.2 s. Both add up
            // to 0.7 s.
            const float b = comboShown ? 1.0f : 0.0f;
            const float w = badge->getContentSize().width;
            badge->setCascadeOpacityEnabled(true);
            // Beside a combo badge the centre moves out from half a width to one and a half,
            // leaving one slot of this badge's own width for the other.
            badge->setPosition(p.x + halfP + (comboShown ? w * 3.0f / 2.0f : w / 2.0f), p.y + 3.0f);
            badge->setScale(0.0f);
            contentLayer->addChild(badge);
            badge->runAction(fw::Sequence::create(fw::DelayTime::create((b + 1.0f) * 0.1f),
                                                  fw::ScaleTo::create(0.4f, 1.0f),
                                                  fw::DelayTime::create((2.0f - b) * 0.1f), leave(),
                                                  fw::RemoveSelf::create()));
        }
    }
    addScore();
}

// Adds the pending points to the real score at once and leaves the visible number to catch up
// through updateScore. When taskTip calls this, it has already added its reward and set
// taskTipShown, so the removal's points, counted earlier by addScoreAnim, are not added a second
// time. The flag covers one call and is then cleared.
void InGame::addScore() {
    if (!taskTipShown) score->setScores(score->getScores() + score->getSAdd());
    taskTipShown = false;
    // At least one point a tick: a difference below 25 would otherwise never be counted.
    scoreStep = std::max((score->getScores() - shownScore) / 25, 1LL);
    schedule(&InGame::updateScore, 0.04f);
    checkAchievements();
}

// Runs on each tick until the displayed score equals the real one, then unschedules itself.
void InGame::updateScore(float) {
    const long long real = score->getScores();
    if (shownScore == real) {
        cancelTimer(this, &InGame::updateScore);
        return;
    }
    // The last step is cut to land exactly on the real score: at 990 of 1000 with a step of 40,
    // the display goes to 1000, not 1030. A real score below the displayed one is also taken over
    // directly.
    shownScore = real - shownScore < scoreStep ? real : shownScore + scoreStep;
    scoreLabel->setString(decimal(shownScore));
    if (!passLevelTarget()) setLevelBar();
}

// Compares the displayed score, so the level changes when the player sees the target passed, not
// when the points are earned. Reaching the target exactly is not enough, and one call raises the
// level by one at most. Returns true on a level change, in which case updateScore leaves out
// setLevelBar for that tick.
bool InGame::passLevelTarget() {
    if (shownScore <= score->getSLTop(score->getLevel())) return false;
    score->setLevel(score->getLevel() + 1);
    // The base is the real score, which can already be ahead of the displayed score that crossed
    // the target.
    levelBaseScore = score->getScores();
    levelUp();
    char text[128];
    std::snprintf(text, sizeof text, "%s %d", QRNLocalizedString::getStringByKey("INGAME_LEVEL").c_str(),
                  score->getLevel());
    setLevelText(levelLabel, text, barUp->getContentSize().width);
    return true;
}

// Goes through all achievements of the current mode on every addScore; repeats do no harm because
// checkUnlockAchievement turns down known identifiers. The value tested is the displayed score,
// which trails the real one while updateScore is counting.
void InGame::checkAchievements() {
    const int mode = score->getModeType();
    for (int k = 1; k <= kAchievementsPerMode; ++k) {
        AchievementType type = achievementTypeFor(mode, k);
        checkAchievementWithScore(shownScore, achievementThreshold(mode, k), achievementIdentifier(type).c_str(), type);
    }
}

void InGame::checkAchievementWithScore(long long value, long long threshold, const char* identifier,
                                       AchievementType type) {
    if (value < threshold) return;
    if (checkUnlockAchievement(identifier)) saveUnlockAchievementType(type);
}

// Returns true only when the identifier is reported by this very call, which is what lets the
// caller queue a banner once. The local list stops a second report without relying on Game Center
// already knowing the first; the Game Center lookup stops achievements it already holds.
bool InGame::checkUnlockAchievement(const char* identifier) {
    if (!identifier || !*identifier) return false;
    std::vector<std::string>& reported = reportedAchievements();
    if (std::find(reported.begin(), reported.end(), identifier) != reported.end()) return false;
    if (GameCenterHelper::getAchievementForIdentifier(identifier)) return false;
    GameCenterHelper::reportAchievement(identifier, 100.0);
    reported.emplace_back(identifier);
    return true;
}

// Empties only the local list. An identifier that Game Center returns is still refused by
// checkUnlockAchievement.
void InGame::forgetReportedAchievements() { reportedAchievements().clear(); }

// Queues a banner for checkShowAchievement, which takes them in order of arrival. A type already
// waiting is not queued twice.
void InGame::saveUnlockAchievementType(AchievementType type) {
    if (std::find(pendingAchievements.begin(), pendingAchievements.end(), type) == pendingAchievements.end()) {
        pendingAchievements.push_back(type);
    }
}

// Shows one banner at a time: achievementSlideIn sets achievementShowing and achievementSlideEnd
// clears it, and until then the queue just waits.
void InGame::checkShowAchievement(float) {
    if (achievementShowing || pendingAchievements.empty()) return;
    if (achievementPanel) achievementPanel->removeFromParent(true);
    if (achievementLabel) achievementLabel->removeFromParent(true);
    achievementPanel = achievementLabel = nullptr;

    const AchievementType type = pendingAchievements.front();
    // Taken off the queue before the banner is built, so a banner that cannot be shown is dropped
    // and does not block those behind it.
    pendingAchievements.erase(pendingAchievements.begin());
    fw::Sprite* panel = fw::Sprite::create(achievementPanelImage(score->getModeType()));
    if (fw::Sprite* head = getAchievementHeadByType(type)) {
        head->setPosition(centreOf(panel));
        panel->addChild(head);
    }
    fw::Sprite* label = getAchievementLabelByType(type);
    // Both halves or neither: a banner without its name is skipped, and nothing of it is kept.
    if (!panel || !label) return;
    contentLayer->addChild(panel, 1);
    contentLayer->addChild(label, 1);
    achievementPanel = panel;
    achievementLabel = label;
    achievementSlideIn();
}

fw::Sprite* InGame::getAchievementHeadByType(AchievementType type) {
    if (!isAchievementType(type)) return nullptr;
    // The path is remembered so that achievementSlideEnd can drop this texture from the cache.
    achievementTexture = achievementHeadImage(type);
    return fw::Sprite::create(achievementTexture);
}

fw::Sprite* InGame::getAchievementLabelByType(AchievementType type) {
    if (!isAchievementType(type)) return nullptr;
    const std::string name = QRNLocalizedString::getStringByKey(achievementNameKey(type).c_str());
    // Without a localized name there is no label, and checkShowAchievement then skips the whole
    // banner.
    if (name.empty()) return nullptr;
    fw::Sprite* panel = fw::Sprite::create("achievements/namepanel.png");
    const fw::Size size = panel->getContentSize();
    // The font is the canvas's own, so on the half-scaled SD panel it is drawn twice as large to read
    // the same as in HD.
    const float textScale = 0.9f / achievementImageScale();
    // The wrap width is divided by the scale applied below, so the drawn text fits the panel: a
    // 360 wide panel at scale 0.9 wraps at 400, which is drawn 360 wide.
    fw::LabelBMFont* text = fw::LabelBMFont::create(name, DefinePictureName::sQRNfont1White, size.width / textScale,
                                                    fw::TextAlignment::Center);
    text->setPosition(size.width / 2.0f, size.height / 2.0f - 5.0f);
    text->setScale(textScale);
    panel->addChild(text);
    return panel;
}

// Starts the slide sequence: in, out, end. Each stage is started by the callback at the end of the
// label's one-second move; the panel only runs alongside.
void InGame::achievementSlideIn() {
    if (!achievementPanel || !achievementLabel) return;
    fw::Director& director = fw::Director::getInstance();
    const fw::Size V = director.getVisibleSize();
    // The visible origin is converted into contentLayer's space because the banner's sprites are
    // its children.
    const fw::Vec2 O = contentLayer->convertToNodeSpace(director.getVisibleOrigin());
    fw::Sprite* panel = achievementPanel;
    fw::Sprite* label = achievementLabel;
    panel->setCascadeOpacityEnabled(true);
    achievementShowing = true;
    const float full = achievementImageScale();
    // Sizes are multiplied by the final scale, not the small starting one, so the layout is right
    // once grown. The panel's lower edge sits at mid-height, and the label's centre lies 0.6 of
    // its height below that, leaving a gap of a tenth.
    panel->setPosition(O + fw::Vec2(V.width * 0.1f, V.height * 0.5f + panel->getContentSize().height * full / 2.0f));
    panel->setOpacity(0);
    panel->setScale(0.2f * full);
    panel->runAction(fw::Spawn::create(fw::FadeIn::create(0.5f),
                                       fw::MoveBy::create(1.0f, fw::Vec2(V.width / 2.0f - panel->getPositionX(), 0.0f)),
                                       fw::ScaleTo::create(0.7f, full)));
    label->setCascadeOpacityEnabled(true);
    label->setPosition(O.x + V.width * 0.25f, panel->getPositionY() - panel->getContentSize().height * full / 2.0f -
                                                  label->getContentSize().height * full * 0.6f);
    label->setOpacity(0);
    label->setScale(0.2f * full);
    label->runAction(fw::Spawn::create(
        fw::FadeIn::create(0.5f), fw::ScaleTo::create(0.7f, full),
        fw::Sequence::create(fw::MoveBy::create(1.0f, fw::Vec2(V.width / 2.0f - label->getPositionX(), 0.0f)),
                             fw::CallFunc::create([this] { achievementSlideOut(); }))));
}

// Mirrors the entry: the panel started at 10 % of the width and leaves towards 90 %, the label
// started at 25 % and leaves towards 75 %. The fade takes half the move, so both are invisible
// before they stop.
void InGame::achievementSlideOut() {
    if (!achievementPanel || !achievementLabel) return;
    fw::Director& director = fw::Director::getInstance();
    const fw::Size V = director.getVisibleSize();
    const fw::Vec2 O = contentLayer->convertToNodeSpace(director.getVisibleOrigin());
    achievementPanel->runAction(fw::Spawn::create(
        fw::FadeOut::create(0.5f),
        fw::MoveBy::create(1.0f, fw::Vec2(O.x + V.width * 0.9f - achievementPanel->getPositionX(), 0.0f))));
    achievementLabel->runAction(fw::Spawn::create(
        fw::FadeOut::create(0.5f),
        fw::Sequence::create(
            fw::MoveBy::create(1.0f, fw::Vec2(O.x + V.width * 0.75f - achievementLabel->getPositionX(), 0.0f)),
            fw::CallFunc::create([this] { achievementSlideEnd(); }))));
}

void InGame::achievementSlideEnd() {
    achievementShowing = false;
    if (achievementPanel) achievementPanel->removeFromParent(true);
    if (achievementLabel) achievementLabel->removeFromParent(true);
    achievementPanel = achievementLabel = nullptr;
    // The sprites are detached first, then the cache lets go of the head image and the panel
    // images of all five modes, so banner artwork does not stay cached between banners.
    if (!achievementTexture.empty()) {
        fw::TextureCache* textures = fw::TextureCache::getInstance();
        textures->removeTextureForKey(achievementTexture);
        for (int mode = 0; mode < 5; ++mode) textures->removeTextureForKey(achievementPanelImage(mode));
    }
}

// ---- missions ----

void InGame::taskTip(int rowTag) {
    // Callers pass the result of the task's update methods straight in; 0 means there is nothing
    // to announce.
    if (rowTag == 0 || !task) return;
    // The goals are fetched only to check that the row exists; their values are not used here.
    const int32_t* goals = task->goalsForRow(rowTag);
    if (!goals) {
        fw::log("InGame::taskTip: no mission row %d", rowTag);
        return;
    }
    SoundManager::sharedInstance()->playEffectTaskComplete();
    // Must be set before the addScore call below, which would otherwise add the removal's points
    // again.
    taskTipShown = true;
    const long long S = score->getScores();

    fw::Sprite* tip = fw::Sprite::createWithSpriteFrameName("task_bar_up.png");
    taskTipSprite = tip;
    contentLayer->addChild(tip, 1);
    // n is the stage just completed and r its index in the reward arrays. If stageForRow gives 3,
    // then n is 2 and r is 1. The lower bound keeps r valid when n is 0.
    const int n = task->stageForRow(rowTag) - 1;
    const int r = std::max(n - 1, 0);
    static const char* const icons[5] = {"icon_creatures.png", "icon_4groups.png", "icon_5groups.png",
                                         "icon_6groups.png", "icon_combo.png"};
    const fw::Size size = tip->getContentSize();
    const float w = size.width, h = size.height;
    // Each run of five row tags shares an icon: tags 1 to 5 give index 0, tag 7 gives (7 - 1) / 5
    // = 1, the icon for groups of four.
    fw::Sprite* icon = fw::Sprite::createWithSpriteFrameName(icons[(rowTag - 1) / 5]);
    icon->setPosition(w * 147.0f / 628.0f, h * 32.0f / 74.0f);
    tip->addChild(icon);
    const int scoreReward = task->getScoreA()[r];
    const int coinReward = task->getCoinA()[r];
    const int timeReward = task->getTimeA()[r];
    struct Reward {
        std::string text;
        float x;
    };
    const Reward rewards[3] = {{format("+%d%%", scoreReward), 286}, {format("+%d", coinReward), 383},
                               {format("+%d", timeReward), 462}};
    for (const Reward& reward : rewards) {
        fw::LabelBMFont* label = fw::LabelBMFont::create(reward.text, DefinePictureName::sQRNfont5White);
        // Anchored on the right edge, so longer numbers grow to the left and stay in their column.
        label->setAnchorPoint(fw::Vec2(1.0f, 0.5f));
        label->setPosition(w * reward.x / 628.0f, h * 14.0f / 74.0f);
        tip->addChild(label);
    }
    for (int j = 0; j < 10; ++j) {
        const fw::Vec2 at(float(213 + 34 * j) * w / 628.0f, h * 45.0f / 74.0f);
        fw::Sprite* dark = fw::Sprite::createWithSpriteFrameName("star_dark.png");
        dark->setPosition(at);
        tip->addChild(dark);
        // Lights only the stages before the new one. For n = 2 that is the first star; the second
        // is lit by addStars once the bar has arrived.
        if (j < n - 1) {
            fw::Sprite* lit = fw::Sprite::createWithSpriteFrameName("star_light.png");
            lit->setPosition(at);
            tip->addChild(lit);
        }
    }
    const fw::Size win = fw::Director::getInstance().getWinSize();
    const fw::Vec2 above(win.width / 2.0f, win.height + h / 2.0f);
    tip->setPosition(above);
    tip->runAction(fw::Sequence::create(
        fw::MoveTo::create(0.3f, fw::Vec2(barUp->getPositionX(),
                                          barUp->getPositionY() - barUp->getContentSize().height * 10.0f / 97.0f)),
        fw::CallFuncN::create([this, n](fw::Node* node) { addStars(node, n); }), fw::DelayTime::create(2.0f),
        fw::MoveTo::create(0.3f, above), fw::CallFuncN::create([this](fw::Node* node) {
            // A newer tip may have replaced this one in taskTipSprite, so the pointer is cleared
            // only if it still refers to the sprite that is leaving.
            if (taskTipSprite == node) taskTipSprite = nullptr;
        }),
        fw::RemoveSelf::create()));

    // The reward, computed in 64 bits: 5 % of a score beyond 429,496,729 stays positive.
    score->setScores(score->getScores() + S * scoreReward / 100);
    // Called after the score is raised, so the counting step is worked out from a gap that
    // includes the reward.
    addScore();
    addTimeAction(tip, timeReward);
    score->setCoin(score->getCoin() + coinReward);
    score->saveCoinsToLocal();
    updateCoinsForUI();
}

// Lights the star of the stage just completed, with a short sparkle that removes itself. The
// position matches the row laid out in taskTip: for n = 2, 2 * 34 + 179 = 247, the same as 213 +
// 34 * 1 for its second star. Change both formulas together.
void InGame::addStars(fw::Node* sender, int n) {
    if (!sender || n == 0) return;
    const fw::Size size = sender->getContentSize();
    const fw::Vec2 at(float(n * 34 + 179) * size.width / 628.0f, size.height * 45.0f / 74.0f);
    fw::Sprite* lit = fw::Sprite::createWithSpriteFrameName("star_light.png");
    lit->setPosition(at);
    sender->addChild(lit);
    fw::Sprite* sparkle = fw::Sprite::create();
    sparkle->setPosition(at);
    sender->addChild(sparkle);
    sparkle->runAction(fw::Sequence::create(
        fw::Animate::create(numberedAnimation("star%d.png", 1, 2, 0.1f, false, true)), fw::RemoveSelf::create()));
}
