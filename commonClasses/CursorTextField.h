// The one-line name field of the versus screen's portrait panel: a TrueType text field with a
// blinking block cursor at the end of the text, a byte limit, and a keyboard that opens on a tap
// inside the field and closes on a tap outside it.
#pragma once

#include <string>

#include "core/Geometry.h"
#include "core/RefPtr.h"
#include "input/TouchDelegate.h"
#include "text/TextFieldTTF.h"

namespace fw {
class Action;
class Sprite;
class Touch;
}  // namespace fw

class CursorTextField : public fw::TextFieldTTF, public fw::TextFieldDelegate, public fw::TargetedTouchDelegate {
public:
    // Touch priority of the field: asked before the screens below it, and it never swallows.
    static constexpr int kTouchPriority = 0;

    // A field showing `placeHolder` while empty, in `fontName` at `fontSize` points, tappable over
    // `inputSize` points centred on its anchor; auto-released, null when it cannot be initialised.
    static CursorTextField* textFieldWithPlaceHolder(const char* placeHolder, const char* fontName, float fontSize,
                                                     fw::Size inputSize);
    bool initWithPlaceHolder(const char* placeHolder, const char* fontName, float fontSize, fw::Size inputSize);
    const char* getClassName() const override { return "CursorTextField"; }
    ~CursorTextField() override;

    // Limit of the text in bytes (UTF-8, as the keyboard delivers it); below 1 means no limit.
    void setMaxLength(int maxLength);
    int getMaxLength() const { return maxLength_; }
    // Replaces the text, shows it and puts the cursor after it.
    void setText(std::string text);
    const std::string& getText() const { return ownText_; }
    // A disabled field (TV boxes, which offer no keyboard) hides its cursor and never opens one.
    void setEnable(bool enabled);
    bool getEnable() const { return enabled_; }
    // Shows the cursor and takes the keyboard (only when enabled).
    void openIME();
    // Hides the cursor and gives the keyboard up.
    void closeIME();
    // True when `touch` lies in the input-size rectangle centred on the anchor point.
    bool isInTextField(fw::Touch* touch) const;

    // The cursor bar (a child of the field).
    fw::Sprite* getCursor() const { return cursor_; }

    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(fw::Touch* touch) override;
    void onTouchEnded(fw::Touch* touch) override;

    // Keyboard side.
    void didAttachWithIME() override;
    bool allowAttachWithIME(fw::TextFieldTTF* sender) override;
    bool allowDetachWithIME(fw::TextFieldTTF* sender) override;
    bool allowInsertText(fw::TextFieldTTF* sender, const std::string& text) override;
    bool allowDeleteBackward(fw::TextFieldTTF* sender, const std::string& deleted) override;

private:
    CursorTextField() = default;
    // Puts the cursor after the text, or at the left edge while the place-holder shows.
    void moveCursorToEnd();

    int maxLength_ = -1;
    fw::Size inputSize_;
    fw::Vec2 touchBeginPoint_;
    fw::Sprite* cursor_ = nullptr;  // a child: kept alive by the field
    fw::Vec2 cursorRestPosition_;
    std::string ownText_;  // the entered text; what the field shows
    bool enabled_ = true;
};
