/*
 * Extends the framework's menu with an optional callback that is told the selected item when a
 * touch begins and at each move, or null when a touch begins on no item. Without a callback the
 * base menu's behaviour is unchanged.
 */
#include "MenuLabelTouched.h"

MenuLabelTouched* MenuLabelTouched::createWithArray(const std::vector<fw::MenuItem*>& items) {
    auto* menu = new MenuLabelTouched();
    if (!menu->init() || !menu->initWithArray(items)) {
        fw::log("MenuLabelTouched: could not be initialised");
        // Gives up the reference taken by new.
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

void MenuLabelTouched::setMenuSelectedCallback(SelectedCallback callback) {
    selectedCallback = std::move(callback);
}

bool MenuLabelTouched::onTouchBegan(fw::Touch* touch) {
    bool claimed = fw::Menu::onTouchBegan(touch);
    if (!selectedCallback) return claimed;
    if (claimed) {
        selectedCallback(getSelectedItem());
        return true;
    }
    selectedCallback(nullptr);
    return false;
}

void MenuLabelTouched::onTouchMoved(fw::Touch* touch) {
    fw::Menu::onTouchMoved(touch);
    if (selectedCallback) selectedCallback(getSelectedItem());
}
