/*
 * Builds one screen that tries out a button, a text field, a scrolling list and the back key.
 * create() runs init() and then build(), which makes the child nodes, keeps pointers to those used
 * later and turns input on last. The handlers use those pointers unchecked, so they rely on
 * build() having finished: presses update the counter and status labels, and the end of a touch
 * opens or closes text entry.
 */
#include "samples/InputDemo.h"

#include "core/Director.h"
#include "core/LayerColor.h"
#include "core/Scene.h"
#include "input/Touch.h"
#include "sprites/Sprite.h"
#include "text/LabelBMFont.h"
#include "text/LabelTTF.h"
#include "text/TextFieldTTF.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"
#include "ui/ScrollView.h"

namespace fw {

namespace {

// A solid rectangle the size of a button, in `color`.
Sprite* block(float w, float h, const Color3B& color) {
    Sprite* s = Sprite::create();
    s->setTextureRect(Rect(0, 0, w, h));
    s->setColor(color);
    return s;
}

}  // namespace

InputDemoLayer* InputDemoLayer::create(const std::string& bitmapFont) {
    auto* layer = new InputDemoLayer();
    if (!layer->init() || !layer->build(bitmapFont)) {
        // Drops the reference that new gave; on success autorelease() hands it to the pool
        // instead, so a caller must add or retain the layer to keep it.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Scene* InputDemoLayer::scene(const std::string& bitmapFont) {
    Scene* scene = Scene::create();
    // If the layer fails to build, the caller still gets a scene, just an empty one.
    if (InputDemoLayer* layer = create(bitmapFont)) scene->addChild(layer);
    return scene;
}

bool InputDemoLayer::build(const std::string& bitmapFont) {
    Size win = getContentSize();
    float u = win.width / 320.0f;  // laid out on a 320-point-wide canvas, scaled to the window

    addChild(LayerColor::create(Color4B(12, 37, 69, 255), win.width, win.height), -1);

    LabelTTF* title = LabelTTF::create("Input demo", "STHeitiTC-Medium", 26 * u);
    title->setPosition(Vec2(win.width * 0.5f, win.height - 30 * u));
    addChild(title);
    LabelTTF* names = LabelTTF::create("Players: Ann, \xE5\xB0\x8F\xE6\x98\x8E, M\xC3\xBCller", "STHeitiTC-Medium", 16 * u);
    names->setColor(Color3B(255, 230, 150));
    names->setPosition(Vec2(win.width * 0.5f, win.height - 62 * u));
    addChild(names);

    counter_ = LabelBMFont::create("Presses: 0", bitmapFont);
    float fontHeight = counter_->getContentSize().height;
    // Brings any bitmap font to 28 * u high: at u = 1, a 56-point font gets scale 0.5. A label
    // without height keeps its scale, avoiding a division by zero.
    if (fontHeight > 0) counter_->setScale(28 * u / fontHeight);
    counter_->setPosition(Vec2(win.width * 0.5f, win.height - 100 * u));
    addChild(counter_);

    status_ = LabelTTF::create("Tap the button", "STHeitiTC-Medium", 14 * u);
    status_->setPosition(Vec2(win.width * 0.5f, win.height - 130 * u));
    addChild(status_);

    Sprite* normal = block(160 * u, 44 * u, Color3B(40, 140, 220));
    Sprite* selected = block(160 * u, 44 * u, Color3B(255, 200, 60));
    button_ = MenuItemSprite::create(normal, selected, menuCallback(this, &InputDemoLayer::pressed));
    LabelTTF* caption = LabelTTF::create("Press me", "STHeitiTC-Medium", 18 * u);
    caption->setPosition(Vec2(80 * u, 22 * u));
    button_->addChild(caption, 1);
    Menu* menu = Menu::create(button_);
    menu->setPosition(Vec2(win.width * 0.5f, win.height * 0.5f + 40 * u));
    addChild(menu);

    nameField_ = TextFieldTTF::textFieldWithPlaceHolder("Tap here and type a name", "STHeitiTC-Medium", 16 * u);
    nameField_->setPosition(Vec2(win.width * 0.5f, win.height * 0.5f - 20 * u));
    addChild(nameField_);

    // A list of ten rows in a view four rows high; drag it up and down.
    float rowH = 24 * u, listW = 200 * u;
    Node* rows = Node::create();
    rows->setContentSize(Size(listW, rowH * 10));
    for (int i = 0; i < 10; ++i) {
        Sprite* bar = block(listW - 4 * u, rowH - 4 * u, i % 2 ? Color3B(30, 80, 130) : Color3B(50, 110, 170));
        // World y grows up, so the index is flipped: row 0 is centred at 9.5 row heights, the top,
        // and row 9 at 0.5.
        bar->setPosition(Vec2(listW * 0.5f, rowH * (9 - i) + rowH * 0.5f));
        rows->addChild(bar);
        LabelTTF* text = LabelTTF::create("Row " + std::to_string(i + 1), "STHeitiTC-Medium", 13 * u);
        text->setPosition(bar->getPosition());
        rows->addChild(text);
    }
    list_ = ScrollView::create(Size(listW, rowH * 4), rows);
    list_->setDirection(ScrollView::Direction::Vertical);
    // Offset zero would show the container's bottom, rows 7 to 10; the lowest offset starts the
    // list at Row 1.
    list_->setContentOffset(list_->minContainerOffset());
    list_->setPosition(Vec2((win.width - listW) * 0.5f, 30 * u));
    addChild(list_);

    setTouchMode(TouchMode::OneByOne);
    // onTouchBegan() claims every touch, so swallowing would keep it from receivers asked later.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void InputDemoLayer::pressed(Ref*) {
    ++presses_;
    counter_->setString("Presses: " + std::to_string(presses_));
    status_->setString(presses_ == 1 ? "Pressed once" : "Pressed " + std::to_string(presses_) + " times");
}

// Claiming the touch is what lets its end reach onTouchEnded().
bool InputDemoLayer::onTouchBegan(Touch*) { return true; }

void InputDemoLayer::onTouchEnded(Touch* touch) {
    Vec2 local = nameField_->convertToNodeSpace(touch->getLocation());
    Size size = nameField_->getContentSize();
    // In the field's own space its box starts at (0, 0); 10 points of slack each side let a
    // 100-wide field accept x from -10 to 110.
    bool inside = Rect(-10, -10, size.width + 20, size.height + 20).containsPoint(local);
    if (inside) {
        nameField_->attachWithIME();
    } else {
        nameField_->detachWithIME();
    }
}

void InputDemoLayer::onKeyBack() {
    ++backPresses_;
    status_->setString("Back pressed");
}

}  // namespace fw
