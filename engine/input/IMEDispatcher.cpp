/*
 * Tracks the one delegate that holds the keyboard and passes typed text and backspaces to it.
 * Attaching asks the holder first and the newcomer second, and attached_ changes before either is
 * told. A delegate's destructor removes it here, so attached_ is not left pointing at a destroyed
 * object.
 */
#include "input/IMEDispatcher.h"

#include "core/Ref.h"

namespace fw {

IMEDelegate::~IMEDelegate() { IMEDispatcher::getInstance()->removeDelegate(this); }

IMEDispatcher* IMEDispatcher::getInstance() {
    static IMEDispatcher* dispatcher = new IMEDispatcher();
    return dispatcher;
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate) return false;
    if (attached_ == delegate) return true;
    if (attached_ && !attached_->canDetachWithIME()) return false;
    if (!delegate->canAttachWithIME()) return false;
    // On a handover the hook gets no call to close, only the one to open below.
    if (attached_) {
        IMEDelegate* old = attached_;
        attached_ = nullptr;
        old->didDetachWithIME();
    }
    attached_ = delegate;
    if (keyboardHook_) keyboardHook_(true);
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || attached_ != delegate) return false;
    if (!delegate->canDetachWithIME()) return false;
    attached_ = nullptr;
    if (keyboardHook_) keyboardHook_(false);
    delegate->didDetachWithIME();
    return true;
}

// Calls nothing on the delegate: when its base destructor runs, the derived part is already gone.
void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    if (attached_ != delegate) return;
    attached_ = nullptr;
    if (keyboardHook_) keyboardHook_(false);
}

// Both run in a CallbackScope: a field whose Enter removes its own screen returns into live objects.
void IMEDispatcher::dispatchInsertText(const std::string& text) {
    if (!attached_ || text.empty()) return;
    CallbackScope scope;
    attached_->insertText(text);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (!attached_) return;
    CallbackScope scope;
    attached_->deleteBackward();
}

}  // namespace fw
