/*
 * Builds the menu's scenery, plays its intro and feeds the remote's hand cursor. The intro is a
 * chain: the end of each step's action calls the next step, so a step that is cut short also stops
 * those after it. The member pointers to buttons and creatures stay null until their step has run,
 * which is why the input methods test them. An open panel or the privacy panel blocks the remote's
 * select and hides the cursor's targets, while the intro goes on behind it.
 */
#include "MainMenu.h"

#include "MainMenuSupport.h"

using namespace mainmenu;

int showReviewRate = 100;

const char* MainMenu::kReviewUrl = "https://tidepool.example.org/review";

namespace {

// Length of the slides and of the diamond's growth. Title, mermaid and diamond take 0.4 s each and
// the buttons' flight 0.5 s, so the buttons land about 1.7 s after the title starts.
constexpr float kSlideSec = 0.4f;
constexpr float kButtonFlightSec = 0.5f;
// The ring turns this many degrees per second (anticlockwise); the diamond and the buttons turn
// back as much, so they stay upright.
constexpr float kRingDegreesPerSec = -10.0f;
// Tag of the help plate; the credits plate has the next one, 61. Other children of the menu layer
// must keep clear of both.
constexpr int kNameTagTag = 60;
constexpr const char* kIntroKey = "MainMenu.intro";

// A sprite showing `format` for first … last over and over.
fw::Sprite* loopingSprite(const char* format, int first, int last) {
    // The sprite starts with the first frame, so it has a picture and a size before the animation
    // takes its first step.
    fw::Sprite* sprite = fw::Sprite::createWithSpriteFrameName(numbered(format, first));
    sprite->runAction(fw::RepeatForever::create(animateFrames(format, first, last, kFrameSec)));
    return sprite;
}

// Swells down to 95 % of `scale` and back, once a second, forever.
fw::Action* breathing(float scale) {
    // `scale` should be the one the node already has, because the first half starts from the
    // node's current scale. With 0.8 it swings between 0.8 and 0.76.
    return fw::RepeatForever::create(
        fw::Sequence::create(fw::ScaleTo::create(0.5f, 0.95f * scale), fw::ScaleTo::create(0.5f, scale)));
}

bool hasFrame(const char* name) {
    return fw::SpriteFrameCache::getInstance()->hasSpriteFrame(name);
}

}  // namespace

fw::Scene* MainMenu::scene(bool) {
    fw::Scene* scene = fw::Scene::create();
    // If the layer cannot be made, the caller still gets a scene, only an empty one.
    if (MainMenu* layer = MainMenu::create()) scene->addChild(layer);
    return scene;
}

MainMenu* MainMenu::create() {
    return fw::createAutoreleased<MainMenu>();
}

MainMenu::~MainMenu() {
    // Frames go before textures, so that a texture used only by dropped frames can be released in
    // the same pass.
    fw::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    fw::TextureCache::getInstance()->removeUnusedTextures();
}

bool MainMenu::init() {
    if (!MyLayer::init()) return false;
    menuSize = fw::Director::getInstance().getWinSize();
    NotificationHelper::cancelNotification();

    fw::SpriteFrameCache* frames = fw::SpriteFrameCache::getInstance();
    // The cache is emptied and then filled with the menu's ten atlases. This has to come before
    // placeScenery() and the intro, which look their pictures up by frame name.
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
    // A delay of 0 hands the start to the scheduler, so the intro begins after init() has returned
    // and not in the middle of it.
    scheduleOnce([this](float dt) { startIntro(dt); }, kIntroKey, 0.0f);
    setTouchEnabled(true);
    return true;
}

// Positions are fractions of a design canvas scaled to the window: W * 219 / 768 is 219 on a
// window 768 wide and 438 on one 1536 wide. The z orders decide what covers what: background -1,
// grass and bubbles 1, light rays 2, weeds 4. The intro fits its own sprites in between, such as
// the crab at 3.
void MainMenu::placeScenery() {
    float W = menuSize.width, H = menuSize.height;
    float B = VisiblePoint::bottom().y;
    float s = Resources::minScaleFactor;

    fw::Sprite* background = fw::Sprite::createWithSpriteFrameName("splash_bg.png");
    background->setPosition(fw::Vec2(W / 2.0f, H / 2.0f + B));
    addChild(background, -1);

    fw::Sprite* grass = fw::Sprite::createWithSpriteFrameName("octupos_grass.png");
    fw::Size g = grass->getContentSize();
    // On a 640 x 960 window the grass has its left edge at -64, partly off the screen, and its
    // lower edge at 200.
    grass->setPosition(fw::Vec2(g.width / 2.0f - W * 64.0f / 640.0f, g.height / 2.0f + H * 200.0f / 960.0f));
    addChild(grass, 1);

    // This sprite is made only to measure the frame. With the height h the weeds' centre lies at
    // (h / 2 - 5) * s above the visible bottom, so their lower edge is 5 * s below it and leaves
    // no gap.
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
            // A missing image still takes up its frame time, so the loop keeps its 19 steps and
            // its pace.
            rays->addBlankFrame();
        }
    }
    rays->setDelayPerUnit(kFrameSec);
    fw::Sprite* sunshine = fw::Sprite::create();
    // The first ray image is set by hand because the sprite is created without a picture.
    if (!rays->getFrames().empty()) sunshine->setDisplayFrame(rays->getFrames().front().get());
    sunshine->setPosition(fw::Vec2(W * 18.0f / 30.0f, H / 2.0f));
    sunshine->runAction(fw::RepeatForever::create(fw::Animate::create(rays)));
    addChild(sunshine, 2);

    // A still shell that fills the place until introShellAndOctopus() puts the opening one at the
    // same point.
    staticShell = fw::Sprite::createWithSpriteFrameName("shell1.png");
    staticShell->setPosition(fw::Vec2(W * 387.0f / 768.0f, H * 145.0f / 2048.0f + B));
    staticShell->setScale(s);
    addChild(staticShell, 1);
}

// ---- intro ----

void MainMenu::startIntro(float) {
    introTitle();
}

// The title starts with its lower edge on the visible top and slides down until a tenth of its
// height is still above it. With T = 1000, h = 200 and s = 1 its centre goes from 1100 to 920, so
// it ends up covering 820 to 1020.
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
                                              // The sliding sprite shows one still picture. It is
                                              // swapped on arrival for a looping one at the same
                                              // place and scale, and only then does the mermaid
                                              // start.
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
    // On a TV box the mermaid is hidden but still makes her slide, because its end is what starts
    // the ring.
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
    // A sprite without a picture that carries the diamond and the five buttons, so that turning,
    // scaling or hiding it acts on all of them together.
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

// Points are relative to the ring's container. The heights are whole numbers: `t` is multiplied
// first and the division then drops the fraction, so t = 1000 turns -140 into -136, where 1024
// keeps it at -140. Dividing first would give 0 for most of them.
void MainMenu::introModeButtons() {
    float W = menuSize.width;
    int t = int(menuSize.height);
    // The mode buttons fly out of the diamond's centre to their places on the ring.
    modesContainer->addChild(fw::Sprite::createWithSpriteFrameName("diamond_light.png"));
    // `button` points at the member that receives the new sprite, and `mode` is the index into
    // kModeFrames as well as the mode's number.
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
        // All five flights last equally long, so one of them is enough to continue the intro.
        // Continuing from each would start the turning and add the sound switch five times. By
        // then the loop has filled all five button members, which introTurning() uses without a
        // test.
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

// The opposite turns cancel out: after 9 s the ring stands at -90 degrees and each button at +90
// within it, so the button looks upright. Each button's two half-second scale steps add up to the
// one second of its turn, which keeps the loop free of pauses. The caller goes on to the sound
// switch even when this returns early.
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
    // Starts with its left edge on the window's right edge and slides in from there.
    soundButton->setPosition(fw::Vec2(W + soundButton->getContentSize().width / 2.0f * scale, y));
    // Hidden behind an open panel, the switch still slides, as the end of its move brings in the
    // crab.
    if (openPanel) soundButton->setVisible(false);
    addChild(soundButton, 1);
    soundButton->runAction(
        fw::Sequence::create(fw::MoveTo::create(kSlideSec, fw::Vec2(W * 644.0f / 768.0f - O.x, y)),
                             fw::CallFunc::create([this] { introCrab(); })));
}

void MainMenu::introCrab() {
    float W = menuSize.width, H = menuSize.height;
    float B = VisiblePoint::bottom().y;
    // The menu music starts at this point of the intro, and only if the player has it switched on.
    if (SoundManager::sharedInstance()->getMusicPlay()) SoundManager::sharedInstance()->playMenuMusic();
    // Stopping here ends the chain: `crab`, `octopus` and `shell` stay null, and the still shell
    // from placeScenery() remains.
    if (!hasFrame("crab2.png")) {
        fw::log("MainMenu: no frame \"crab2.png\"; the menu stays without its crab, octopus and shell");
        return;
    }
    float scale = Helper::getIsAndroidTV() ? creatureScale / 2.0f : creatureScale;
    crab = fw::Sprite::create();
    // Starts below the visible bottom and rises by 224 / 1024 of the height: with H = 1024 from
    // 150 under the edge to 74 above it.
    crab->setPosition(fw::Vec2(W * 1291.0f / 1536.0f, -H * 150.0f / 1024.0f + B));
    crab->setScale(scale);
    addChild(crab, 3);
    fw::Animation* claws = fw::Animation::create();
    claws->addSpriteFrameWithName("crab2.png");
    claws->addSpriteFrameWithName("crab1.png");
    claws->setDelayPerUnit(kFrameSec);
    // Two frames played five times make ten frame times. The spawn lasts as long as the longer of
    // claws and rise, so the octopus waits for both.
    claws->setLoops(5);
    crab->runAction(fw::Sequence::create(
        fw::Spawn::create(fw::Animate::create(claws),
                          fw::MoveBy::create(kSlideSec, fw::Vec2(0.0f, H * 224.0f / 1024.0f))),
        fw::CallFuncN::create([this, scale](fw::Node* node) {
            introOctopus();
            node->runAction(breathing(scale));
            // Over its left claw: the crab stands near the right edge, where a wide screen ends.
            const fw::Size size = node->getContentSize();
            // The tag is placed only now because the crab was created without a picture; its size,
            // which the point is taken from, comes with the animation's frames.
            addNameTag(crab, "MENU_TAG_HELP", kHelpOpenedKey, fw::Vec2(size.width * 0.1f, size.height * 1.05f));
        })));
}

void MainMenu::introOctopus() {
    float H = menuSize.height;
    float L = VisiblePoint::left().x;
    // Without this frame the chain ends with the crab in place, and the still shell is not
    // replaced.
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

// Swaps the still shell for the opening one, and the octopus that slid in for a new one that plays
// its nine frames once and then breathes. The new shell stands at the old one's point but at z 3,
// in front of the light rays.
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
    // Has to be read before the old sprite is removed and `octopus` gets its new value; otherwise
    // `pressedItem` would go on pointing at the removed sprite.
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

// Does nothing if the creature is missing, its panel has been opened before, the plate's picture
// is not loaded or the plate is already there. The tag is chosen as in forgetNameTag(), which
// finds the plate by it, so the two must change together.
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
    // `at` is in the creature's own coordinates and goes through world coordinates into the
    // layer's, so the creature's scale and position are included.
    plate->setPosition(convertToNodeSpace(creature->convertToWorldSpace(at)));
    addChild(plate, 4, tag);
}

// The store is written and flushed only the first time, but the plate is looked for on every call.
// If the panel is opened before the intro has reached the creature, the stored flag keeps
// addNameTag() from adding the plate later.
void MainMenu::forgetNameTag(const char* openedKey) {
    if (!store()->getBoolForKey(openedKey, false)) {
        store()->setBoolForKey(openedKey, true);
        store()->flush();
    }
    const int tag = openedKey == kHelpOpenedKey ? kNameTagTag : kNameTagTag + 1;
    if (getChildByTag(tag)) removeChildByTag(tag, true);
}

// ---- entry and the remote ----

void MainMenu::onEnterTransitionDidFinish() {
    MyLayer::onEnterTransitionDidFinish();
    setKeypadEnabled(true);
    // A TV box is driven by the remote's hand cursor, a desktop's keys by the same cursor jumping;
    // every other device by touch alone.
    if (FireTVController::isWanted() && !remoteController) {
        // The test above keeps a second entry into the scene from adding a second controller. It
        // is made before the privacy panel, which receives it and gets null on devices that have
        // none.
        remoteController = FireTVController::create();
        addChild(remoteController, 1000);
        remoteController->setControllerDelegate(this);
        remoteController->setPosition(VisibleRect::center());
    }
    // A stored 0 means not yet accepted. The tag test prevents a second panel when the scene is
    // entered again while one is still up.
    if (UserEncrytionUtil::getIntegerForKey(store(), "policyKey", "") == 0 &&
        !getChildByTag(kPolicyPanelTag)) {
        if (PolicyPanel* panel = PolicyPanel::create(remoteController)) addChild(panel, 80, kPolicyPanelTag);
    }
}

void MainMenu::onKeyDown(int code) {
    // Press and release go through the same call, since the select key has a separate code for
    // each. Without a controller the key is dropped.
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
        // The press uses the point under the hand, while the release passes no point.
        touchBeganAt(remoteController->getTouchWorldPosition());
    } else if (code == RemoteKeyCode::kSelectReleased) {
        touchEndedAt();
    }
}

// Lists what the hand can jump to, each with a rectangle in the sprite's own coordinates. Pieces
// the intro has not brought in yet are null and left out, so the list grows as it runs. It is
// empty under the same conditions that make executeKeyPadEvent() ignore select.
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

// Tells whether the hand is over something that reacts. The blocking conditions match those of
// getCursorTargets(), and a change to one belongs in the other.
bool MainMenu::getIsOnTouchableSprite() {
    if (!remoteController || !isTouchEnabled() || getChildByTag(kPolicyPanelTag) || openPanel) return false;
    const fw::Vec2 world = remoteController->getTouchWorldPosition();
    // The four sprites are children of this layer, so their bounding boxes are in its coordinates
    // and the point is converted to them. The mode buttons sit in the turning container, so
    // modeButtonAt() gets the world point instead.
    const fw::Vec2 p = convertToNodeSpace(world);
    for (fw::Sprite* sprite : {soundButton, shell, crab, octopus}) {
        if (sprite && sprite->getBoundingBox().containsPoint(p)) return true;
    }
    return modeButtonAt(world) != nullptr;
}
