// The gameplay scene: the tools, coins, the pause bar and its dialogs.
#include "InGame.h"

#include "InGameSupport.h"

using namespace ingame;

// ---- tools, coins and the pause bar ----

void InGame::bClick(fw::Ref* sender) {
    // Once time is up, no tool reacts.
    if (timeOver) return;
    auto* button = dynamic_cast<fw::MenuItem*>(sender);
    if (!button) return;
    SoundManager* sound = SoundManager::sharedInstance();
    switch (button->getTag()) {
        case kToolKillAll:
            sound->playEffectBTNKillall();
            killAll();
            break;
        case kToolShuffle:
            sound->playEffectBTNShuffle();
            // Shuffling over falling or moving tiles would leave sprites and board apart: refused,
            // and not charged.
            if (tilesInMotion()) {
                fw::log("InGame: shuffle refused while tiles are still moving");
                break;
            }
            // The coins go first: deductCoin returns false when there are too few, and the board
            // is then left alone.
            if (deductCoin(kShuffleCost, button)) shuffle();
            break;
        case kToolHint:
            sound->playEffectBTNHint();
            comboFailAction();
            if (deductCoin(kHintCost, button)) {
                menuHintsTouch(button);
                // Disabled before the cooldown starts, because stopClick only plays the animation
                // and switches the button back on at its end.
                button->setEnabled(false);
                stopClick(button);
            }
            break;
        case kToolPause:
            sound->playEffectBTNPause();
            // The flag is set before pause(), which may close a kill-all bar through backMenuB,
            // and that checks it. The freeze also comes before pause(), so it covers the tree as
            // it stands before the pause bar is added.
            paused = true;
            pauseAllSchedulerAndActions();
            pause();
            break;
        default: fw::log("InGame::bClick: no tool with tag %d", button->getTag()); break;
    }
}

void InGame::killAll() {
    // The bar closes by itself after 8 seconds unless backMenu or backMenuB cancels this timer
    // earlier.
    scheduleOnce(&InGame::backMenu, 8.0f);
    toolMenu->setEnabled(false);
    toolMenu->setVisible(false);
    coinsBar->setVisible(false);

    fw::Node* killButton = toolMenu->getChildByTag(kToolKillAll);
    fw::MenuItemSprite* close =
        frameButton("kill_all_button1.png", "kill_all_button1_press.png", fw::menuCallback(this, &InGame::kClick));
    // Tag 0 marks the close button; the colour buttons carry the value of MyTile::getColor as
    // their tag, and all of them share kClick.
    close->setTag(0);
    close->setPosition(killButton ? killButton->getPosition() : fw::Vec2());

    std::vector<std::string> kinds = MyTile::getTilesTotleShow();
    kinds.erase(std::remove(kinds.begin(), kinds.end(), std::string("bomb")), kinds.end());
    const int n = swap->getIsSwap() == Swap::MODE_CLICK ? 5 : 6;
    const float D = barDown->getContentSize().width;
    // The row is divided by one more than the number of colours, to leave room for the close
    // button. With a bar 644 wide and six colours the step is 630 / 7 = 90; with 612 and five
    // colours it is 600 / 6 = 100.
    const float spacing = n == 6 ? (D - 14.0f) / 7.0f : (D - 12.0f) / 6.0f;
    std::vector<fw::MenuItem*> items;
    // Stops early if the kinds run out, which also keeps the modulo below from dividing by zero.
    for (int j = 1; j <= n && !kinds.empty(); ++j) {
        fw::MenuItemSprite* button =
            frameButton("kill_all_button.png", "kill_all_button_press.png", fw::menuCallback(this, &InGame::kClick));
        button->setPosition(close->getPositionX() + spacing * float(j), close->getPositionY());
        const size_t pick = fw::random32() % kinds.size();
        const std::string kind = kinds[pick];
        // A picked kind leaves the list, so it is not drawn again for another button.
        kinds.erase(kinds.begin() + std::ptrdiff_t(pick));
        fw::Sprite* picture = fw::Sprite::createWithSpriteFrameName(blockFrame(kind));
        picture->setScale(0.7f);
        const fw::Size size = button->getContentSize();
        picture->setPosition(size.width / 2.0f, size.height / 2.0f + 1.0f);
        button->addChild(picture, 1);
        button->setTag(MyTile::getColor(kind));
        items.push_back(button);
    }
    items.push_back(close);
    killAllMenu = fw::Menu::createWithArray(items);
    contentLayer->addChild(killAllMenu, 1);
    registerWithCursor(remoteController, killAllMenu);
}

void InGame::backMenu(float) {
    if (!killAllMenu) return;
    // This can also run before the 8 seconds are over, so the pending timer must not fire into a
    // bar that is already closing.
    cancelTimer(this, &InGame::backMenu);
    // Sliding shut: no colour is taken any more.
    killAllMenu->setEnabled(false);
    fw::Node* killButton = toolMenu->getChildByTag(kToolKillAll);
    const fw::Vec2 home = killButton ? killButton->getPosition() : fw::Vec2();
    bool first = true;
    for (fw::Node* item : killAllMenu->getChildren()) {
        if (!item->isVisible()) continue;
        // The first visible item carries the callback, so the bar is taken down once, after the
        // 0.2 second slide.
        if (first) {
            item->runAction(fw::Sequence::create(fw::MoveTo::create(0.2f, home),
                                                 fw::CallFunc::create([this] { backMenuB(); })));
            first = false;
        } else {
            item->runAction(fw::MoveTo::create(0.2f, home));
        }
    }
    // With no visible item there is no action to carry the callback, so the bar is removed at
    // once.
    if (first) backMenuB();
}

void InGame::backMenuB() {
    cancelTimer(this, &InGame::backMenu);
    // Repeated calls are harmless to the state: once killAllMenu is null, nothing below runs
    // again.
    if (!killAllMenu) return;
    fw::Menu* menu = killAllMenu;
    killAllMenu = nullptr;
    // The cursor has to let go of the menu while it still exists, so this comes before the
    // removal.
    unregisterFromCursor(remoteController, menu);
    menu->removeFromParent(true);
    coinsBar->setVisible(true);
    // The tools become visible again in any case, but they take clicks only while the game runs.
    if (!timeOver && !paused) toolMenu->setEnabled(true);
    toolMenu->setVisible(true);
}

bool InGame::deductCoin(int cost, fw::Node* item) {
    // Without an item the price floats beside the add-time icon. The offset scales with the icon:
    // at 60 by 63 it is (-38, 45), to the left of its origin.
    fw::Node* host = item ? item : addTimeIcon;
    const fw::Size hostSize = host->getContentSize();
    const fw::Vec2 at = item ? centreOf(item)
                             : fw::Vec2(-hostSize.width * 38.0f / 60.0f, hostSize.height * 45.0f / 63.0f);
    const float rise = pictures.at(0)->getContentSize().height;
    // Builds a new action per call: grow for 0.4 seconds, hold for 0.3, then rise by one tile
    // height while fading for 0.7. The node removes itself after 1.4 seconds in total.
    auto floatUp = [rise] {
        return fw::Sequence::create(
            fw::ScaleTo::create(0.4f, 1.0f), fw::DelayTime::create(0.3f),
            fw::Spawn::create(fw::MoveBy::create(0.7f, fw::Vec2(0.0f, rise)), fw::FadeOut::create(0.7f)),
            fw::RemoveSelf::create());
    };
    // An exact match is enough: 50 coins pay a cost of 50. On refusal neither the score nor the
    // stored coins change.
    if (score->getCoin() < cost) {
        fw::LabelBMFont* message = fw::LabelBMFont::create(QRNLocalizedString::getStringByKey("INGAME_NOTENOUGHCOINS"),
                                                           DefinePictureName::sQRNfontScore);
        message->setScale(0.0f);
        if (coinsBar->isVisible()) {
            message->setPosition(at);
            host->addChild(message, 2);
            message->runAction(floatUp());
        } else {
            // The kill-all bar closes at once: the message floats on the screen, not on the bar.
            cancelTimer(this, &InGame::backMenu);
            // Converted while the host is still in the tree, since backMenuB below removes the
            // kill-all bar and its buttons with it.
            message->setPosition(contentLayer->convertToNodeSpace(host->convertToWorldSpace(at)));
            contentLayer->addChild(message, 2);
            message->runAction(floatUp());
            backMenuB();
        }
        return false;
    }
    fw::Sprite* node = fw::Sprite::create();
    // Lets the fade on this empty parent reach the price and the coin, which are its children.
    node->setCascadeOpacityEnabled(true);
    fw::LabelBMFont* price = fw::LabelBMFont::create(format("-%d", cost), DefinePictureName::sQRNfontScore);
    // The price ends at x = 0 and the coin starts there, so the pair stays joined whatever the
    // number of digits.
    price->setPosition(-price->getContentSize().width / 2.0f, 0.0f);
    node->addChild(price);
    fw::Sprite* coin = fw::Sprite::createWithSpriteFrameName("icon_coin.png");
    coin->setPosition(coin->getContentSize().width / 2.0f, coin->getContentSize().height * 2.0f / 33.0f);
    node->addChild(coin);
    node->setPosition(at);
    // Starts at zero so that the first step of floatUp makes it pop out.
    node->setScale(0.0f);
    host->addChild(node, 2);
    node->runAction(floatUp());
    score->setCoin(score->getCoin() - cost);
    // Stored right after the deduction, before the caller carries out what was paid for.
    score->saveCoinsToLocal();
    updateCoinsForUI();
    return true;
}

void InGame::stopClick(fw::Node* item) {
    if (!item) return;
    // The overlay is a child of the button, so it moves with it. The button is enabled again after
    // the last cooldown frame, and then the overlay removes itself.
    fw::Sprite* cold = fw::Sprite::create();
    cold->setPosition(centreOf(item));
    item->addChild(cold, 2);
    cold->runAction(fw::Sequence::create(fw::Animate::create(numberedAnimation("button_cold%d.png", 1, 31, 0.1f)),
                                         fw::CallFuncN::create([this, item](fw::Node* node) { startClick(node, item); }),
                                         fw::RemoveSelf::create()));
}

void InGame::startClick(fw::Node*, fw::Node* item) {
    // Other node types are ignored, as they have no enabled state to restore here.
    if (auto* button = dynamic_cast<fw::MenuItem*>(item)) button->setEnabled(true);
}

void InGame::enableItem(float) {
    // Covers the shuffle button alone; the hint button comes back through startClick.
    if (auto* button = dynamic_cast<fw::MenuItem*>(toolMenu->getChildByTag(kToolShuffle))) button->setEnabled(true);
}

void InGame::pause() {
    // A kill-all bar still open closes first; its choice would be lost behind the pause bar anyway.
    if (killAllMenu) backMenuB();
    toolMenu->setEnabled(false);
    toolMenu->setVisible(false);
    coinsBar->setVisible(false);
    if (task) task->show();

    // The sound button opens with the picture for the current music state; pauseSound swaps it
    // later.
    const bool musicOn = SoundManager::sharedInstance()->getMusicPlay();
    fw::MenuItemSprite* resume =
        frameButton("btn_resume.png", "btn_resume_press.png", fw::menuCallback(this, &InGame::pauseResume));
    fw::MenuItemSprite* help = frameButton("btn_help.png", "btn_help_press.png", fw::menuCallback(this, &InGame::pauseHelp));
    fw::MenuItemSprite* quit = frameButton("btn_quit.png", "btn_quit_press.png", fw::menuCallback(this, &InGame::pauseQuit));
    fw::MenuItemSprite* restart =
        frameButton("btn_restart.png", "btn_restart_press.png", fw::menuCallback(this, &InGame::pauseRestart));
    fw::MenuItemSprite* sound =
        musicOn ? frameButton("btn_sound.png", "btn_sound_press.png", fw::menuCallback(this, &InGame::pauseSound))
                : frameButton("btn_sound_shut.png", "btn_sound_shut_press.png",
                              fw::menuCallback(this, &InGame::pauseSound));
    // Five buttons sit a fifth of the bar apart around its centre. With D = 500, quit is at -200,
    // restart at -100, sound at 0, help at 100 and resume at 200.
    const float D = barDown->getContentSize().width;
    sound->setPosition(0.0f, 0.0f);
    restart->setPosition(-D / 5.0f, 0.0f);
    help->setPosition(D / 5.0f, 0.0f);
    resume->setPosition(2.0f * D / 5.0f, 0.0f);
    quit->setPosition(-2.0f * D / 5.0f, 0.0f);
    if (pauseMenu) pauseMenu->removeFromParent(true);
    pauseMenu = fw::Menu::create(resume, help, quit, restart, sound);
    pauseMenu->setPosition(barDown->getPosition());
    contentLayer->addChild(pauseMenu, 1);
    registerWithCursor(remoteController, pauseMenu);
}

void InGame::pauseResume(fw::Ref*) {
    // Either sign of a pause is enough to go on; with neither, there is nothing to undo.
    if (!paused && !pauseMenu) return;
    SoundManager* sound = SoundManager::sharedInstance();
    sound->playEffectBTNOther();
    sound->playEffectBTNOther();
    // A help card or question may still lie over the bar, so it goes before the bar does.
    closeDialog();
    if (task) task->setVisible(false);
    if (pauseMenu) {
        fw::Menu* menu = pauseMenu;
        // The member is cleared first, so mpauseEnabled can't reach a menu that is being removed.
        pauseMenu = nullptr;
        unregisterFromCursor(remoteController, menu);
        menu->removeFromParent(true);
    }
    coinsBar->setVisible(true);
    toolMenu->setEnabled(true);
    toolMenu->setVisible(true);
    resumeAllSchedulerAndActions();
    paused = false;
}

void InGame::pauseHelp(fw::Ref*) {
    SoundManager* sound = SoundManager::sharedInstance();
    sound->playEffectBTNOther();
    sound->playEffectBTNOther();
    // dialogFrame and dialogMenu hold one dialog at a time, so an open one must go before they are
    // overwritten.
    closeDialog();
    const fw::Size win = fw::Director::getInstance().getWinSize();
    dialogFrame = fw::Sprite::createWithSpriteFrameName("help_frame.png");
    dialogFrame->setPosition(win.width / 2.0f, win.height / 2.0f);
    contentLayer->addChild(dialogFrame, 12);
    const fw::Size size = dialogFrame->getContentSize();
    fw::MenuItemSprite* close =
        frameButton("btn_shut.png", "btn_shut_press.png", fw::menuCallback(this, &InGame::restartGameNoBtn));
    // The position is a share of the card, so it follows the art's size: on a card of 644 by 488
    // the button sits at (604, 438).
    close->setPosition(size.width * 302.0f / 322.0f, size.height * 219.0f / 244.0f);
    dialogMenu = fw::Menu::create(close);
    dialogMenu->setPosition(0.0f, 0.0f);
    dialogFrame->addChild(dialogMenu, 1);
    registerWithCursor(remoteController, dialogMenu);
    // Called after dialogFrame is set, because helpAction takes its measurements from it. The
    // content is laid out around its own origin, which is why it goes to the card's centre.
    if (fw::Sprite* content = helpAction(swap->getIsSwap())) {
        content->setPosition(centreOf(dialogFrame));
        dialogFrame->addChild(content);
    }
}

void InGame::openQuestion(const std::string& question, fw::MenuItem::Callback onYes) {
    SoundManager::sharedInstance()->playEffectBTNOther();
    // Replaces any open card or question, so two dialogs never share the two members.
    closeDialog();
    const fw::Size win = fw::Director::getInstance().getWinSize();
    dialogFrame = fw::Sprite::createWithSpriteFrameName("tip_frame.png");
    dialogFrame->setPosition(win.width / 2.0f, win.height / 2.0f);
    contentLayer->addChild(dialogFrame, 12);
    const fw::Size size = dialogFrame->getContentSize();
    fw::LabelBMFont* text = fw::LabelBMFont::create(question, DefinePictureName::sQRNfont1White);
    text->setPosition(centreOf(dialogFrame));
    dialogFrame->addChild(text);
    // No just closes the dialog and leaves the pause bar up; what Yes does is up to the caller's
    // callback.
    fw::MenuItemSprite* no = captionButton("INGAME_NO", fw::menuCallback(this, &InGame::restartGameNoBtn));
    fw::MenuItemSprite* yes = captionButton("INGAME_YES", std::move(onYes));
    const fw::Size button = no->getContentSize();
    dialogMenu = fw::Menu::create(no, yes);
    dialogMenu->alignItemsHorizontallyWithPadding(button.width);
    // Below the text by three quarters of a button: with a frame 200 high and buttons 40 high, the
    // row is at 100 - 30 = 70.
    dialogMenu->setPosition(size.width / 2.0f, size.height / 2.0f - button.height * 3.0f / 4.0f);
    dialogFrame->addChild(dialogMenu, 1);
    registerWithCursor(remoteController, dialogMenu);
}

void InGame::pauseQuit(fw::Ref*) {
    // Literal keys, so the pack check sees the texts the bar asks for.
    openQuestion(QRNLocalizedString::getStringByKey("INGAME_QUIT"), fw::menuCallback(this, &InGame::yesQuit));
}

void InGame::pauseRestart(fw::Ref*) {
    // Nothing restarts here; restartGame runs if the player answers yes.
    openQuestion(QRNLocalizedString::getStringByKey("INGAME_RESTART"),
                 fw::menuCallback(this, &InGame::restartGame));
}

void InGame::pauseSound(fw::Ref* sender) {
    SoundManager* sound = SoundManager::sharedInstance();
    auto* item = dynamic_cast<fw::MenuItemSprite*>(sender);
    // The music toggles even when the sender is not a sprite button; then just the picture swap is
    // skipped. The frame names must match those in pause(), which picks the same pair when the bar
    // is built again.
    if (sound->getMusicPlay()) {
        sound->musicOff();
        if (item) setButtonFrames(item, "btn_sound_shut.png", "btn_sound_shut_press.png");
    } else {
        sound->musicOn();
        sound->playEffectMenuBTNSound();
        if (item) setButtonFrames(item, "btn_sound.png", "btn_sound_press.png");
    }
}

void InGame::restartGameNoBtn(fw::Ref*) {
    SoundManager::sharedInstance()->playEffectBTNOther();
    // Shared by the help card's close button and the No button. The paused flag stays set, so the
    // player returns to the pause bar.
    closeDialog();
}

// The help card or a question over the pause bar goes, and the remote's cursor lets go of its menu.
void InGame::closeDialog() {
    // Done first, while the menu still exists: it is a child of dialogFrame and goes with it.
    unregisterFromCursor(remoteController, dialogMenu);
    if (dialogFrame) dialogFrame->removeFromParent(true);
    // Both pointers are cleared, since helpAction reads dialogFrame and must not find a removed
    // card.
    dialogFrame = nullptr;
    dialogMenu = nullptr;
}

fw::Sprite* InGame::helpAction(int mode) {
    struct Help {
        const char* key;
        const char* word;
        int frames;
        float x, y;
    };
    // The row number is the mode, so the order matters. Each row holds the text key, the word in
    // the frame names, the frame count, and the demo's offset from the card's centre, in units of
    // a card of 322 by 244.
    static const Help helps[5] = {{"INGAME_CLICK", "click", 13, 50, -38},
                                  {"INGAME_RIPPLES", "ripples", 25, 80, -59},
                                  {"INGAME_CLASSIC", "classic", 12, 71, -43},
                                  {"INGAME_LINE", "line", 15, 49, -37},
                                  {"INGAME_JUMPLE", "jumple", 17, 82, -43}};
    // A mode outside 0 to 4 falls back to the first row instead of reading past the table.
    const Help& help = helps[mode < 0 || mode > 4 ? 0 : mode];
    fw::Size frame = dialogFrame ? dialogFrame->getContentSize() : fw::Size();
    // Without an open dialog the size comes from the card's own frame, so the layout stays the
    // same.
    if (frame.width <= 0) {
        if (fw::SpriteFrame* card = fw::SpriteFrameCache::getInstance()->spriteFrameByName("help_frame.png")) {
            frame = card->getOriginalSize();
        }
    }
    fw::Sprite* content = fw::Sprite::create();
    fw::LabelBMFont* text = fw::LabelBMFont::create(QRNLocalizedString::getStringByKey(help.key),
                                                    DefinePictureName::sQRNfont1White, frame.width * 0.85f,
                                                    fw::TextAlignment::Center);
    text->setPosition(0.0f, frame.height * 50.0f / 244.0f);
    content->addChild(text);
    fw::Animation* demo = fw::Animation::create();
    // Frames count from 0: the click demo uses help_click0.png to help_click12.png, and at 0.15
    // seconds each one round takes 1.95 seconds.
    for (int i = 0; i < help.frames; ++i) demo->addSpriteFrameWithName(formatWord("help_%s%d.png", help.word, i));
    demo->setDelayPerUnit(0.15f);
    fw::Sprite* player = fw::Sprite::create();
    // Scales the table's offset to the real card: at 644 by 488 the click demo's (50, -38) becomes
    // (100, -76), right of and below the centre.
    player->setPosition(frame.width * help.x / 322.0f, frame.height * help.y / 244.0f);
    content->addChild(player);
    player->runAction(fw::RepeatForever::create(fw::Animate::create(demo)));
    return content;
}

void InGame::pauseAllSchedulerAndActions() {
    // The whole tree under this layer: the board's sprites sit deep below the clipping layer.
    setSubtreePaused(this, true);
}

// The counterpart of the freeze in bClick, covering the same tree; pauseResume calls it.
void InGame::resumeAllSchedulerAndActions() { setSubtreePaused(this, false); }

void InGame::showAdmobThanks() {
    // The tag shows whether the card is already up, so a second call neither stacks another card
    // nor pauses again.
    if (contentLayer->getChildByTag(kThanksTag)) return;
    fw::Director& director = fw::Director::getInstance();
    const fw::Size visible = director.getVisibleSize();
    fw::Sprite* frame = fw::Sprite::createWithSpriteFrameName("help_frame.png");
    // The centre of the visible area is a screen position and has to be converted to the layer's
    // own coordinates.
    frame->setPosition(contentLayer->convertToNodeSpace(director.getVisibleOrigin() +
                                                        fw::Vec2(visible.width / 2.0f, visible.height / 2.0f)));
    contentLayer->addChild(frame, 5, kThanksTag);
    const fw::Size size = frame->getContentSize();
    fw::LabelTTF* text = fw::LabelTTF::create(QRNLocalizedString::getStringByKey("AD_AFTER"), "STHeitiTC-Medium",
                                              24.0f / DefinePictureName::fontSizeScale,
                                              fw::Size(size.width * 0.85f, 0), fw::TextAlignment::Center);
    text->setPosition(size.width / 2.0f, size.height * 124.0f / 244.0f);
    frame->addChild(text);
    fw::MenuItemSprite* ok = captionButton("ALERT_CANCELBUTTONTITLE", fw::menuCallback(this, &InGame::shutThanks));
    fw::Menu* menu = fw::Menu::create(ok);
    menu->setPosition(size.width / 2.0f, size.height * 38.0f / 244.0f);
    frame->addChild(menu, 1);
    pauseToShowTask();
    // The pause bar takes no clicks while the card is up; shutThanks enables it again.
    mpauseEnabled(false);
    closeAD();
}

void InGame::shutThanks(fw::Ref*) {
    SoundManager::sharedInstance()->playEffectBTNOther();
    // With the tagged card gone, showAdmobThanks can open a new one. Play is not resumed here;
    // only the pause bar is unlocked.
    contentLayer->removeChildByTag(kThanksTag, true);
    mpauseEnabled(true);
}

void InGame::mpauseEnabled(bool flag) {
    // Nothing is remembered: without a bar the call has no effect, and a bar built later by
    // pause() does not know of it.
    if (pauseMenu) pauseMenu->setEnabled(flag);
}

void InGame::updateCoinsForUI() {
    // Reads the score again instead of taking an amount, so call it after the coins have changed,
    // as deductCoin does.
    if (coinsLabel) coinsLabel->setString(format("%d", score->getCoin()));
}
