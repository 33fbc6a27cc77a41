// The gameplay scene: the clock and its time bar, the end of the game, and levels.
#include "InGame.h"

#include "InGameSupport.h"

using namespace ingame;

// ---- clock ----

void InGame::addTime(fw::Node*, int tenths) {
    // The flight callback in addTimeAction works out what is still in the air before it calls here
    // and writes it back afterwards, so on that path this reset lasts just for the call.
    pendingAddTime = 0;
    // Both values are tenths of a second. With the cap at 3:00 (1800), 1750 plus 100 gives 1800
    // and the other 50 are lost.
    timeLeft = std::min(timeLeft + tenths, kMaxTimeTenths);
    if (waitingForRemovals && timeLeft > 0) {
        // A bonus landed while the game was about to end: play goes on.
        waitingForRemovals = false;
        removalWaitTicks = 0;
        setTouchEnabled(true);
        if (toolMenu && !killAllMenu && !paused) toolMenu->setEnabled(true);
    }
    // Back above the warning mark, so what timeWillEnd switched on is undone: the red light, the
    // red fill, the red loop over the bar and the sound. At or below the mark the warning goes on.
    if (timeLeft > timeWarning) {
        redLight->stopAllActions();
        if (redLight->getParent()) redLight->removeFromParent(true);
        timebarBg->setDisplayFrameWithName("timebar_bg.png");
        fw::Sprite* orange = timeBars[0].get();
        // The size is read before the texture changes and set again after it, so the fill keeps
        // its shown width until setBarTime works out the new one.
        const fw::Size fill = orange->getContentSize();
        orange->setTexture(fw::TextureCache::getInstance()->addImage(DefinePictureName::sQRNbarTime));
        orange->setTextureRect(fw::Rect(0, 0, fill.width, fill.height));
        timeBarLight->stopAllActions();
        timePass(timeBarLight.get());
        SoundManager::sharedInstance()->stopPlayEffectTimeWOver();
    }
    setBarTime();
}

void InGame::addTimeAction(fw::Node* sprite, int seconds) {
    if (!sprite) return;
    pendingAddTime += seconds;
    fw::Sprite* light = fw::Sprite::createWithSpriteFrameName("time_light.png");
    fw::Vec2 start = sprite->getPosition();
    // The light starts at the sprite's own position, read as a point of contentLayer. The mission
    // tip has its own offset, the buy-time icon none, and other sprites, such as the level banner,
    // share the last one.
    if (sprite == taskTipSprite) {
        start = start + fw::Vec2(168.0f, -17.0f);
    } else if (sprite != addTimeIcon) {
        start = start + fw::Vec2(17.5f, -24.25f);
    }
    light->setPosition(start);
    contentLayer->addChild(light, 3);
    const fw::Vec2 fish = timeFish->getPosition();
    const fw::Size fishSize = timeFish->getContentSize();
    fw::BezierConfig path;
    path.controlPoint_1 = start + fw::Vec2(50.0f, 50.0f);
    path.controlPoint_2 = fw::Vec2(fish.x + fishSize.width, fish.y + fishSize.height) + fw::Vec2(50.0f, 50.0f);
    path.endPosition =
        fw::Vec2(fish.x + fishSize.width * 36.0f / 108.0f, fish.y + fishSize.height * 29.0f / 106.0f);
    light->runAction(fw::Sequence::create(
        fw::Spawn::create(fw::BezierTo::create(1.1f, path), fw::ScaleTo::create(1.1f, 0.4f)),
        fw::CallFuncN::create([this, seconds](fw::Node* node) {
            // Several bonuses may fly at once: the clock waits until the last one has landed.
            const int stillFlying = std::max(pendingAddTime - seconds, 0);
            node->removeFromParent(true);
            playTimeFish();
            // With bonuses of 5 s and 10 s in flight pendingAddTime is 15. When the 5 s one lands,
            // 10 is kept aside, addTime adds 50 tenths and zeroes the field, and the next line
            // puts the 10 back. In the opposite order the 10 would be lost.
            addTime(nullptr, seconds * 10);
            pendingAddTime = stillFlying;
        })));
}

// Redraws the label, the three fills and the light from timeLeft, so it has to follow a change of
// the clock. Orange stands for the first minute, yellow for the second and green for the third.
void InGame::setBarTime() {
    // Rounds up to whole seconds, so 0:00 appears when nothing is left: 1 tenth gives (1 + 9) / 10
    // = 1 s, and 599 tenths give 60 s.
    int s = (std::max(timeLeft, 0) + 9) / 10;
    int m = 0, r = 0;
    if (s < 180) {
        m = s / 60;
        r = s % 60;
    } else {
        m = 3;
        r = 0;
        s = 180;
    }
    fw::Sprite* orange = timeBars[0].get();
    fw::Sprite* yellow = timeBars[1].get();
    fw::Sprite* green = timeBars[2].get();
    const float B = timebarBg->getContentSize().width;
    auto setWidth = [](fw::Sprite* fill, float w) {
        fill->setTextureRect(fw::Rect(0, 0, w, fill->getContentSize().height));
    };
    // A whole minute belongs to the lower fill: at 60 s orange is full and still current, and
    // yellow takes over at 61 s. A branch may leave out the current fill, whose width is set from
    // w further down. That step is skipped at 3:00, so the last branch fills all three.
    if (s < 60) {
        setWidth(yellow, 0);
        setWidth(green, 0);
        currentTimeBar = orange;
    } else if (s == 60) {
        setWidth(orange, B);
        setWidth(yellow, 0);
        setWidth(green, 0);
        currentTimeBar = orange;
    } else if (s < 120) {
        setWidth(orange, B);
        setWidth(green, 0);
        currentTimeBar = yellow;
    } else if (s == 120) {
        setWidth(orange, B);
        setWidth(yellow, B);
        setWidth(green, 0);
        currentTimeBar = yellow;
    } else if (s < 180) {
        setWidth(orange, B);
        setWidth(yellow, B);
        currentTimeBar = green;
    } else {
        setWidth(orange, B);
        setWidth(yellow, B);
        setWidth(green, B);
        currentTimeBar = green;
    }
    // The light's frames are reloaded when the colour changes and not on each redraw, which would
    // keep throwing the loop back to its first frame.
    if (currentTimeBar != previousTimeBar) {
        timePass(timeBarLight.get());
        previousTimeBar = currentTimeBar;
    }
    char text[16];
    std::snprintf(text, sizeof text, r < 10 ? "%d:0%d" : "%d:%d", m, r);
    timeLabel->setString(text);

    // The share of the current minute: 450 tenths give 450 / 600, or 0.75 of B. At a whole minute
    // the remainder is 0 and the bar would look empty, so B is used; 599 tenths round up to 1:00
    // and are drawn full too. At 0:00 m is 0 as well, so the width is 0.
    const float w = r == 0 && m != 0 ? B : B * float(std::max(timeLeft, 0) % 600) / 10.0f / 60.0f;
    timeBarLight->setPositionX(w + orange->getPositionX() - 5.0f);
    if (m != 3) {
        setWidth(currentTimeBar, w);
        // Tested for equality: the clock steps down a tenth at a time, so the warning starts as it
        // passes this value and is not restarted on the ticks after it.
        if (timeLeft == timeWarning) timeWillEnd();
    }
}

// A queued group counts even if its tiles' states do not show it yet, which is why the queue is
// looked at before the states. A held line is not counted; updateTimebar deals with that itself.
bool InGame::removalsPending() const {
    if (!swap->getDieTiles().empty()) return true;
    for (int i = 0; i < kCellCount; ++i) {
        const int state = swap->getTile(i)->getState();
        if (state == MyTile::STATE_DYING || state == MyTile::STATE_FALLING || state == MyTile::STATE_MOVING) {
            return true;
        }
    }
    return false;
}

// One call takes a tenth off the clock. Past zero it becomes a wait loop: timeLeft is put back to
// 0, so the next call drops below zero again and repeats the tests for bonuses, a held line and
// removals until timeUp runs.
void InGame::updateTimebar(float) {
    timeLeft -= 1;
    if (timeLeft >= 0) {
        setBarTime();
        return;
    }
    timeLeft = 0;
    // A bonus still flying to the clock counts: play goes on when it lands.
    if (pendingAddTime != 0) return;
    // A line released at the last moment is finished first, so its groups are scored too.
    if (swap->getIsSwap() == Swap::MODE_LINE && lineDragging && lineDirection != 0) {
        // The line's hint timer is stopped before the line is released. lineDragging is cleared
        // afterwards, so the next tick does not release the same line again.
        cancelTimer(this, &InGame::updateLineTimeToHint);
        lineToDelete(nullptr, true);
        lineDragging = false;
    }
    // Groups still shaking, jumping, falling or cascading are removed and scored before the end,
    // so the final score is the one reported and stored. No new move starts meanwhile.
    if (removalsPending() && removalWaitTicks < kMaxRemovalWaitTicks) {
        // Touch and tools are switched off on the first waiting tick; addTime switches them back
        // on if a bonus lands in the meantime.
        if (!waitingForRemovals) {
            waitingForRemovals = true;
            setTouchEnabled(false);
            if (toolMenu) toolMenu->setEnabled(false);
        }
        // This count bounds the wait. Once it reaches kMaxRemovalWaitTicks the test above fails,
        // and the game ends even if a tile stays in a moving state.
        ++removalWaitTicks;
        return;
    }
    if (removalWaitTicks >= kMaxRemovalWaitTicks) {
        fw::log("InGame: time up with removals still under way after %d ticks; ending anyway", removalWaitTicks);
    }
    timeUp();
}

// Ends the game. The closing pictures are timed by delays from this moment: "time over" runs from
// 0 to 1.0 s, "game over" from 1.1 to 2.1 s, the dark band goes at 2.2 s, and the result panel
// grows from 2.1 to 2.6 s.
void InGame::timeUp() {
    // Without this the next tick would count below zero and come back here.
    cancelTimer(this, &InGame::updateTimebar);
    timeOver = true;
    // The game-over buttons are pressed with the hand, whatever the line stick left it at.
    if (remoteController) remoteController->getMenuController()->setIsEnable(true);
    waitingForRemovals = false;
    removalWaitTicks = 0;
    timeLabel->setVisible(false);
    timeBarLight->setVisible(false);
    redLight->stopAllActions();
    redLight->setVisible(false);
    if (swap->getIsSwap() == Swap::MODE_LINE) {
        if (lineDragging && lineDirection != 0) {
            cancelTimer(this, &InGame::updateLineTimeToHint);
            lineToDelete(nullptr, true);
            lineDragging = false;
        }
        // Line mode cancels timers by name, so others, such as a running updateScore, go on after
        // the end. The other modes stop the whole set.
        if (remoteController) cancelTimer(this, &InGame::updateStickMove);
    } else {
        unscheduleAllSelectors();
        // The count-up stops with the timers: show the final score at once, with every level it
        // passes, as the count-up would have.
        shownScore = score->getScores();
        scoreLabel->setString(decimal(shownScore));
        // The condition does the work: each true result means one more level was passed. The guard
        // ends the loop after 1000 rounds in case the result stays true.
        for (int guard = 0; guard < 1000 && passLevelTarget(); ++guard) {
        }
    }

    const fw::Size win = fw::Director::getInstance().getWinSize();
    const fw::Vec2 at = boardClip->getPosition();
    fw::Sprite* band = fw::Sprite::create();
    band->setColor(fw::Color3B(0, 0, 0));
    band->setTextureRect(fw::Rect(0, 0, win.width, bm->getContentSize().height * 0.25f));
    band->setOpacity(125);
    band->setPosition(at);
    contentLayer->addChild(band, 4);
    band->runAction(fw::Sequence::create(fw::DelayTime::create(2.2f), fw::RemoveSelf::create()));

    fw::Sprite* timeOverSprite = fw::Sprite::createWithSpriteFrameName("time_over.png");
    timeOverSprite->setPosition(at);
    contentLayer->addChild(timeOverSprite, 4);
    timeOverSprite->runAction(fw::Sequence::create(
        fw::Spawn::create(fw::ScaleTo::create(1.0f, 3.0f), fw::FadeOut::create(1.0f)), fw::RemoveSelf::create()));

    fw::Sprite* gameOverSprite = fw::Sprite::createWithSpriteFrameName("game_over.png");
    gameOverSprite->setPosition(at);
    gameOverSprite->setOpacity(0);
    contentLayer->addChild(gameOverSprite, 4);
    // Invisible at first; the zero-length fade shows it at once after 1.1 s, when "time over" has
    // gone.
    gameOverSprite->runAction(fw::Sequence::create(
        fw::DelayTime::create(1.1f), fw::FadeIn::create(0.0f),
        fw::Spawn::create(fw::ScaleTo::create(1.0f, 3.0f), fw::FadeOut::create(1.0f)), fw::RemoveSelf::create()));

    if (GameOver* panel = GameOver::create(remoteController)) {
        contentLayer->addChild(panel, 5);
        panel->initWith(score);
        panel->setPosition(at);
        if (fw::Sprite* panelBg = panel->getBg()) {
            panelBg->setScale(0.0f);
            panelBg->runAction(fw::Sequence::create(fw::DelayTime::create(2.1f), fw::ScaleTo::create(0.5f, 1.0f)));
        }
    }

    SoundManager::sharedInstance()->playEffectTimeover();
    musicFade();
    AdBanner::destroy();
    toolMenu->setEnabled(false);
    setBarTime();
}

// Starts the endless six-frame loop that matches currentTimeBar, which the caller must have set;
// orange also serves when no bar is chosen yet. The old actions are stopped first, since an
// endless loop does not end by itself and two would fight over the picture.
void InGame::timePass(fw::Sprite* light) {
    if (!light) return;
    const char* word = currentTimeBar == timeBars[1].get()   ? "yellow"
                       : currentTimeBar == timeBars[2].get() ? "green"
                                                             : "orange";
    light->stopAllActions();
    fw::Animation* animation = fw::Animation::create();
    for (int i = 1; i <= 6; ++i) animation->addSpriteFrameWithName(formatWord("timebar_%s_light%d.png", word, i));
    animation->setDelayPerUnit(0.1f);
    light->runAction(fw::RepeatForever::create(fw::Animate::create(animation)));
}

void InGame::timeWillEnd() {
    SoundManager::sharedInstance()->playEffectTimeWOver();
    fw::Sprite* orange = timeBars[0].get();
    const fw::Size fill = orange->getContentSize();
    orange->setTexture(fw::TextureCache::getInstance()->addImage(DefinePictureName::sQRNbarTimeRed));
    orange->setTextureRect(fw::Rect(0, 0, fill.width, fill.height));
    timeBarLight->stopAllActions();
    timeBarLight->runAction(loopFrames("timebar_red_light%d.png", 1, 6, 0.1f));
    // Detached first in case an earlier warning left it in the scene, so it is not added twice.
    if (redLight->getParent()) redLight->removeFromParent(true);
    contentLayer->addChild(redLight.get());
    redLight->runAction(loopFrames("red_light%d.png", 1, 6, 0.1f));
}

// The fish plays four frames of 0.1 s and returns to its former picture. The glow waits the same
// 0.4 s, so it begins as the bite ends.
void InGame::playTimeFish() {
    fw::Animation* bite = numberedAnimation("time_fish%d.png", 1, 4, 0.1f);
    bite->setRestoreOriginalFrame(true);
    timeFish->runAction(fw::Animate::create(bite));
    fw::Sprite* glow = fw::Sprite::create();
    glow->setPosition(centreOf(timeFish));
    timeFish->addChild(glow);
    glow->runAction(fw::Sequence::create(fw::DelayTime::create(0.4f),
                                         fw::Animate::create(numberedAnimation("fish_addtime_light%d.png", 1, 4, 0.1f)),
                                         fw::RemoveSelf::create()));
}

// ---- levels ----

void InGame::levelUp() {
    SoundManager* sound = SoundManager::sharedInstance();
    sound->playIngameMusic();
    sound->playEffectLevelUp();

    const fw::Size win = fw::Director::getInstance().getWinSize();
    fw::Sprite* banner = fw::Sprite::create();
    fw::Sprite* levelWord = fw::Sprite::createWithSpriteFrameName("level.png");
    const fw::Size levelSize = levelWord->getContentSize();
    // The banner is an empty sprite: its parts are placed round its origin and travel with it.
    levelWord->setPosition(-levelSize.width / 5.0f, 0.0f);
    banner->addChild(levelWord);
    fw::LabelBMFont* number = fw::LabelBMFont::create(format("%d", score->getLevel()), DefinePictureName::sQRNfontLevelUp);
    number->setPosition(levelSize.width / 2.0f, 1.0f);
    banner->addChild(number);
    fw::Sprite* clock = fw::Sprite::createWithSpriteFrameName("icon_time.png");
    const fw::Size iconSize = clock->getContentSize();
    const float lowY = -levelSize.height / 2.0f - iconSize.height / 2.0f;
    clock->setPosition(iconSize.width, lowY);
    banner->addChild(clock);
    fw::LabelBMFont* bonus =
        fw::LabelBMFont::create(format("+%d", score->getAddTimeForNewLevel()), DefinePictureName::sQRNfont5White);
    bonus->setPosition(-8.0f, lowY);
    banner->addChild(bonus);
    fw::Sprite* bubble = fw::Sprite::createWithSpriteFrameName("level_bubble1.png");
    const float bubbleW = bubble->getContentSize().width;
    bubble->runAction(loopFrames("level_bubble%d.png", 1, 3, 0.1f));
    banner->addChild(bubble);
    // Starts just outside the left edge and ends beyond the right one. With a window 640 wide and
    // a bubble 100 wide, it goes from x = -50 by 840 to 790.
    banner->setPosition(-bubbleW / 2.0f, win.height * 2.0f / 3.0f);
    contentLayer->addChild(banner);
    banner->runAction(fw::Sequence::create(fw::MoveBy::create(3.5f, fw::Vec2(win.width + 2.0f * bubbleW, 0.0f)),
                                           fw::RemoveSelf::create()));
    // Runs beside the move and fires at a quarter of the 3.5 s, with the banner at x = 160 in that
    // example. The bonus light starts from there.
    banner->runAction(fw::Sequence::create(
        fw::DelayTime::create(0.875f),
        fw::CallFuncN::create([this](fw::Node* node) { levelUpAddTime(nullptr, node); })));

    // The old preview drops out of sight here; levelUpAddTime brings in the new one.
    nextTileSprite->runAction(fw::Spawn::create(
        fw::FadeOut::create(0.1f),
        fw::MoveBy::create(0.1f, fw::Vec2(0.0f, -levelWaterTop->getContentSize().height - 10.0f))));

    levelWater->setColor(fw::Color3B(uint8_t(fw::random32() % 255), uint8_t(fw::random32() % 255),
                                     uint8_t(fw::random32() % 255)));
    // Set before the gauge runs down, because setLevelBar returns early while it is true and so
    // cannot overwrite the shrinking scale.
    levelBarDown = true;
    levelWater->stopAllActions();
    levelWater->runAction(fw::Sequence::create(fw::ScaleTo::create(2.5f, 1.0f, 0.0f),
                                               fw::CallFunc::create([this] { levelBarDownOver(); })));
    // Sinks in the same 2.5 s as the fill. The surface's actions are not stopped first, since
    // levelAction's endless water loop runs on this sprite.
    levelWaterTop->runAction(
        fw::MoveTo::create(2.5f, fw::Vec2(levelWaterTop->getPositionX(), barUp->getContentSize().height * 19.0f / 97.0f)));
}

void InGame::levelUpAddTime(fw::Node*, fw::Node* banner) {
    addTimeAction(banner, score->getAddTimeForNewLevel());
    const int mode = swap->getIsSwap();
    // Ripples and line modes take the first branch up to level 4. From level 5 they take the
    // second, as the other modes do at any level.
    if ((mode == Swap::MODE_RIPPLES || mode == Swap::MODE_LINE) && score->getLevel() <= 4) {
        MyTile::addOneTileToShow();
    } else {
        MyTile::replaceTileToShow(swap.get(), pictures.table(), kCellCount);
    }
    const fw::Size upSize = barUp->getContentSize();
    const float x = upSize.width * 578.0f / 627.0f;
    nextTileSprite->stopAllActions();
    // Read after the choice above, so the preview follows its outcome.
    nextTileSprite->setDisplayFrameWithName(blockFrame(MyTile::getNextToShow()));
    nextTileSprite->setPosition(x, upSize.height);
    nextTileSprite->runAction(fw::Spawn::create(fw::FadeIn::create(0.1f),
                                                fw::MoveTo::create(0.1f, fw::Vec2(x, upSize.height * 47.0f / 97.0f))));
}

// With a base of 1000, a target of 3000 and 1500 shown, p is 500 / 2000 = 0.25. The shown score is
// used, so the gauge climbs with the count-up.
void InGame::setLevelBar() {
    if (levelBarDown) return;
    const long long top = score->getSLTop(score->getLevel());
    // In floating point: whole-number division would keep the gauge empty until the target. A level
    // whose target lies at or below its start is already passed: full.
    double p = top > levelBaseScore ? double(shownScore - levelBaseScore) / double(top - levelBaseScore) : 1.0;
    p = std::min(std::max(p, 0.0), 1.0);
    levelWater->setScaleY(float(p));
    const float lift = WinSizeD::sharedWD()->getDType() == 2 ? 10.0f : 5.0f;
    // The fill is scaled but its surface is a separate sprite that has to be moved, so p is
    // multiplied in again here.
    levelWaterTop->setPosition(levelWaterTop->getPositionX(), float(p) * levelWater->getContentSize().height +
                                                                  levelWaterTop->getContentSize().height + lift);
}

void InGame::levelAction() { levelWaterTop->runAction(loopFrames("water%d.png", 1, 4, 0.1f)); }

// Lets setLevelBar draw the gauge again once it has run down.
void InGame::levelBarDownOver() { levelBarDown = false; }

// Each call flips the label between the current level's target score and the level pair, which at
// level 3 ends in "3-4".
void InGame::setStringToLLevel(float) {
    const bool wasShowingLevel = levelLabelShowsLevel;
    levelLabelShowsLevel = !levelLabelShowsLevel;
    const float barWidth = barUp->getContentSize().width;
    if (wasShowingLevel) {
        setLevelText(levelLabel, decimal(score->getSLTop(score->getLevel())), barWidth);
    } else {
        char text[128];
        std::snprintf(text, sizeof text, "%s %d-%d", QRNLocalizedString::getStringByKey("INGAME_LEVEL").c_str(),
                      score->getLevel(), score->getLevel() + 1);
        setLevelText(levelLabel, text, barWidth);
    }
}
