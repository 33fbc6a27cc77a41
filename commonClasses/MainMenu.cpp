#include "MainMenu.h"

#include "ReducedMotion.h"

#include <cmath>
#include <cstdio>

#include "ADHelper.h"
#include "DefinePictureName.h"
#include "FireTVController.h"
#include "FireTVMenuController.h"
#include "Helper.h"
#include "InvokingJava.h"
#include "LocalLists.h"
#include "NotificationHelper.h"
#include "Players.h"
#include "PolicyPanel.h"
#include "QRNLocalizedString.h"
#include "RemoteKeyCodes.h"
#include "Resources.h"
#include "Score.h"
#include "SoundManager.h"
#include "UserEncrytionUtil.h"
#include "VisiblePoint.h"
#include "VisibleRect.h"
#include "actions/Actions.h"
#include "core/Director.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "core/TransitionFade.h"
#include "input/Touch.h"
#include "platform/Plist.h"
#include "sprites/Animation.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrameCache.h"
#include "sprites/TextureCache.h"
#include "store/UserDefault.h"
#include "text/LabelBMFont.h"
#include "text/LabelTTF.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

int showReviewRate = 100;

const char* MainMenu::kReviewUrl = "https://tidepool.example.org/review";

namespace {

constexpr float kFrameSec = 0.1f;
constexpr float kSlideSec = 0.4f;
constexpr float kButtonFlightSec = 0.5f;
// The ring turns this many degrees per second (anticlockwise); the diamond and the buttons turn
// back as much, so they stay upright.
constexpr float kRingDegreesPerSec = -10.0f;
// A touch counts as on a mode button within this fraction of its width from its centre.
constexpr float kModeHitFraction = 5.0f / 12.0f;
constexpr float kBackDelaySec = 0.01f;
constexpr const char* kReviewRewardKey = "ReviewAddedCoin";
// Stored once the crab's help or the octopus's credits have been opened: their name plates go.
constexpr const char* kHelpOpenedKey = "menuHelpOpened";
constexpr const char* kCreditsOpenedKey = "menuCreditsOpened";
constexpr int kNameTagTag = 60;
constexpr const char* kTtfFont = "STHeitiTC-Medium";
// Help texts keep inside this fraction of the panel's width.
constexpr float kHelpTextWidth = 0.9f;
// The app's settings file and its key for the address players may write to (empty: none).
constexpr const char* kConfigFile = "config/tidepool.plist";
constexpr const char* kContactKey = "ContactAddress";
constexpr const char* kIntroKey = "MainMenu.intro";
constexpr const char* kBackKey = "MainMenu.back";

// The remote cursor (on a TV box) learns or forgets a menu's buttons; without one nothing happens.
void registerWithCursor(FireTVController* remote, fw::Menu* menu) {
    if (remote && menu) remote->getMenuController()->addMenuItems(menu);
}
void unregisterFromCursor(FireTVController* remote, fw::Menu* menu) {
    if (remote && menu) remote->getMenuController()->removeMenuItems(menu);
}

struct ModeButtonFrames {
    const char* normal;
    const char* pressed;
};
// By mode number: 0 click, 1 ripples, 2 classic, 3 line, 4 jumple.
const ModeButtonFrames kModeFrames[5] = {{"btn_click.png", "btn_click_press.png"},
                                         {"btn_ripple.png", "btn_ripple_press.png"},
                                         {"btn_classic.png", "btn_classic_press.png"},
                                         {"btn_line.png", "btn_line_press.png"},
                                         {"btn_jumple.png", "btn_jumple_press.png"}};

std::string numbered(const char* format, int n) {
    char name[96];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Frames `format` for first … last (each `delaySec`), played `loops` times.
fw::Animate* animateFrames(const char* format, int first, int last, float delaySec, unsigned loops = 1) {
    fw::Animation* animation = fw::Animation::create();
    for (int i = first; i <= last; ++i) animation->addSpriteFrameWithName(numbered(format, i));
    animation->setDelayPerUnit(delaySec);
    animation->setLoops(loops);
    return fw::Animate::create(animation);
}

// A sprite showing `format` for first … last over and over.
fw::Sprite* loopingSprite(const char* format, int first, int last) {
    fw::Sprite* sprite = fw::Sprite::createWithSpriteFrameName(numbered(format, first));
    sprite->runAction(fw::RepeatForever::create(animateFrames(format, first, last, kFrameSec)));
    return sprite;
}

// Swells down to 95 % of `scale` and back, once a second, forever.
fw::Action* breathing(float scale) {
    return fw::RepeatForever::create(
        fw::Sequence::create(fw::ScaleTo::create(0.5f, 0.95f * scale), fw::ScaleTo::create(0.5f, scale)));
}

bool hasFrame(const char* name) {
    return fw::SpriteFrameCache::getInstance()->hasSpriteFrame(name);
}

fw::UserDefault* store() {
    return fw::UserDefault::getInstance();
}

}  // namespace

fw::Scene* MainMenu::scene(bool) {
    fw::Scene* scene = fw::Scene::create();
    if (MainMenu* layer = MainMenu::create()) scene->addChild(layer);
    return scene;
}

MainMenu* MainMenu::create() {
    return fw::createAutoreleased<MainMenu>();
}

MainMenu::~MainMenu() {
    fw::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    fw::TextureCache::getInstance()->removeUnusedTextures();
}

bool MainMenu::init() {
    if (!MyLayer::init()) return false;
    menuSize = fw::Director::getInstance().getWinSize();
    NotificationHelper::cancelNotification();

    fw::SpriteFrameCache* frames = fw::SpriteFrameCache::getInstance();
    frames->removeSpriteFrames();
    for (const std::string* atlas :
         {&DefinePictureName::sQRNeffectBtn, &DefinePictureName::sQRNmermaind,
          &DefinePictureName::sQRNwaterWeeds, &DefinePictureName::sQRNbubble, &DefinePictureName::sQRNcredit,
          &DefinePictureName::sQRNhelp, &DefinePictureName::sQRNsplash, &DefinePictureName::sQRNbrandScreen,
          &DefinePictureName::sQRNhelpFrame, &DefinePictureName::sQRNsplashBg}) {
        frames->addSpriteFramesWithFile(*atlas);
    }

    remoteController = nullptr;
    ripplesButton = clickButton = classicButton = lineButton = jumpleButton = nullptr;
    openPanel = nullptr;
    pressedItem = nullptr;
    creatureScale = Resources::minScaleFactor;

    placeScenery();
    scheduleOnce([this](float dt) { startIntro(dt); }, kIntroKey, 0.0f);
    setTouchEnabled(true);
    return true;
}

void MainMenu::placeScenery() {
    float W = menuSize.width, H = menuSize.height;
    float B = VisiblePoint::bottom().y;
    float s = Resources::minScaleFactor;

    fw::Sprite* background = fw::Sprite::createWithSpriteFrameName("splash_bg.png");
    background->setPosition(fw::Vec2(W / 2.0f, H / 2.0f + B));
    addChild(background, -1);

    fw::Sprite* grass = fw::Sprite::createWithSpriteFrameName("octupos_grass.png");
    fw::Size g = grass->getContentSize();
    grass->setPosition(fw::Vec2(g.width / 2.0f - W * 64.0f / 640.0f, g.height / 2.0f + H * 200.0f / 960.0f));
    addChild(grass, 1);

    float weedHeight = fw::Sprite::createWithSpriteFrameName("waterweeds_1.png")->getContentSize().height;
    fw::Sprite* weeds = loopingSprite("waterweeds_%d.png", 1, 6);
    weeds->setPosition(fw::Vec2(W / 2.0f, (weedHeight / 2.0f - 5.0f) * s + B));
    weeds->setScale(s);
    addChild(weeds, 4);

    fw::Sprite* bubbles = loopingSprite("bubble_%d.png", 1, 29);
    bubbles->setPosition(fw::Vec2(W * 219.0f / 768.0f, H * 456.0f / 1024.0f));
    bubbles->setScale(s);
    addChild(bubbles, 1);

    // The light rays are loose images, one per frame, cut to the canvas.
    fw::Animation* rays = fw::Animation::create();
    for (int i = 0; i <= 18; ++i) {
        std::string file = numbered("TP/sunshine/sunshine/sunshine_%d.png", i);
        if (fw::SpriteFrame* frame = fw::SpriteFrame::create(file, fw::Rect(0, 0, W, H))) {
            rays->addSpriteFrame(frame);
        } else {
            rays->addBlankFrame();
        }
    }
    rays->setDelayPerUnit(kFrameSec);
    fw::Sprite* sunshine = fw::Sprite::create();
    if (!rays->getFrames().empty()) sunshine->setDisplayFrame(rays->getFrames().front().get());
    sunshine->setPosition(fw::Vec2(W * 18.0f / 30.0f, H / 2.0f));
    sunshine->runAction(fw::RepeatForever::create(fw::Animate::create(rays)));
    addChild(sunshine, 2);

    staticShell = fw::Sprite::createWithSpriteFrameName("shell1.png");
    staticShell->setPosition(fw::Vec2(W * 387.0f / 768.0f, H * 145.0f / 2048.0f + B));
    staticShell->setScale(s);
    addChild(staticShell, 1);
}

// ---- intro ----

void MainMenu::startIntro(float) {
    introTitle();
}

void MainMenu::introTitle() {
    float W = menuSize.width, H = menuSize.height;
    float T = VisiblePoint::top().y;
    float s = Resources::minScaleFactor;
    fw::Sprite* title = fw::Sprite::createWithSpriteFrameName("title1.png");
    float h = title->getContentSize().height;
    float startY = T + h * s / 2.0f;
    fw::Vec2 end(W / 2.0f, T - h * 0.4f * s);
    title->setPosition(fw::Vec2(W / 2.0f, startY));
    title->setScale(s);
    addChild(title, 1);

    fw::Sprite* quintet = fw::Sprite::createWithSpriteFrameName("title_quintet.png");
    quintet->setPosition(fw::Vec2(W * 400.0f / 640.0f, startY - H * 350.0f / 960.0f * s));
    quintet->setScale(s);
    // Behind the ring (the content layer, z 1): where the two meet the buttons stay whole.
    addChild(quintet, 0);

    title->runAction(fw::Sequence::create(fw::MoveTo::create(kSlideSec, end),
                                          fw::CallFuncN::create([this, end, s](fw::Node* moving) {
                                              moving->removeFromParent(true);
                                              fw::Sprite* animated = loopingSprite("title%d.png", 1, 3);
                                              animated->setPosition(end);
                                              animated->setScale(s);
                                              addChild(animated, 1);
                                              introMermaid();
                                          })));
}

void MainMenu::introMermaid() {
    float W = menuSize.width, H = menuSize.height;
    float B = VisiblePoint::bottom().y;
    fw::Vec2 O = VisiblePoint::leftBottom();
    float s = Resources::minScaleFactor;
    bool tv = Helper::getIsAndroidTV();
    fw::Sprite* mermaid = fw::Sprite::createWithSpriteFrameName("Mermaid_animation1.png");
    float w = mermaid->getContentSize().width;
    mermaid->setPosition(O + fw::Vec2(-w * s / 2.0f, H * 390.0f / 1024.0f));
    mermaid->setScale(s);
    mermaid->setVisible(!tv);
    addChild(mermaid, 0);
    fw::Vec2 end(W * 481.0f / 768.0f, H * 390.0f / 1024.0f + B);
    mermaid->runAction(fw::Sequence::create(
        fw::MoveTo::create(kSlideSec, end), fw::CallFuncN::create([this, end, s, tv](fw::Node* moving) {
            moving->removeFromParent(true);
            fw::Sprite* animated = loopingSprite("Mermaid_animation%d.png", 1, 6);
            animated->setPosition(end);
            animated->setScale(s);
            animated->setVisible(!tv);
            // Behind the ring (the content layer, z 1), which she would otherwise half cover.
            addChild(animated, 0);
            introRing();
        })));
}

void MainMenu::introRing() {
    float W = menuSize.width, H = menuSize.height;
    modesContainer = fw::Sprite::create();
    modesContainer->setPosition(fw::Vec2(W * 353.0f / 768.0f, H * 552.0f / 1024.0f));
    modesContainer->setScale(Helper::getIsAndroidTV() ? 1.0f : Resources::minScaleFactor);
    getContentLayer()->addChild(modesContainer, 1);
    if (openPanel) modesContainer->setVisible(false);  // a panel opened while the intro ran

    diamond = fw::Sprite::createWithSpriteFrameName("diamond.png");
    diamond->setScale(0.0f);
    modesContainer->addChild(diamond, 1);
    diamond->runAction(fw::Sequence::create(fw::ScaleTo::create(kSlideSec, 1.0f),
                                            fw::CallFunc::create([this] { introModeButtons(); })));
}

void MainMenu::introModeButtons() {
    float W = menuSize.width;
    int t = int(menuSize.height);
    // The mode buttons fly out of the diamond's centre to their places on the ring.
    modesContainer->addChild(fw::Sprite::createWithSpriteFrameName("diamond_light.png"));
    struct Flight {
        fw::Sprite** button;
        int mode;
        fw::Vec2 control1, control2, end;
    };
    const Flight flights[] = {
        {&classicButton,
         2,
         {W * 76 / 768, float(t * -140 / 1024)},
         {W * 212 / 768, float(t * -65 / 1024)},
         {W * 138 / 768, float(t * 70 / 1024)}},
        {&lineButton,
         3,
         {W * -102 / 768, float(t * -113 / 1024)},
         {W * 7 / 768, float(t * -116 / 1024)},
         {W * 110 / 768, float(t * -107 / 1024)}},
        {&jumpleButton,
         4,
         {W * -132 / 768, float(t / 16)},
         {W * -201 / 768, float(t * -68 / 1024)},
         {W * -67 / 768, float(t * -135 / 1024)}},
        {&clickButton,
         0,
         {W * 29 / 768, float(t * 145 / 1024)},
         {W * -119 / 768, float(t * 173 / 1024)},
         {W * -149 / 768, float(t * 25 / 1024)}},
        {&ripplesButton,
         1,
         {W * 154 / 768, float(t * 22 / 1024)},
         {W * 131 / 768, float(t * 174 / 1024)},
         {W * -20 / 768, float(t * 150 / 1024)}},
    };
    for (const Flight& f : flights) {
        fw::Sprite* button = fw::Sprite::createWithSpriteFrameName(kModeFrames[f.mode].normal);
        *f.button = button;
        button->setPosition(fw::Vec2());
        button->setScale(0.2f);
        button->setOpacity(1);
        // Above the diamond: the ring's disk is wider than the circle the buttons fly to.
        modesContainer->addChild(button, 2);
        fw::FiniteTimeAction* flight = fw::Spawn::create(
            fw::BezierTo::create(kButtonFlightSec, fw::BezierConfig{f.control1, f.control2, f.end}),
            fw::ScaleTo::create(kButtonFlightSec, 1.0f), fw::FadeIn::create(kButtonFlightSec));
        if (f.mode == 0) {
            button->runAction(fw::Sequence::create(flight, fw::CallFunc::create([this] {
                                                       introTurning();
                                                       introSoundButton();
                                                   })));
        } else {
            button->runAction(flight);
        }
    }
}

void MainMenu::introTurning() {
    // With reduced motion the ring stands still where the intro left it.
    if (ReducedMotion::isOn()) return;
    modesContainer->runAction(fw::RepeatForever::create(fw::RotateBy::create(1.0f, kRingDegreesPerSec)));
    for (fw::Sprite* button : {ripplesButton, clickButton, classicButton, lineButton, jumpleButton}) {
        button->runAction(fw::RepeatForever::create(fw::Spawn::create(
            fw::RotateBy::create(1.0f, -kRingDegreesPerSec),
            fw::Sequence::create(fw::ScaleTo::create(0.5f, 0.95f), fw::ScaleTo::create(0.5f, 1.0f)))));
    }
    diamond->runAction(fw::RepeatForever::create(fw::RotateBy::create(1.0f, -kRingDegreesPerSec)));
}

void MainMenu::introSoundButton() {
    float W = menuSize.width, H = menuSize.height;
    fw::Vec2 O = VisiblePoint::leftBottom();
    bool tv = Helper::getIsAndroidTV();
    bool music = SoundManager::sharedInstance()->getMusicPlay();
    soundButton = fw::Sprite::createWithSpriteFrameName(music ? "sound2.png" : "sound_off.png");
    float scale = tv ? 0.7f : Resources::minScaleFactor;
    soundButton->setScale(scale);
    float y =
        tv ? VisiblePoint::getVisibleRect().size.height * 750.0f / 1024.0f + O.y : H * 750.0f / 1024.0f - O.y;
    soundButton->setPosition(fw::Vec2(W + soundButton->getContentSize().width / 2.0f * scale, y));
    if (openPanel) soundButton->setVisible(false);
    addChild(soundButton, 1);
    soundButton->runAction(
        fw::Sequence::create(fw::MoveTo::create(kSlideSec, fw::Vec2(W * 644.0f / 768.0f - O.x, y)),
                             fw::CallFunc::create([this] { introCrab(); })));
}

void MainMenu::introCrab() {
    float W = menuSize.width, H = menuSize.height;
    float B = VisiblePoint::bottom().y;
    if (SoundManager::sharedInstance()->getMusicPlay()) SoundManager::sharedInstance()->playMenuMusic();
    if (!hasFrame("crab2.png")) {
        fw::log("MainMenu: no frame \"crab2.png\"; the menu stays without its crab, octopus and shell");
        return;
    }
    float scale = Helper::getIsAndroidTV() ? creatureScale / 2.0f : creatureScale;
    crab = fw::Sprite::create();
    crab->setPosition(fw::Vec2(W * 1291.0f / 1536.0f, -H * 150.0f / 1024.0f + B));
    crab->setScale(scale);
    addChild(crab, 3);
    fw::Animation* claws = fw::Animation::create();
    claws->addSpriteFrameWithName("crab2.png");
    claws->addSpriteFrameWithName("crab1.png");
    claws->setDelayPerUnit(kFrameSec);
    claws->setLoops(5);
    crab->runAction(fw::Sequence::create(
        fw::Spawn::create(fw::Animate::create(claws),
                          fw::MoveBy::create(kSlideSec, fw::Vec2(0.0f, H * 224.0f / 1024.0f))),
        fw::CallFuncN::create([this, scale](fw::Node* node) {
            introOctopus();
            node->runAction(breathing(scale));
            // Over its left claw: the crab stands near the right edge, where a wide screen ends.
            const fw::Size size = node->getContentSize();
            addNameTag(crab, "MENU_TAG_HELP", kHelpOpenedKey, fw::Vec2(size.width * 0.1f, size.height * 1.05f));
        })));
}

void MainMenu::introOctopus() {
    float H = menuSize.height;
    float L = VisiblePoint::left().x;
    if (!hasFrame("octupos1.png")) {
        fw::log("MainMenu: no frame \"octupos1.png\"; the menu stays without its octopus and shell");
        return;
    }
    float scale = Helper::getIsAndroidTV() ? creatureScale / 2.0f : creatureScale;
    octopus = fw::Sprite::createWithSpriteFrameName("octupos1.png");
    float w = octopus->getContentSize().width;
    octopus->setPosition(fw::Vec2(-w / 2.0f, H * 635.0f / 2048.0f));
    octopus->setScale(scale);
    addChild(octopus, 0);
    octopus->runAction(
        fw::Sequence::create(fw::MoveTo::create(kSlideSec, fw::Vec2(L + 0.4f * w, H * 635.0f / 2048.0f)),
                             fw::CallFunc::create([this] { introShellAndOctopus(); })));
}

void MainMenu::introShellAndOctopus() {
    float W = menuSize.width, H = menuSize.height;
    float B = VisiblePoint::bottom().y;
    float L = VisiblePoint::left().x;
    float s = Resources::minScaleFactor;
    bool tv = Helper::getIsAndroidTV();

    if (staticShell) {
        staticShell->removeFromParent(true);
        staticShell = nullptr;
    }
    shell = fw::Sprite::create();
    shell->setPosition(fw::Vec2(W * 387.0f / 768.0f, H * 145.0f / 2048.0f + B));
    shell->setScale(s);
    addChild(shell, 3);
    shell->runAction(animateFrames("shell%d.png", 1, 5, kFrameSec));  // stays on its last frame

    float scale = tv ? creatureScale / 2.0f : creatureScale;
    float w = octopus->getContentSize().width;
    bool wasPressed = pressedItem == octopus;
    octopus->removeFromParent(true);
    octopus = fw::Sprite::createWithSpriteFrameName("octupos1.png");
    octopus->setPosition(tv ? fw::Vec2(L + 0.2f * w, H * 150.0f / 1024.0f + B)
                            : fw::Vec2(L + 0.2f * w, H * 639.0f / 2048.0f));
    octopus->setScale(scale);
    addChild(octopus, 0);
    if (wasPressed) pressedItem = octopus;  // a finger already on the octopus keeps its press
    octopus->runAction(fw::Sequence::create(
        animateFrames("octupos%d.png", 1, 9, kFrameSec),
        fw::CallFuncN::create([scale](fw::Node* node) { node->runAction(breathing(scale)); })));
    // Beside the octopus's visible right side (it sits half off the left edge), below the sweep of
    // the ring of mode buttons.
    const fw::Size size = octopus->getContentSize();
    addNameTag(octopus, "MENU_TAG_CREDITS", kCreditsOpenedKey, fw::Vec2(size.width * 0.8f, size.height * 0.5f));
}

void MainMenu::addNameTag(fw::Sprite* creature, const char* textKey, const char* openedKey, const fw::Vec2& at) {
    if (!creature || store()->getBoolForKey(openedKey, false) || !hasFrame("menu_tag.png")) return;
    const int tag = openedKey == kHelpOpenedKey ? kNameTagTag : kNameTagTag + 1;
    if (getChildByTag(tag)) return;
    fw::Sprite* plate = fw::Sprite::createWithSpriteFrameName("menu_tag.png");
    fw::LabelBMFont* name = fw::LabelBMFont::create(QRNLocalizedString::getStringByKey(textKey),
                                                    DefinePictureName::sQRNfont5White, 0.0f, fw::TextAlignment::Center);
    const fw::Size size = plate->getContentSize();
    name->setPosition(fw::Vec2(size.width / 2.0f, size.height / 2.0f + 1.0f));
    plate->addChild(name);
    // On the menu layer at that point of the creature (it keeps still while the creature breathes),
    // at the weeds' height and added after them, so over the grass and the weeds; a help or credits
    // panel, at the same height and added later, covers it.
    plate->setScale(creature->getScale());
    plate->setPosition(convertToNodeSpace(creature->convertToWorldSpace(at)));
    addChild(plate, 4, tag);
}

void MainMenu::forgetNameTag(const char* openedKey) {
    if (!store()->getBoolForKey(openedKey, false)) {
        store()->setBoolForKey(openedKey, true);
        store()->flush();
    }
    const int tag = openedKey == kHelpOpenedKey ? kNameTagTag : kNameTagTag + 1;
    if (getChildByTag(tag)) removeChildByTag(tag, true);
}

// ---- touches ----

void MainMenu::onTouchesBegan(const fw::TouchSet& touches) {
    if (touches.empty() || openPanel) return;
    touchBeganAt(touches.front()->getLocation());
}

void MainMenu::onTouchesMoved(const fw::TouchSet& touches) {
    if (touches.empty() || openPanel || !pressedItem) return;
    touchMovedAt(touches.front()->getLocation());
}

void MainMenu::onTouchesEnded(const fw::TouchSet& touches) {
    if (touches.empty() || openPanel) return;
    touchEndedAt();
}

static bool contains(fw::Sprite* item, const fw::Vec2& point) {
    return item && item->isVisible() && item->getBoundingBox().containsPoint(point);
}

void MainMenu::touchBeganAt(const fw::Vec2& worldPoint) {
    fw::Vec2 p = convertToNodeSpace(worldPoint);
    SoundManager* sound = SoundManager::sharedInstance();
    bool music = sound->getMusicPlay();
    if (contains(soundButton, p)) {
        pressedItem = soundButton;
        soundButton->setDisplayFrameWithName(music ? "sound_press.png" : "sound_off_press.png");
    } else if (contains(shell, p)) {
        sound->playEffectMenuBTNShell();
        shell->setDisplayFrameWithName("shell_press.png");
        pressedItem = shell;
    } else if (contains(crab, p)) {
        sound->playEffectMenuBTNHelp();
        crab->setDisplayFrameWithName("crab_press.png");
        pressedItem = crab;
    } else if (contains(octopus, p)) {
        sound->playEffectMenuBTNCredit();
        octopus->setDisplayFrameWithName("octupos_press.png");
        pressedItem = octopus;
    } else if (fw::Sprite* button = modeButtonAt(worldPoint)) {
        playerClickDownMode(button);
    }
}

void MainMenu::touchMovedAt(const fw::Vec2& worldPoint) {
    if (isModeButton(pressedItem)) {
        if (!isNearModeButton(pressedItem, worldPoint)) playerClickModeFail();
        return;
    }
    if (pressedItem->getBoundingBox().containsPoint(convertToNodeSpace(worldPoint))) return;
    showNormalFrame(pressedItem);
    pressedItem = nullptr;
}

void MainMenu::touchEndedAt() {
    fw::Sprite* item = pressedItem;
    if (!item) return;
    SoundManager* sound = SoundManager::sharedInstance();
    if (item == soundButton) {
        if (sound->getMusicPlay()) {
            sound->musicOff();
            soundButton->setDisplayFrameWithName("sound_off.png");
        } else {
            sound->musicOn();
            sound->playEffectMenuBTNSound();
            soundButton->setDisplayFrameWithName("sound2.png");
        }
    } else if (item == shell) {
        shell->setDisplayFrameWithName("shell5.png");
        InvokingJava::startMoreGames(0);
    } else if (item == crab) {
        crab->setDisplayFrameWithName("crab1.png");
        openHelp();
    } else if (item == octopus) {
        octopus->setDisplayFrameWithName("octupos9.png");
        openCredit();
    } else if (isModeButton(item)) {
        startMode(item);
    }
    pressedItem = nullptr;
}

bool MainMenu::isModeButton(const fw::Sprite* item) const {
    return item && (item == ripplesButton || item == clickButton || item == classicButton ||
                    item == lineButton || item == jumpleButton);
}

fw::Sprite* MainMenu::getModeButton(int mode) const {
    switch (mode) {
        case 0:
            return clickButton;
        case 1:
            return ripplesButton;
        case 2:
            return classicButton;
        case 3:
            return lineButton;
        case 4:
            return jumpleButton;
        default:
            return nullptr;
    }
}

bool MainMenu::isNearModeButton(fw::Sprite* button, const fw::Vec2& worldPoint) const {
    fw::Vec2 p = modesContainer->convertToNodeSpace(worldPoint);
    fw::Vec2 d = p - button->getPosition();
    return std::sqrt(d.x * d.x + d.y * d.y) < button->getContentSize().width * kModeHitFraction;
}

fw::Sprite* MainMenu::modeButtonAt(const fw::Vec2& worldPoint) const {
    if (!ripplesButton || !modesContainer || !modesContainer->isVisible()) return nullptr;
    for (fw::Sprite* button : {ripplesButton, clickButton, jumpleButton, lineButton, classicButton}) {
        if (isNearModeButton(button, worldPoint)) return button;
    }
    return nullptr;
}

void MainMenu::setRingPaused(bool paused) {
    for (fw::Node* node : {static_cast<fw::Node*>(modesContainer), static_cast<fw::Node*>(diamond),
                           static_cast<fw::Node*>(ripplesButton), static_cast<fw::Node*>(clickButton),
                           static_cast<fw::Node*>(classicButton), static_cast<fw::Node*>(lineButton),
                           static_cast<fw::Node*>(jumpleButton)}) {
        if (!node) continue;
        if (paused) {
            node->pauseSchedulerAndActions();
        } else {
            node->resumeSchedulerAndActions();
        }
    }
}

void MainMenu::playerClickDownMode(fw::Sprite* button) {
    SoundManager::sharedInstance()->playEffectMenuBTNModeOpt();
    pressedItem = button;
    setRingPaused(true);
    for (int mode = 0; mode < 5; ++mode) {
        if (getModeButton(mode) == button) button->setDisplayFrameWithName(kModeFrames[mode].pressed);
    }
}

void MainMenu::playerClickModeFail() {
    showNormalFrame(pressedItem);
    setRingPaused(false);
    pressedItem = nullptr;
}

void MainMenu::showNormalFrame(fw::Sprite* item) {
    if (!item) return;
    if (item == soundButton) {
        item->setDisplayFrameWithName(SoundManager::sharedInstance()->getMusicPlay() ? "sound2.png"
                                                                                     : "sound_off.png");
    } else if (item == shell) {
        item->setDisplayFrameWithName("shell5.png");
    } else if (item == crab) {
        item->setDisplayFrameWithName("crab1.png");
    } else if (item == octopus) {
        item->setDisplayFrameWithName("octupos9.png");
    } else {
        for (int mode = 0; mode < 5; ++mode) {
            if (getModeButton(mode) == item) item->setDisplayFrameWithName(kModeFrames[mode].normal);
        }
    }
}

void MainMenu::startMode(fw::Sprite* button) {
    int mode = -1;
    for (int m = 0; m < 5; ++m) {
        if (getModeButton(m) == button) mode = m;
    }
    if (mode < 0) return;
    unscheduleAllSelectors();
    setTouchEnabled(false);
    setKeypadEnabled(false);
    fw::Sprite* burst = fw::Sprite::create();
    burst->setPosition(
        fw::Vec2(button->getContentSize().width / 2.0f, button->getContentSize().height / 2.0f));
    button->addChild(burst);
    burst->runAction(animateFrames("button_effect%d.png", 1, 10, 0.05f));
    goStartGame(button, mode);
}

void MainMenu::goStartGame(fw::Node*, int mode) {
    Score::sharedScore()->setModeType(mode);
    Players* players = Players::sharedPlayers();
    players->setNewHighscore(-1);
    players->loadLocalData();
    InvokingJava::retrieveScoresForMode(mode);
    fw::Scene* next = LocalLists::scene();
    if (auto* lists = dynamic_cast<LocalLists*>(next->getChildByTag(1))) lists->setToScene(2);
    fw::Director::getInstance().replaceScene(fw::TransitionFade::create(1.0f, next, fw::Color3B::black()));
}

// ---- panels ----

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
    panelMenu->setPosition(fw::Vec2(p.width / 2.0f, 0.0f));
    close->setPosition(fw::Vec2(p.width / 2.0f, p.height));
    back->setPosition(fw::Vec2(-back->getContentSize().width, 0.0f));
    next->setPosition(fw::Vec2(next->getContentSize().width, 0.0f));
    openPanel->addChild(panelMenu);
    registerWithCursor(remoteController, panelMenu);

    helpPage = 1;
    helpPageImage = fw::Sprite::createWithSpriteFrameName("help_1.png");
    helpPageImage->setPosition(fw::Vec2(p.width / 2.0f, p.height / 2.0f));
    openPanel->addChild(helpPageImage);

    fw::LabelBMFont* title =
        fw::LabelBMFont::create(QRNLocalizedString::getStringByKey("HELP_TITLE"),
                                DefinePictureName::sQRNfontTitle, 0.0f, fw::TextAlignment::Center);
    title->setPosition(fw::Vec2(p.width / 2.0f, p.height * 669.0f / 750.0f));
    openPanel->addChild(title);

    addTextToHelp();
    back->setVisible(false);
    back->setEnabled(false);
    hiddenArrow = back;
}

void MainMenu::btnNext(fw::Ref* sender) {
    auto* button = dynamic_cast<fw::MenuItem*>(sender);
    if (!openPanel || !helpPageImage || !button || helpPage >= 5) return;
    SoundManager::sharedInstance()->playEffectBTNOther();
    ++helpPage;
    if (helpPage == 5) {
        button->setVisible(false);
        button->setEnabled(false);
        hiddenArrow = button;
    } else if (helpPage == 2 && hiddenArrow) {
        hiddenArrow->setVisible(true);
        hiddenArrow->setEnabled(true);
    }
    fw::Size p = openPanel->getContentSize();
    helpPageImage->removeFromParent(true);
    helpPageImage = fw::Sprite::createWithSpriteFrameName(numbered("help_%d.png", helpPage));
    helpPageImage->setPosition(fw::Vec2(p.width / 2.0f, p.height / 2.0f));
    openPanel->addChild(helpPageImage);
    addTextToHelp();
}

void MainMenu::btnPrev(fw::Ref* sender) {
    auto* button = dynamic_cast<fw::MenuItem*>(sender);
    if (!openPanel || !helpPageImage || !button || helpPage <= 1) return;
    SoundManager::sharedInstance()->playEffectBTNOther();
    --helpPage;
    if (helpPage == 1) {
        button->setVisible(false);
        button->setEnabled(false);
        hiddenArrow = button;
    } else if (helpPage == 4 && hiddenArrow) {
        hiddenArrow->setVisible(true);
        hiddenArrow->setEnabled(true);
    }
    fw::Size p = openPanel->getContentSize();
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
        float k, d;
    };
    struct Page {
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
        node->setPosition(fw::Vec2(i.width / 2.0f, -i.height * e.k / e.d));
        helpPageImage->addChild(node);
    }
}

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
    float fontScale = DefinePictureName::fontSizeScale;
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
    if (!contact.empty()) {
        caption("CREDITS_CONTACT", at(500));
        nameText(contact, at(490));
    }
    struct Role {
        const char* caption;
        const char* name;
        float y;
    };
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
    int tag = button ? button->getTag() : fw::Node::kInvalidTag;
    unregisterFromCursor(remoteController, panelMenu);
    SoundManager::sharedInstance()->playEffectBTNShut();
    openPanel->removeFromParent(true);
    openPanel = nullptr;
    panelMenu = nullptr;
    panelCloseButton = nullptr;
    helpPageImage = nullptr;
    hiddenArrow = nullptr;
    pressedItem = nullptr;
    if (tag == kCreditsCloseTag && int(fw::random32() % 100) < showReviewRate) {
        showReviewPrompt();
    } else {
        showRingAndSound(true);
    }
}

// ---- dialogs ----

fw::Menu* MainMenu::buildDialog(fw::Node* frame, const std::string& text, void (MainMenu::*no)(fw::Ref*),
                                void (MainMenu::*yes)(fw::Ref*)) {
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
    menu->alignItemsHorizontallyWithPadding(noButton->getContentSize().width);
    frame->addChild(menu);
    return menu;
}

void MainMenu::showReviewPrompt() {
    float W = menuSize.width, H = menuSize.height;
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
    showReviewRate = -1;
    reviewLayer->removeFromParent(true);
    reviewLayer = nullptr;
    showRingAndSound(true);
    setTouchEnabled(true);
    InvokingJava::openUrl(kReviewUrl);
}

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
    scheduleOnce([this](float dt) { backReaction(dt); }, kBackKey, kBackDelaySec);
}

void MainMenu::backReaction(float) {
    if (getChildByTag(kPolicyPanelTag)) return;
    if (openPanel) {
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

// ---- entry and the remote ----

void MainMenu::onEnterTransitionDidFinish() {
    MyLayer::onEnterTransitionDidFinish();
    setKeypadEnabled(true);
    // A TV box is driven by the remote's hand cursor, a desktop's keys by the same cursor jumping;
    // every other device by touch alone.
    if (FireTVController::isWanted() && !remoteController) {
        remoteController = FireTVController::create();
        addChild(remoteController, 1000);
        remoteController->setControllerDelegate(this);
        remoteController->setPosition(VisibleRect::center());
    }
    if (UserEncrytionUtil::getIntegerForKey(store(), "policyKey", "") == 0 &&
        !getChildByTag(kPolicyPanelTag)) {
        if (PolicyPanel* panel = PolicyPanel::create(remoteController)) addChild(panel, 80, kPolicyPanelTag);
    }
}

void MainMenu::onKeyDown(int code) {
    if (remoteController) remoteController->addKeypadEvent(code);
}

void MainMenu::onKeyUp(int code) {
    if (remoteController) remoteController->addKeypadEvent(code);
}

void MainMenu::executeKeyPadEvent(int code) {
    // The privacy panel takes every touch while it is up; the remote's select must not reach the
    // creatures behind it either.
    if (!remoteController || !isTouchEnabled() || openPanel || getChildByTag(kPolicyPanelTag)) return;
    // Select pressed and released are a finger put down and lifted where the hand points.
    if (code == RemoteKeyCode::kSelectPressed) {
        touchBeganAt(remoteController->getTouchWorldPosition());
    } else if (code == RemoteKeyCode::kSelectReleased) {
        touchEndedAt();
    }
}

void MainMenu::getCursorTargets(std::vector<CursorTarget>& out) {
    if (!isTouchEnabled() || getChildByTag(kPolicyPanelTag) || openPanel) return;
    for (fw::Sprite* sprite : {soundButton, shell, crab, octopus}) {
        if (sprite) out.push_back({sprite, fw::Rect(fw::Vec2(), sprite->getContentSize())});
    }
    // The five modes on their ring, while it shows (as modeButtonAt takes them).
    if (ripplesButton && modesContainer && modesContainer->isVisible()) {
        for (fw::Sprite* button : {ripplesButton, clickButton, jumpleButton, lineButton, classicButton}) {
            if (button) out.push_back({button, fw::Rect(fw::Vec2(), button->getContentSize())});
        }
    }
}

bool MainMenu::getIsOnTouchableSprite() {
    if (!remoteController || !isTouchEnabled() || getChildByTag(kPolicyPanelTag) || openPanel) return false;
    const fw::Vec2 world = remoteController->getTouchWorldPosition();
    const fw::Vec2 p = convertToNodeSpace(world);
    for (fw::Sprite* sprite : {soundButton, shell, crab, octopus}) {
        if (sprite && sprite->getBoundingBox().containsPoint(p)) return true;
    }
    return modeButtonAt(world) != nullptr;
}
