/*
 * A one-line text field that draws its own blinking bar and keeps its own copy of the text. On
 * entering the scene it becomes its own delegate, so each insertion or deletion is asked of it
 * first: it edits the copy, shows that with setString, moves the bar and answers false to stop the
 * built-in edit. Taps inside the input box open the keyboard and taps elsewhere close it. The bar
 * is created in initWithPlaceHolder, which must succeed before the other methods are used.
 */
#include "CursorTextField.h"

#include "actions/Actions.h"
#include "core/Log.h"
#include "input/Touch.h"
#include "input/TouchDispatcher.h"
#include "sprites/Sprite.h"

CursorTextField* CursorTextField::textFieldWithPlaceHolder(const char* placeHolder, const char* fontName,
                                                           float fontSize, fw::Size inputSize) {
    auto* field = new CursorTextField();
    if (!field->init() || !field->initWithPlaceHolder(placeHolder, fontName, fontSize, inputSize)) {
        fw::log("CursorTextField: the field could not be initialised");
        field->release();
        return nullptr;
    }
    field->autorelease();
    return field;
}

bool CursorTextField::initWithPlaceHolder(const char* placeHolder, const char* fontName, float fontSize,
                                          fw::Size inputSize) {
    if (!fw::TextFieldTTF::initWithPlaceHolder(placeHolder ? placeHolder : "", fw::Size(),
                                               fw::TextAlignment::Left, fontName ? fontName : "", fontSize)) {
        return false;
    }
    inputSize_ = inputSize;
    // The bar is as high as the font, in whole points; an untextured sprite with a rectangle draws
    // as a solid block of its colour.
    cursor_ = fw::Sprite::create();
    // The cast drops the fraction: a font size of 24.7 gives a bar 24 high.
    cursor_->setTextureRect(fw::Rect(0.0f, 0.0f, 4.0f, static_cast<float>(static_cast<int>(fontSize))));
    cursor_->setColor(fw::Color3B(255, 255, 255));
    cursor_->setOpacity(255);
    const fw::Size& size = getContentSize();
    cursorRestPosition_ = fw::Vec2(size.width / 2.0f, size.height / 2.0f);
    cursor_->setPosition(cursorRestPosition_);
    cursor_->setVisible(false);
    addChild(cursor_);
    cursor_->runAction(fw::RepeatForever::create(
        fw::Sequence::create(fw::FadeOut::create(0.25f), fw::FadeIn::create(0.25f))));
    return true;
}

CursorTextField::~CursorTextField() {
    // A field dropped without leaving the screen must not stay a touch delegate.
    fw::TouchDispatcher::getInstance()->removeDelegate(static_cast<fw::TargetedTouchDelegate*>(this));
}

// A value below 1 means no limit. Only typed text is checked against it; setText takes a text of
// any length.
void CursorTextField::setMaxLength(int maxLength) {
    maxLength_ = maxLength;
}

void CursorTextField::setText(std::string text) {
    ownText_ = std::move(text);
    setString(ownText_);
    moveCursorToEnd();
}

// Enabling does not open the keyboard: the bar shows only if the field is attached already,
// otherwise it waits for a tap.
void CursorTextField::setEnable(bool enabled) {
    enabled_ = enabled;
    if (!enabled) closeIME();
    cursor_->setVisible(enabled && isAttachedWithIME());
}

void CursorTextField::openIME() {
    if (!enabled_) {
        cursor_->setVisible(false);
        return;
    }
    cursor_->setVisible(true);
    attachWithIME();
}

void CursorTextField::closeIME() {
    cursor_->setVisible(false);
    detachWithIME();
}

bool CursorTextField::isInTextField(fw::Touch* touch) const {
    if (touch == nullptr) return false;
    fw::Vec2 local = convertToNodeSpaceAR(touch->getLocation());
    // The point is relative to the anchor, so the box is centred on zero: an input size of 200 x
    // 40 accepts x from -100 to 100 and y from -20 to 20. It does not depend on the text's width,
    // so an empty field can still be tapped.
    fw::Rect box(-inputSize_.width / 2.0f, -inputSize_.height / 2.0f, inputSize_.width, inputSize_.height);
    return box.containsPoint(local);
}

void CursorTextField::onEnter() {
    fw::TextFieldTTF::onEnter();
    fw::TouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, false);
    setDelegate(this);
}

void CursorTextField::onExit() {
    fw::TouchDispatcher::getInstance()->removeDelegate(static_cast<fw::TargetedTouchDelegate*>(this));
    setDelegate(nullptr);
    cursor_->setVisible(false);
    fw::TextFieldTTF::onExit();
}

bool CursorTextField::onTouchBegan(fw::Touch* touch) {
    touchBeginPoint_ = touch->getLocationInView();
    // Every touch is claimed, even one outside the box, because onTouchEnded needs those to close
    // the keyboard.
    return true;
}

void CursorTextField::onTouchEnded(fw::Touch* touch) {
    if (isInTextField(touch)) {
        openIME();
    } else {
        closeIME();
    }
}

void CursorTextField::didAttachWithIME() {
    fw::TextFieldTTF::didAttachWithIME();
    if (!ownText_.empty()) moveCursorToEnd();
}

bool CursorTextField::allowAttachWithIME(fw::TextFieldTTF*) {
    return true;
}

bool CursorTextField::allowDetachWithIME(fw::TextFieldTTF*) {
    return true;
}

bool CursorTextField::allowInsertText(fw::TextFieldTTF*, const std::string& text) {
    if (text == "\n") {
        // Enter ends the typing; nothing is inserted.
        closeIME();
        return false;
    }
    // The limit counts bytes, not characters, and an insertion is refused whole rather than cut:
    // with a limit of 10 and 8 bytes held, a 3-byte character makes 11 and is dropped.
    if (maxLength_ >= 1 && ownText_.size() + text.size() > static_cast<size_t>(maxLength_)) {
        fw::log("name field: \"%s\" refused, the name may hold at most %d bytes", text.c_str(), maxLength_);
        return false;
    }
    ownText_ += text;
    setString(ownText_);
    moveCursorToEnd();
    // The field shows our copy; its own insertion would add the text a second time.
    return false;
}

bool CursorTextField::allowDeleteBackward(fw::TextFieldTTF*, const std::string& deleted) {
    size_t n = deleted.size();
    // Without this cap the unsigned subtraction below would wrap round and erase would throw, for
    // instance when the copy is empty.
    if (n > ownText_.size()) n = ownText_.size();
    ownText_.erase(ownText_.size() - n);
    setString(ownText_);
    moveCursorToEnd();
    // Our copy is already shown; the field's own deletion would take one more character off.
    return false;
}

// Call this after setString, since the bar goes to the right edge of the content as it is now.
// With no text it goes to the left edge instead, so that a placeholder's width does not push it
// away.
void CursorTextField::moveCursorToEnd() {
    const fw::Size& size = getContentSize();
    float x = ownText_.empty() ? 0.0f : size.width;
    cursor_->setPosition(fw::Vec2(x, size.height / 2.0f));
}
