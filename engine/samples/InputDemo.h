// A small screen that shows the input and text features at work: TrueType and bitmap-font labels
// (with a CJK name drawn by the fallback face), a button menu, a text field that takes the keyboard
// when tapped, and a scrolling list. The launcher opens it with `--start sample:input`; scripted
// runs press its button and screenshot the result.
#pragma once

#include <string>

#include "core/Layer.h"

namespace fw {

class LabelBMFont;
class LabelTTF;
class MenuItemSprite;
class ScrollView;
class TextFieldTTF;
class Scene;

class InputDemoLayer : public Layer {
public:
    // `bitmapFont` is the .fnt file of the counter line.
    static InputDemoLayer* create(const std::string& bitmapFont);
    // A scene holding one demo layer.
    static Scene* scene(const std::string& bitmapFont);
    const char* getClassName() const override { return "InputDemoLayer"; }

    int getPresses() const { return presses_; }
    MenuItemSprite* getButton() const { return button_; }
    LabelBMFont* getCounter() const { return counter_; }
    TextFieldTTF* getNameField() const { return nameField_; }
    ScrollView* getList() const { return list_; }
    int getBackPresses() const { return backPresses_; }

    // A tap on the name field gives it the keyboard; a tap elsewhere takes it away.
    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onKeyBack() override;

private:
    bool build(const std::string& bitmapFont);
    void pressed(Ref* sender);

    int presses_ = 0;
    int backPresses_ = 0;
    MenuItemSprite* button_ = nullptr;   // children of this layer: kept alive by it
    LabelBMFont* counter_ = nullptr;
    LabelTTF* status_ = nullptr;
    TextFieldTTF* nameField_ = nullptr;
    ScrollView* list_ = nullptr;
};

}  // namespace fw
