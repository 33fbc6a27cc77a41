// The privacy notice the main menu opens with until the player accepts it: a framed text whose
// marked part links to the privacy-policy page, and an OK strip that stores the acceptance.
#pragma once

#include "core/Layer.h"

class FireTVController;
class LabelTouchable;
class MenuLabelTouched;
namespace fw {
class LayerColor;
class Menu;
class Sprite;
}  // namespace fw

class PolicyPanel : public fw::Layer {
public:
    // An auto-released panel; `controller` (may be null) is the remote cursor its buttons register with.
    static PolicyPanel* create(FireTVController* controller);
    bool initWithController(FireTVController* controller);
    const char* getClassName() const override { return "PolicyPanel"; }

    // The OK strip (tag 1): stores "policyKey" = 1 and removes the panel.
    void menuCallback(fw::Ref* sender);
    // The link: opens the privacy-policy page; the panel stays.
    void urlTouchCallback(fw::Ref* sender);

    // Every touch that reaches the panel is claimed, so nothing beneath it can be touched.
    bool onTouchBegan(fw::Touch* touch) override;
    // Shows the panel (hidden until the screen has finished coming in).
    void onEnterTransitionDidFinish() override;
    // Takes its buttons off the remote cursor.
    void onExit() override;
    // Draws the panel, then the rule above the OK strip.
    void visit(fw::Renderer& renderer, const fw::AffineTransform& parentToWorld) override;

    bool isShown() const { return shown; }
    fw::Sprite* getPanel() const { return panel; }
    fw::Menu* getOkMenu() const { return okMenu; }
    MenuLabelTouched* getLinkMenu() const { return linkMenu; }

    // The page the link opens.
    static const char* kPrivacyPolicyUrl;

protected:
    ~PolicyPanel() override;

private:
    bool shown = false;
    // Children of this layer (or of the panel), kept alive by it.
    fw::LayerColor* veil = nullptr;
    fw::Sprite* panel = nullptr;
    FireTVController* controller = nullptr;  // not owned
    fw::Menu* okMenu = nullptr;
    MenuLabelTouched* linkMenu = nullptr;
};
