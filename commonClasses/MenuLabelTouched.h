// An invisible menu laid over a link's letters: besides activating the item a finger is lifted on,
// it reports which item the finger is on while it goes down and moves, so the link can react.
#pragma once

#include <functional>
#include <vector>

#include "ui/Menu.h"

class MenuLabelTouched : public fw::Menu {
public:
    // Called with the item under the finger, or null when the finger is on none.
    using SelectedCallback = std::function<void(fw::MenuItem* item)>;

    // An auto-released menu of `items` (placed where they stand), at the parent's origin.
    static MenuLabelTouched* createWithArray(const std::vector<fw::MenuItem*>& items);
    const char* getClassName() const override { return "MenuLabelTouched"; }

    void setMenuSelectedCallback(SelectedCallback callback);
    // The same with a member function of `target` (not retained).
    template <class T>
    void setMenuSelectedCallback(void (T::*method)(fw::MenuItem*), T* target) {
        setMenuSelectedCallback([target, method](fw::MenuItem* item) { (target->*method)(item); });
    }

    bool onTouchBegan(fw::Touch* touch) override;
    void onTouchMoved(fw::Touch* touch) override;

private:
    SelectedCallback selectedCallback;
};
