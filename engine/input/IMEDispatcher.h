// The keyboard's text goes to at most one attached text field. A field asks to attach (and may be
// refused by its delegate); typed text, backspace and detaching go through here.
#pragma once

#include <functional>
#include <string>

namespace fw {

class IMEDelegate {
public:
    virtual ~IMEDelegate();
    // Whether the field may take / give up the keyboard now.
    virtual bool canAttachWithIME() { return true; }
    virtual bool canDetachWithIME() { return true; }
    // The keyboard arrived / left.
    virtual void didAttachWithIME() {}
    virtual void didDetachWithIME() {}
    // Typed text (UTF-8), and one backspace.
    virtual void insertText(const std::string& text) {}
    virtual void deleteBackward() {}
    // The field's current text (UTF-8).
    virtual std::string getContentText() { return std::string(); }
};

class IMEDispatcher {
public:
    static IMEDispatcher* getInstance();

    // Gives the keyboard to `delegate` when both it and the current holder agree; true on success
    // (also when it already holds it).
    bool attachDelegateWithIME(IMEDelegate* delegate);
    // Takes the keyboard from `delegate` when it holds it and agrees; true on success.
    bool detachDelegateWithIME(IMEDelegate* delegate);
    // Forgets a delegate that goes away (no questions asked).
    void removeDelegate(IMEDelegate* delegate);
    IMEDelegate* getAttachedDelegate() const { return attached_; }
    bool hasAttachedDelegate() const { return attached_ != nullptr; }

    // Keyboard text and backspace, for the attached field; with none attached they are dropped.
    void dispatchInsertText(const std::string& text);
    void dispatchDeleteBackward();

    // Shows or hides the platform keyboard (the launcher: SDL text input). Called on attach/detach.
    using KeyboardHook = std::function<void(bool open)>;
    void setKeyboardHook(KeyboardHook hook) { keyboardHook_ = std::move(hook); }

private:
    IMEDispatcher() = default;
    IMEDelegate* attached_ = nullptr;
    KeyboardHook keyboardHook_;
};

}  // namespace fw
