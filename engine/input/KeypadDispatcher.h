// Routes the device keys to every registered keypad delegate: Back, Menu, and key-down / key-up
// with the integer codes of the TV remote. Delegates may be added or removed from inside a callback.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace fw {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void onKeyBack() {}
    virtual void onKeyMenu() {}
    virtual void onKeyDown(int code) {}
    virtual void onKeyUp(int code) {}
};

class KeypadDispatcher {
public:
    static KeypadDispatcher* getInstance();

    // Adding one already registered changes nothing; removing an unknown one is ignored.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool isRegistered(const KeypadDelegate* delegate) const;

    // Delivered to every delegate, oldest registration first.
    void dispatchBack();
    void dispatchMenu();
    void dispatchKeyDown(int code);
    void dispatchKeyUp(int code);

    // The host's remote keys (1–15, pressed or released) become keypad codes through a translation
    // the host boundary installs; without one a remote key is logged and dropped.
    using RemoteKeyHandler = std::function<void(int key, bool pressed)>;
    void setRemoteKeyHandler(RemoteKeyHandler handler) { remoteKeyHandler_ = std::move(handler); }
    void dispatchRemoteKey(int key, bool pressed);

private:
    struct Entry {
        KeypadDelegate* delegate;
        bool removed;
    };
    KeypadDispatcher() = default;
    template <typename Call>
    void dispatch(Call call);

    std::vector<std::shared_ptr<Entry>> entries_;
    int dispatchDepth_ = 0;
    RemoteKeyHandler remoteKeyHandler_;
};

}  // namespace fw
