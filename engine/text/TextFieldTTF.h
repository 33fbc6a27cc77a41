// A one-line TrueType text input: shows a place-holder while empty, takes the keyboard when
// attached (SDL text input on the desktop, the soft keyboard on a device) and edits its text as
// keys arrive. A delegate may refuse attaching, detaching, an insertion or a backward delete.
#pragma once

#include <string>

#include "input/IMEDispatcher.h"
#include "text/LabelTTF.h"

namespace fw {

class TextFieldTTF;

// Every hook returns true to let the field go on; false refuses.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool allowAttachWithIME(TextFieldTTF* sender) { return true; }
    virtual bool allowDetachWithIME(TextFieldTTF* sender) { return true; }
    // `text` is what the keyboard typed (UTF-8); a lone "\n" is the Enter key.
    virtual bool allowInsertText(TextFieldTTF* sender, const std::string& text) { return true; }
    // `deleted` is the last character of the text (its UTF-8 bytes), about to go.
    virtual bool allowDeleteBackward(TextFieldTTF* sender, const std::string& deleted) { return true; }
};

class TextFieldTTF : public LabelTTF, public IMEDelegate {
public:
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeHolder, const std::string& fontName,
                                                  float fontSize);
    static TextFieldTTF* textFieldWithPlaceHolder(const std::string& placeHolder, const Size& dimensions,
                                                  TextAlignment alignment, const std::string& fontName,
                                                  float fontSize);
    bool initWithPlaceHolder(const std::string& placeHolder, const Size& dimensions, TextAlignment alignment,
                             const std::string& fontName, float fontSize);
    const char* getClassName() const override { return "TextFieldTTF"; }

    // Asks for / gives up the keyboard; false when refused (by the delegate or the current holder).
    virtual bool attachWithIME();
    virtual bool detachWithIME();
    bool isAttachedWithIME() const { return attached_; }

    // The delegate is not retained; null removes it.
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
    TextFieldDelegate* getDelegate() const { return delegate_; }

    // The entered text (never the place-holder); setting it shows it.
    void setString(const std::string& text) override;
    void setPlaceHolder(const std::string& placeHolder);
    const std::string& getPlaceHolder() const { return placeHolder_; }
    // The place-holder's colour (grey at start); the text uses the label's colour.
    void setColorSpaceHolder(const Color3B& color);
    const Color3B& getColorSpaceHolder() const { return placeHolderColor_; }
    // Characters (code points) in the text.
    int getCharCount() const;
    // True while the place-holder shows.
    bool isShowingPlaceHolder() const { return text_.empty(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    // Keyboard side (IMEDelegate).
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void didAttachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    std::string getContentText() override { return text_; }

    void onExit() override;

protected:
    void refresh() override;

private:
    std::string placeHolder_;
    Color3B placeHolderColor_{127, 127, 127};
    TextFieldDelegate* delegate_ = nullptr;
    bool attached_ = false;
};

}  // namespace fw
