// A layer of menu items that handles their touches: a touch that begins on an enabled item selects
// it, sliding off unselects it (sliding onto another selects that one), lifting over an item
// activates it. The menu claims only touches that begin on an item, and swallows those. Opacity
// and colour cascade from the menu to its items and from an item to its images.
#pragma once

#include <vector>

#include "core/Layer.h"
#include "ui/MenuItem.h"

namespace fw {

class Menu : public Layer {
public:
    // Asked before ordinary layers (lower numbers first).
    static constexpr int kDefaultTouchPriority = -128;

    // A menu at the centre of the window holding `items` (any number, none null); auto-released.
    static Menu* create() { return createWithArray({}); }
    template <class... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool initWithArray(const std::vector<MenuItem*>& items);
    const char* getClassName() const override { return "Menu"; }

    // A menu that is not enabled claims no touch (enabled at start).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Puts the items in one row centred on the menu's origin, `padding` points apart (5 by default).
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5.0f); }
    void alignItemsHorizontallyWithPadding(float padding);
    // Puts the items in one column centred on the menu's origin, `padding` points apart.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5.0f); }
    void alignItemsVerticallyWithPadding(float padding);

    // The item under the finger now (while a touch is held), or null.
    MenuItem* getSelectedItem() const { return selectedItem_; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;

protected:
    // The visible, enabled item under `touch`, or null (the last one added wins where items overlap).
    MenuItem* itemForTouch(Touch* touch) const;

private:
    bool enabled_ = true;
    bool tracking_ = false;
    MenuItem* selectedItem_ = nullptr;  // one of our children: kept alive by us
};

}  // namespace fw
