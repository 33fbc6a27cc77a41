/*
 * Builds a modal consent panel: policy text that opens a web page when touched, over an OK strip
 * that records the consent and closes the panel. initWithController assembles everything up front
 * and registers both menus with the remote's cursor, but the panel sprite stays hidden until the
 * enter transition ends. From then on visit also draws the line above the strip. Pressing OK
 * removes the node, and onExit then takes the menus off the cursor again.
 */
#include "PolicyPanel.h"

#include <algorithm>
#include <cmath>

#include "FireTVController.h"
#include "FireTVMenuController.h"
#include "InvokingJava.h"
#include "LabelTouchable.h"
#include "MenuLabelTouched.h"
#include "QRNLocalizedString.h"
#include "UserEncrytionUtil.h"
#include "VisibleRect.h"
#include "core/LayerColor.h"
#include "render/Renderer.h"
#include "sprites/Sprite.h"
#include "sprites/TextureCache.h"
#include "store/UserDefault.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace {

constexpr const char* kPanelFile = "policy/PolicyPanel.png";
constexpr const char* kWhiteFont = "policy/to_white_64.fnt";
constexpr const char* kBlueFont = "policy/to_blue_64.fnt";
constexpr int kOkTag = 1;
// The panel takes every touch below its own menus (-1005).
constexpr int kPanelTouchPriority = -1000;
constexpr int kMenuTouchPriority = -1005;
constexpr float kTextScale = 0.54f;
// Height of the OK strip at the panel's bottom, in panel units.
constexpr float kOkStripHeight = 100.0f;

}  // namespace

const char* PolicyPanel::kPrivacyPolicyUrl = "https://tidepool.example.org/privacy/en.html";

// A failed build is released here and gives nullptr, so callers must check the result. A
// successful one is autoreleased and has to be added to a parent to stay alive.
PolicyPanel* PolicyPanel::create(FireTVController* controller) {
    auto* panel = new PolicyPanel();
    if (!panel->init() || !panel->initWithController(controller)) {
        fw::log("PolicyPanel: could not be built");
        panel->release();
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

// A null remote is accepted: the panel then works by touch alone and skips the cursor
// registration.
bool PolicyPanel::initWithController(FireTVController* remote) {
    controller = remote;
    fw::Size v = VisibleRect::getVisibleSize();

    veil = fw::LayerColor::create(fw::Color4B(255, 255, 255, 125), 4.0f * v.width, 4.0f * v.height);
    veil->setPosition(fw::Vec2(-v.width / 2.0f, -v.height / 2.0f));
    addChild(veil, -5);

    panel = fw::Sprite::create(kPanelFile);
    panel->setPosition(VisibleRect::center());
    panel->setVisible(false);
    addChild(panel, -4);
    fw::Size p = panel->getContentSize();
    // The smaller ratio keeps the panel within 80% of both screen dimensions. On a 1000 by 600
    // screen, a 500 by 600 image gets min(1.6, 0.8) = 0.8. The check avoids dividing by zero for
    // an empty image.
    if (p.width > 0.0f && p.height > 0.0f) {
        panel->setScale(std::min(0.8f * v.width / p.width, 0.8f * v.height / p.height));
    }

    std::string text = QRNLocalizedString::getStringByKey("PolicyString");
    LabelTouchable* plain = LabelTouchable::createWithBMFont(kWhiteFont, text, false);
    LabelTouchable* link =
        LabelTouchable::createWithBMFont(kBlueFont, text, true, &PolicyPanel::urlTouchCallback, this);
    // Both labels carry the same text, width and position, so they lie exactly on each other; only
    // the second has the touch callback.
    for (LabelTouchable* label : {plain, link}) {
        if (!label) continue;
        // Lines fill nine tenths of the panel as shown, the label being drawn scaled down.
        label->setWidth(0.9f * p.width / kTextScale);
        label->setAlignment(fw::TextAlignment::Left);
        label->setScale(kTextScale);
        // The height is read after setWidth because wrapping decides it. With a panel 800 high and
        // a label 1000 high, the centre lies at 760 - 270 = 490, which puts the top edge at 760,
        // 95% of the panel.
        label->setPosition(
            fw::Vec2(p.width / 2.0f, 0.95f * p.height - label->getContentSize().height * 0.5f * kTextScale));
        panel->addChild(label);
    }
    if (link) {
        link->drawTouchLine();
        link->initTouchedLabelMenu();
        linkMenu = link->getTouchedMenu();
    }

    // Sprites without an image give the item its size, so the whole strip reacts and not just the
    // word.
    fw::Sprite* normal = fw::Sprite::create();
    normal->setContentSize(fw::Size(p.width, kOkStripHeight));
    fw::Sprite* pressed = fw::Sprite::create();
    pressed->setContentSize(fw::Size(p.width, kOkStripHeight));
    std::string ok = QRNLocalizedString::getStringByKey("Ok");
    // The pressed label is smaller, which makes the word shrink while held.
    const float okScales[] = {0.86f, 0.66f};
    fw::Sprite* images[] = {normal, pressed};
    for (int i = 0; i < 2; ++i) {
        fw::LabelBMFont* label = fw::LabelBMFont::create(ok, kWhiteFont);
        label->setScale(okScales[i]);
        label->setPosition(fw::Vec2(p.width / 2.0f, kOkStripHeight / 2.0f));
        images[i]->addChild(label);
    }
    fw::MenuItemSprite* okItem =
        fw::MenuItemSprite::create(normal, pressed, fw::menuCallback(this, &PolicyPanel::menuCallback));
    okItem->setTag(kOkTag);
    okMenu = fw::Menu::create(okItem);
    okMenu->setTouchPriority(kMenuTouchPriority);
    okMenu->setPosition(fw::Vec2(p.width / 2.0f, 53.0f));
    okItem->setPosition(fw::Vec2());
    panel->addChild(okMenu);
    if (controller) {
        FireTVMenuController* cursor = controller->getMenuController();
        cursor->addMenuItems(okMenu);
        cursor->addMenuItems(linkMenu);
    }

    setTouchMode(fw::TouchMode::OneByOne);
    setTouchPriority(kPanelTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

// The font images are cached under their own .png names, not the .fnt names used to create the
// labels, so these keys must follow any font change.
PolicyPanel::~PolicyPanel() {
    fw::TextureCache* textures = fw::TextureCache::getInstance();
    textures->removeTextureForKey(kPanelFile);
    textures->removeTextureForKey("policy/to_blue_64.png");
    textures->removeTextureForKey("policy/to_white_64.png");
}

// Claiming each touch, together with swallowing, keeps it from whatever lies beneath the panel.
bool PolicyPanel::onTouchBegan(fw::Touch*) {
    return true;
}

void PolicyPanel::onEnterTransitionDidFinish() {
    fw::Layer::onEnterTransitionDidFinish();
    panel->setVisible(true);
    shown = true;
    noteChange();  // the strip's line is drawn from here on
}

void PolicyPanel::onExit() {
    // The screen's cursor outlives the panel's stay on the stage, not necessarily the panel itself.
    if (controller) {
        FireTVMenuController* cursor = controller->getMenuController();
        cursor->removeMenuItems(okMenu);
        cursor->removeMenuItems(linkMenu);
        // With the pointer cleared, a second exit skips the removal.
        controller = nullptr;
    }
    fw::Layer::onExit();
}

// The line is drawn after the children, so it lies over the panel. Its height is the panel's
// bottom edge plus the scaled strip: centre 300, height 800 and scale 0.5 give 300 - 200 + 50 =
// 150.
void PolicyPanel::visit(fw::Renderer& renderer, const fw::AffineTransform& parentToWorld) {
    fw::Layer::visit(renderer, parentToWorld);
    if (!isVisible() || !shown) return;
    fw::AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    float s = panel->getScale();
    fw::Size p = panel->getContentSize();
    fw::Vec2 c = panel->getPosition();
    float y = c.y - p.height * s / 2.0f + kOkStripHeight * s;
    fw::Vec2 from(c.x - p.width * s / 2.0f + 4.0f * s, y);
    fw::Vec2 to(c.x + p.width * s / 2.0f - 4.0f * s + 1.0f, y);
    float widthScale = std::sqrt(std::fabs(toWorld.a * toWorld.d - toWorld.b * toWorld.c));
    renderer.drawLine(toWorld.apply(from), toWorld.apply(to), std::max(1.0f, 2.0f * widthScale),
                      fw::Color4B(0, 0, 0, 255));
}

void PolicyPanel::urlTouchCallback(fw::Ref*) {
    InvokingJava::openUrl(kPrivacyPolicyUrl);
}

void PolicyPanel::menuCallback(fw::Ref* sender) {
    auto* item = dynamic_cast<fw::Node*>(sender);
    if (!item || item->getTag() != kOkTag) return;
    UserEncrytionUtil::setIntegerForKey(fw::UserDefault::getInstance(), "policyKey", 1, "");
    // Removal comes last because it may destroy the panel; no member may be used after it.
    removeFromParent(true);
}
