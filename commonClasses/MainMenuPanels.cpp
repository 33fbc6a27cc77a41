// The main menu's panels and dialogs: the help pages, the credits, the review prompt, Back and the
// quit dialog.
#include "MainMenuSupport.h"

using namespace mainmenu;

namespace {

// Back is answered from the scheduler after this delay, and onKeyBack drops further presses until
// then.
constexpr float kBackDelaySec = 0.01f;
constexpr const char* kReviewRewardKey = "ReviewAddedCoin";
constexpr const char* kTtfFont = "STHeitiTC-Medium";
// Help texts keep inside this fraction of the panel's width.
constexpr float kHelpTextWidth = 0.9f;
// The app's settings file and its key for the address players may write to (empty: none).
constexpr const char* kConfigFile = "config/tidepool.plist";
constexpr const char* kContactKey = "ContactAddress";
constexpr const char* kBackKey = "MainMenu.back";

}  // namespace

// The help and the credits hide the ring and the sound switch, and whatever ends that state must
// show them again: btnPress, or noDown and yesDown when the review prompt follows. Hidden nodes
// also take no touches, since contains() and modeButtonAt() test visibility.
void MainMenu::showRingAndSound(bool visible) {
    if (modesContainer) modesContainer->setVisible(visible);
    if (soundButton) soundButton->setVisible(visible);
}

fw::MenuItemSprite* MainMenu::pageButton(const char* normal, const char* pressed,
                                         void (MainMenu::*handler)(fw::Ref*)) {
    return fw::MenuItemSprite::create(fw::Sprite::createWithSpriteFrameName(normal),
                                      fw::Sprite::createWithSpriteFrameName(pressed),
                                      fw::menuCallback(this, handler));
}

// Replaces openPanel without looking at its old value, so no panel may be open when it is called.
// touchEndedAt keeps to this, as touches are ignored while a panel is up.
void MainMenu::openHelp() {
    float W = menuSize.width, H = menuSize.height;
    forgetNameTag(kHelpOpenedKey);
    showRingAndSound(false);
    openPanel = fw::Sprite::createWithSpriteFrameName("help_bg.png");
    openPanel->setScale(Resources::minScaleFactor);
    openPanel->setPosition(fw::Vec2(W / 2.0f, H / 2.0f));
    addChild(openPanel, 4);
    fw::Size p = openPanel->getContentSize();

    fw::MenuItemSprite* close = pageButton("btn_shut.png", "btn_shut_press.png", &MainMenu::btnPress);
    fw::MenuItemSprite* next = pageButton("btn_next.png", "btn_next_press.png", &MainMenu::btnNext);
    fw::MenuItemSprite* back = pageButton("btn_back.png", "btn_back_press.png", &MainMenu::btnPrev);
    panelCloseButton = close;
    panelMenu = fw::Menu::create(close, back, next);
    // The menu's origin is the middle of the panel's bottom edge. Half a width right and a full
    // height up puts the close button on the top right corner; the arrows stand one button width
    // left and right of the middle.
    panelMenu->setPosition(fw::Vec2(p.width / 2.0f, 0.0f));
    close->setPosition(fw::Vec2(p.width / 2.0f, p.height));
    back->setPosition(fw::Vec2(-back->getContentSize().width, 0.0f));
    next->setPosition(fw::Vec2(next->getContentSize().width, 0.0f));
    openPanel->addChild(panelMenu);
    registerWithCursor(remoteController, panelMenu);

    // Pages count from 1 to 5, and the number picks both the picture and the entry in
    // addTextToHelp's table.
    helpPage = 1;
    helpPageImage = fw::Sprite::createWithSpriteFrameName("help_1.png");
    helpPageImage->setPosition(fw::Vec2(p.width / 2.0f, p.height / 2.0f));
    openPanel->addChild(helpPageImage);

    fw::LabelBMFont* title =
        fw::LabelBMFont::create(QRNLocalizedString::getStringByKey("HELP_TITLE"),
                                DefinePictureName::sQRNfontTitle, 0.0f, fw::TextAlignment::Center);
    title->setPosition(fw::Vec2(p.width / 2.0f, p.height * 669.0f / 750.0f));
    openPanel->addChild(title);

    // Needs helpPage and helpPageImage set first, because it moves that image and hangs the texts
    // on it.
    addTextToHelp();
    back->setVisible(false);
    back->setEnabled(false);
    // At most one arrow is hidden at a time; turnHelpPage shows this one again once page 1 is
    // left.
    hiddenArrow = back;
}

void MainMenu::btnNext(fw::Ref* sender) {
    turnHelpPage(sender, 1);
}

void MainMenu::btnPrev(fw::Ref* sender) {
    turnHelpPage(sender, -1);
}

// Step is 1 or -1, and the sender must be the arrow that was pressed, since that is the one hidden
// when the turn reaches an end.
void MainMenu::turnHelpPage(fw::Ref* sender, int step) {
    auto* button = dynamic_cast<fw::MenuItem*>(sender);
    const int from = step > 0 ? 1 : 5;  // the end the turn leaves
    const int to = step > 0 ? 5 : 1;    // the end it goes to
    if (!openPanel || !helpPageImage || !button || (step > 0 ? helpPage >= to : helpPage <= to)) return;
    SoundManager::sharedInstance()->playEffectBTNOther();
    helpPage += step;
    if (helpPage == to) {
        button->setVisible(false);
        button->setEnabled(false);
        hiddenArrow = button;
    } else if (helpPage == from + step && hiddenArrow) {
        // One page past the end just left: from 1 to 2, helpPage equals 1 + 1 and the back arrow
        // returns; from 5 to 4 it equals 5 - 1 and the next arrow returns.
        hiddenArrow->setVisible(true);
        hiddenArrow->setEnabled(true);
    }
    fw::Size p = openPanel->getContentSize();
    // The page's texts and small pictures are its children, so they go with it and addTextToHelp
    // starts afresh.
    helpPageImage->removeFromParent(true);
    helpPageImage = fw::Sprite::createWithSpriteFrameName(numbered("help_%d.png", helpPage));
    helpPageImage->setPosition(fw::Vec2(p.width / 2.0f, p.height / 2.0f));
    openPanel->addChild(helpPageImage);
    addTextToHelp();
}

void MainMenu::addTextToHelp() {
    if (!openPanel || !helpPageImage) return;
    struct Element {
        const char* text;   // a localised text key, or
        const char* image;  // a picture frame
        // The element stands k / d of the page image's height below that image's bottom edge.
        float k, d;
    };
    struct Page {
        // Height of the page image on the panel, in 750ths of the panel's height.
        float y;
        std::vector<Element> elements;
    };
    static const Page pages[5] = {
        {402, {{"HELP_FIVEMODES", nullptr, 88, 405}}},
        {555,
         {{"HELP_HOTMODE", nullptr, 60, 70},
          {nullptr, "help_2_1.png", 133, 70},
          {nullptr, "help_2_2.png", 191, 70},
          {nullptr, "help_2_3.png", 259, 70},
          {"HELP_COMBO", nullptr, 378, 70}}},
        {579,
         {{"HELP_TIME", nullptr, 95, 78},
          {nullptr, "help_3_2.png", 158, 78},
          {nullptr, "help_3_1.png", 250, 78},
          {"HELP_NEXTLEVEL", nullptr, 395, 78}}},
        {440, {{"HELP_MISSIONS", nullptr, 93, 370}}},
        {543,
         {{"HELP_COINS", nullptr, 96, 170},
          {nullptr, "help_5_1.png", 261, 170},
          {"HELP_ADDCOINS", nullptr, 348, 170}}},
    };
    // helpPage must be 1 to 5 here; openHelp starts it at 1 and turnHelpPage stops at both ends.
    const Page& page = pages[helpPage - 1];
    fw::Size p = openPanel->getContentSize();
    helpPageImage->setPosition(fw::Vec2(p.width / 2.0f, p.height * page.y / 750.0f));
    fw::Size i = helpPageImage->getContentSize();
    for (const Element& e : page.elements) {
        fw::Node* node = nullptr;
        if (e.text) {
            node =
                fw::LabelBMFont::create(QRNLocalizedString::getStringByKey(e.text),
                                        DefinePictureName::sQRNfont1White, 0.0f, fw::TextAlignment::Center);
            // A line longer than the panel (some languages say more) is shrunk to fit inside it.
            float width = node->getContentSize().width;
            if (width > kHelpTextWidth * p.width) node->setScale(kHelpTextWidth * p.width / width);
        } else {
            node = fw::Sprite::createWithSpriteFrameName(e.image);
        }
        // Negative y lies below the image. On page 2, 60 / 70 puts the first text 0.86 image
        // heights under it and 259 / 70 puts the last picture 3.7 heights under it.
        node->setPosition(fw::Vec2(i.width / 2.0f, -i.height * e.k / e.d));
        helpPageImage->addChild(node);
    }
}

// Built like openHelp, with the same need for no open panel, and closed through the same btnPress.
void MainMenu::openCredit() {
    float W = menuSize.width, H = menuSize.height;
    forgetNameTag(kCreditsOpenedKey);
    showRingAndSound(false);
    openPanel = fw::Sprite::createWithSpriteFrameName("credit.png");
    openPanel->setScale(Resources::minScaleFactor);
    openPanel->setPosition(fw::Vec2(W / 2.0f, H / 2.0f));
    addChild(openPanel, 4);
    fw::Size p = openPanel->getContentSize();

    fw::MenuItemSprite* close = pageButton("btn_shut.png", "btn_shut_press.png", &MainMenu::btnPress);
    // btnPress closes both panels; this tag tells it that the credits were the one, which may
    // bring the review prompt.
    close->setTag(kCreditsCloseTag);
    panelCloseButton = close;
    panelMenu = fw::Menu::create(close);
    panelMenu->setTag(4);
    panelMenu->setPosition(fw::Vec2());
    close->setPosition(fw::Vec2(p.width, p.height));
    openPanel->addChild(panelMenu);
    registerWithCursor(remoteController, panelMenu);

    fw::LabelBMFont* title =
        fw::LabelBMFont::create(QRNLocalizedString::getStringByKey("CREDITS_TITLE"),
                                DefinePictureName::sQRNfontTitle, 0.0f, fw::TextAlignment::Center);
    title->setPosition(fw::Vec2(p.width / 2.0f, p.height * 669.0f / 750.0f));
    title->setTag(5);
    openPanel->addChild(title);
    addChildToCredit(true);
}

// Returns an empty string when the key is absent or its value is not text, so the caller needs one
// test to leave the contact out.
std::string MainMenu::creditsContactAddress() {
    fw::ValueMap config = fw::readPlistDictionary(kConfigFile);
    auto found = config.find(kContactKey);
    if (found == config.end()) return std::string();
    if (!found->second.isString()) {
        fw::log("MainMenu: %s in %s is not a text; the credits show no contact", kContactKey, kConfigFile);
        return std::string();
    }
    return found->second.asString();
}

void MainMenu::addChildToCredit(bool) {
    if (!openPanel) return;
    fw::Size p = openPanel->getContentSize();
    // HD font sizes and offsets are divided by this: where it is 2, the names' 18 points become 9.
    float fontScale = DefinePictureName::fontSizeScale;
    // Turns 750ths of the panel's height into its own units, so at(375) is half way up.
    auto at = [&p](float units) { return p.height * units / 750.0f; };
    auto caption = [&](const char* key, float y) {
        fw::LabelBMFont* label =
            fw::LabelBMFont::create(QRNLocalizedString::getStringByKey(key), DefinePictureName::sQRNfont2Blue,
                                    0.0f, fw::TextAlignment::Center);
        label->setPosition(fw::Vec2(p.width / 2.0f, y));
        openPanel->addChild(label);
    };
    auto nameText = [&](const std::string& text, float y) {
        fw::LabelTTF* label =
            fw::LabelTTF::create(text, kTtfFont, 18.0f / fontScale, fw::Size(), fw::TextAlignment::Center);
        // Anchored at its top middle, so a name hangs down from y and extra lines grow away from
        // the caption above.
        label->setAnchorPoint(fw::Vec2(0.5f, 1.0f));
        label->setPosition(fw::Vec2(p.width / 2.0f, y));
        openPanel->addChild(label);
    };
    auto name = [&](const char* key, float y) { nameText(QRNLocalizedString::getStringByKey(key), y); };

    char version[128];
    std::snprintf(version, sizeof version, "%s", InvokingJava::getVersionName().c_str());
    fw::LabelTTF* versionLabel =
        fw::LabelTTF::create(version, kTtfFont, 16.0f / fontScale, fw::Size(), fw::TextAlignment::Center);
    versionLabel->setPosition(fw::Vec2(p.width * 500.0f / 552.0f, at(20)));
    openPanel->addChild(versionLabel);

    // The game title and the rights line stand 12 HD points higher: on the SD canvas that is 6, or
    // the title above would run into them.
    const float lift = 12.0f / fontScale;
    caption("CREDITS_GAMETITLE", at(620) + lift);
    name("CREDITS_COPYRIGHT", at(610) + lift);
    // The contact line shows the address the app's settings file gives, and only when it gives one:
    // the credits never show an address nobody answers.
    std::string contact = creditsContactAddress();
    // With no address the space at 500 and 490 stays blank, as the roles below have fixed heights.
    if (!contact.empty()) {
        caption("CREDITS_CONTACT", at(500));
        nameText(contact, at(490));
    }
    struct Role {
        const char* caption;
        const char* name;
        float y;
    };
    // The roles stand 60 units apart, from 440 down to 200, and a name's top edge is 10 units
    // under its caption's position.
    const Role roles[] = {{"CREDITS_ROLE_SUPERVISOR", "CREDITS_ROLE_SUPERVISOR_NAME", 440},
                          {"CREDITS_ROLE_DESIGN", "CREDITS_ROLE_DESIGN_NAME", 380},
                          {"CREDITS_ROLE_ART", "CREDITS_ROLE_ART_NAME", 320},
                          {"CREDITS_ROLE_CODE", "CREDITS_ROLE_CODE_NAME", 260},
                          {"CREDITS_ROLE_MUSICANDMUSIC", "CREDITS_ROLE_MUSICANDMUSIC_NAME", 200}};
    for (const Role& r : roles) {
        caption(r.caption, at(r.y));
        name(r.name, at(r.y - 10.0f));
    }
}

void MainMenu::btnPress(fw::Ref* sender) {
    if (!openPanel) return;
    // Kept alive by the menu item's activation while the panel holding it goes.
    auto* button = dynamic_cast<fw::Node*>(sender);
    // The button belongs to the panel, so its tag has to be read before the panel is removed.
    int tag = button ? button->getTag() : fw::Node::kInvalidTag;
    unregisterFromCursor(remoteController, panelMenu);
    SoundManager::sharedInstance()->playEffectBTNShut();
    openPanel->removeFromParent(true);
    // The menu, buttons and page image went with the panel, so the pointers to them are cleared;
    // other methods read null as nothing open. Clearing openPanel also lets the main menu's
    // touches through again.
    openPanel = nullptr;
    panelMenu = nullptr;
    panelCloseButton = nullptr;
    helpPageImage = nullptr;
    hiddenArrow = nullptr;
    pressedItem = nullptr;
    // The roll is 0 to 99: a rate of 25 asks at 25 of 100 closings, and -1, set by yesDown, does
    // not ask. If the prompt comes, the ring stays hidden until it is answered.
    if (tag == kCreditsCloseTag && int(fw::random32() % 100) < showReviewRate) {
        showReviewPrompt();
    } else {
        showRingAndSound(true);
    }
}

// ---- dialogs ----

fw::Menu* MainMenu::buildDialog(fw::Node* frame, const std::string& text, void (MainMenu::*no)(fw::Ref*),
                                void (MainMenu::*yes)(fw::Ref*)) {
    // Offsets are fractions of a frame measured as 412 by 214, so 206 / 412 is its middle. The
    // caller keeps the returned menu in dialogMenu, to register it with the cursor and to
    // unregister it before the frame is removed.
    fw::Size f = frame->getContentSize();
    fw::LabelBMFont* message =
        fw::LabelBMFont::create(text, DefinePictureName::sQRNfont5White, 0.0f, fw::TextAlignment::Center);
    message->setPosition(fw::Vec2(f.width * 206.0f / 412.0f, f.height * 115.0f / 214.0f));
    frame->addChild(message);

    auto button = [this](const char* key, void (MainMenu::*handler)(fw::Ref*)) {
        fw::MenuItemSprite* item = pageButton("tip_btn.png", "tip_btn_press.png", handler);
        fw::Size b = item->getContentSize();
        fw::LabelBMFont* label =
            fw::LabelBMFont::create(QRNLocalizedString::getStringByKey(key),
                                    DefinePictureName::sQRNfont1White, 0.0f, fw::TextAlignment::Center);
        label->setPosition(fw::Vec2(b.width * 42.0f / 84.0f, b.height * 20.0f / 48.0f));
        item->addChild(label, 1);
        return item;
    };
    fw::MenuItemSprite* noButton = button("INGAME_NO", no);
    fw::MenuItemSprite* yesButton = button("INGAME_YES", yes);
    fw::Menu* menu = fw::Menu::create(noButton, yesButton);
    menu->setPosition(fw::Vec2(f.width / 2.0f, f.height * 50.0f / 214.0f));
    // Items are laid out from left to right in the order given to create, so No is on the left,
    // with one button width between the two.
    menu->alignItemsHorizontallyWithPadding(noButton->getContentSize().width);
    frame->addChild(menu);
    return menu;
}

void MainMenu::showReviewPrompt() {
    float W = menuSize.width, H = menuSize.height;
    // The main menu's own touches stop while the prompt is up; noDown and yesDown must turn them
    // on again.
    setTouchEnabled(false);
    reviewLayer = fw::Layer::create();
    if (Helper::getIsAndroidTV()) reviewLayer->setScale(2.0f);
    addChild(reviewLayer, 4);
    fw::Sprite* frame = fw::Sprite::createWithSpriteFrameName("help_frame.png");
    frame->setPosition(fw::Vec2(W / 2.0f, H / 2.0f));
    frame->setScale(Resources::minScaleFactor);
    reviewLayer->addChild(frame, 4);
    std::string text = QRNLocalizedString::getStringByKey("SHOP_Prompt3");
    if (!store()->getBoolForKey(kReviewRewardKey, false)) {
        text = text + "\n" + QRNLocalizedString::getStringByKey("ADD_COINS_FOR_REVIEW");
    }
    dialogMenu = buildDialog(frame, text, &MainMenu::noDown, &MainMenu::yesDown);
    registerWithCursor(remoteController, dialogMenu);
}

void MainMenu::yesDown(fw::Ref*) {
    if (!reviewLayer) return;
    unregisterFromCursor(remoteController, dialogMenu);
    dialogMenu = nullptr;
    SoundManager::sharedInstance()->playEffectBTNOther();
    addCoinsForReviewOnce();
    // No roll of 0 to 99 is below -1, so btnPress stops asking once the player has agreed.
    showReviewRate = -1;
    reviewLayer->removeFromParent(true);
    reviewLayer = nullptr;
    showRingAndSound(true);
    setTouchEnabled(true);
    // Opened last, when the prompt is gone and touches are back on, so the player returns to a
    // working menu.
    InvokingJava::openUrl(kReviewUrl);
}

// Also called by backReaction with a null sender, so it must not rely on the argument.
void MainMenu::noDown(fw::Ref*) {
    if (!reviewLayer) return;
    unregisterFromCursor(remoteController, dialogMenu);
    dialogMenu = nullptr;
    SoundManager::sharedInstance()->playEffectBTNOther();
    showReviewRate = 25;
    setTouchEnabled(true);
    reviewLayer->removeFromParent(true);
    reviewLayer = nullptr;
    showRingAndSound(true);
}

void MainMenu::onKeyBack() {
    if (isScheduled(kBackKey)) return;
    // The panels are torn down from the scheduler and not inside the key event itself.
    scheduleOnce([this](float dt) { backReaction(dt); }, kBackKey, kBackDelaySec);
}

// Each press deals with one thing at most: the policy panel swallows it, then an open panel, the
// review prompt or the quit dialog is closed, and with none of them up the quit dialog opens.
void MainMenu::backReaction(float) {
    if (getChildByTag(kPolicyPanelTag)) return;
    if (openPanel) {
        // Passing the close button gives btnPress its tag, so leaving the credits with Back can
        // bring the review prompt just as a tap does.
        btnPress(panelCloseButton);
    } else if (reviewLayer) {
        noDown(nullptr);
    } else if (quitLayer) {
        noQuitApp(nullptr);
    } else {
        showQuitDialog();
    }
}

void MainMenu::showQuitDialog() {
    float W = menuSize.width, H = menuSize.height;
    // The ring stays visible under the shade here, so turning touches off is what keeps it from
    // being pressed.
    setTouchEnabled(false);
    quitLayer = fw::Layer::create();
    addChild(quitLayer, 100);
    fw::Sprite* shade = fw::Sprite::create();
    shade->setTextureRect(fw::Rect(0, 0, 2000, 2000));
    shade->setColor(fw::Color3B::black());
    shade->setOpacity(200);
    shade->setPosition(fw::Vec2(W / 2.0f, H / 2.0f));
    quitLayer->addChild(shade);
    fw::Sprite* frame = fw::Sprite::createWithSpriteFrameName("help_frame.png");
    frame->setPosition(fw::Vec2(W / 2.0f, H / 2.0f));
    // Shrunk like every other panel, so its buttons stay inside a narrow screen.
    frame->setScale(Resources::minScaleFactor);
    quitLayer->addChild(frame);
    dialogMenu = buildDialog(frame, QRNLocalizedString::getStringByKey("CLOSE_APP_MESSAGE"),
                             &MainMenu::noQuitApp, &MainMenu::quitApp);
    if (remoteController) {
        quitLayer->setScale(0.7f);
        registerWithCursor(remoteController, dialogMenu);
    }
}

void MainMenu::quitApp(fw::Ref*) {
    NotificationHelper::notification();
    // Stored values are written out before the director ends the app.
    store()->flush();
    fw::Director::getInstance().end();
}

void MainMenu::noQuitApp(fw::Ref*) {
    if (!quitLayer) return;
    unregisterFromCursor(remoteController, dialogMenu);
    quitLayer->removeFromParent(false);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    quitLayer = nullptr;
    dialogMenu = nullptr;
}
