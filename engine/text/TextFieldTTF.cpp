/*
 * Keeps an editable UTF-8 string and re-renders the label whenever it changes. Asking for or
 * giving up the keyboard goes through IMEDispatcher with the field as its delegate; the can-hooks
 * pass the question to the field's own delegate, and the did-hooks record the outcome in
 * attached_. Typed text and backward deletes change text_ only after the field's delegate agrees,
 * then call refresh(). Both refresh() and draw() test whether text_ is empty, so the
 * place-holder's wording and its colour switch together.
 */
#include "text/TextFieldTTF.h"

#include "text/Utf.h"

namespace fw {

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeHolder, const std::string& fontName,
                                                     float fontSize) {
    return textFieldWithPlaceHolder(placeHolder, Size(), TextAlignment::Left, fontName, fontSize);
}

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const std::string& placeHolder, const Size& dimensions,
                                                     TextAlignment alignment, const std::string& fontName,
                                                     float fontSize) {
    auto* field = new TextFieldTTF();
    // The second step runs only if init() succeeded. A failure in either gives up the reference
    // made by new, and the caller gets null.
    if (!field->init() || !field->initWithPlaceHolder(placeHolder, dimensions, alignment, fontName, fontSize)) {
        field->release();
        return nullptr;
    }
    field->autorelease();
    return field;
}

bool TextFieldTTF::initWithPlaceHolder(const std::string& placeHolder, const Size& dimensions,
                                       TextAlignment alignment, const std::string& fontName, float fontSize) {
    // Stored before the label is set up with an empty string, so a refresh during that set-up
    // would already find the place-holder.
    placeHolder_ = placeHolder;
    return initWithString("", fontName, fontSize, dimensions, alignment);
}

bool TextFieldTTF::attachWithIME() { return IMEDispatcher::getInstance()->attachDelegateWithIME(this); }

bool TextFieldTTF::detachWithIME() { return IMEDispatcher::getInstance()->detachDelegateWithIME(this); }

// Without a delegate the answer is yes, here and in canDetachWithIME.
bool TextFieldTTF::canAttachWithIME() { return !delegate_ || delegate_->allowAttachWithIME(this); }
bool TextFieldTTF::canDetachWithIME() { return !delegate_ || delegate_->allowDetachWithIME(this); }
void TextFieldTTF::didAttachWithIME() { attached_ = true; }
void TextFieldTTF::didDetachWithIME() { attached_ = false; }

void TextFieldTTF::insertText(const std::string& typed) {
    // Text up to a newline is inserted; the newline itself is the Enter key, which closes the
    // keyboard unless the delegate keeps it.
    size_t newline = typed.find('\n');
    // With no newline, substr takes the whole string. "ab\n" inserts "ab" and then goes on to the
    // Enter handling; a lone "\n" leaves this text empty and inserts nothing.
    std::string text = typed.substr(0, newline);
    if (!text.empty() && (!delegate_ || delegate_->allowInsertText(this, text))) {
        text_ += text;
        refresh();
    }
    if (newline == std::string::npos) return;
    // Enter is a separate question to the delegate, asked even when it has just refused the text
    // before the newline.
    if (delegate_ && !delegate_->allowInsertText(this, "\n")) return;
    detachWithIME();
}

void TextFieldTTF::deleteBackward() {
    // Counts bytes of a whole character, so a letter such as é (C3 A9) gives 2 and both bytes go
    // together; erasing one would leave malformed UTF-8.
    size_t n = lastUtf8CharLength(text_);
    if (n == 0) return;
    std::string deleted = text_.substr(text_.size() - n);
    if (delegate_ && !delegate_->allowDeleteBackward(this, deleted)) return;
    text_.erase(text_.size() - n);
    refresh();
}

void TextFieldTTF::setString(const std::string& text) {
    // Text set by code replaces the old text without asking the delegate.
    text_ = text;
    refresh();
}

void TextFieldTTF::setPlaceHolder(const std::string& placeHolder) {
    placeHolder_ = placeHolder;
    // While text is showing, the new place-holder is only stored; refresh() picks it up once the
    // text becomes empty.
    if (text_.empty()) refresh();
}

// Needs no refresh, because draw() reads this colour each time the place-holder is drawn.
void TextFieldTTF::setColorSpaceHolder(const Color3B& color) { placeHolderColor_ = color; }

// Counts code points rather than bytes: "é" is two bytes but one character. A malformed byte
// counts as one.
int TextFieldTTF::getCharCount() const { return static_cast<int>(utf8ToCodePoints(text_).size()); }

void TextFieldTTF::refresh() { renderText(text_.empty() ? placeHolder_ : text_); }

void TextFieldTTF::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!text_.empty()) {
        LabelTTF::draw(renderer, nodeToWorld);
        return;
    }
    // The place-holder shows in its own colour; drawing changes nothing, so the colour is put back.
    Color3B own = getColor();
    // The qualified call goes straight to Node's setColor, past any override in a derived class.
    Node::setColor(placeHolderColor_);
    LabelTTF::draw(renderer, nodeToWorld);
    Node::setColor(own);
}

void TextFieldTTF::onExit() {
    // A field leaving the screen gives the keyboard up, whatever its delegate says.
    if (attached_) IMEDispatcher::getInstance()->removeDelegate(this);
    // Cleared directly, so the field counts as detached whether or not removeDelegate calls
    // didDetachWithIME.
    attached_ = false;
    LabelTTF::onExit();
}

}  // namespace fw
