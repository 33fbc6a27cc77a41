// The first screen: the logo for two seconds, then the waiting scene that opens the main menu.
#pragma once

#include "core/Layer.h"

namespace fw {
class Scene;
}

class Splash : public fw::Layer {
public:
    // A scene holding one Splash layer (auto-released).
    static fw::Scene* scene();
    static Splash* create();
    bool init() override;
    const char* getClassName() const override { return "Splash"; }

    // After the logo: offers the more-games view to a returning player, then fades (1 s, black) to
    // the waiting scene, which goes on to the main menu.
    void replaceToMainMenu();

    // How long the logo shows.
    static constexpr float kLogoSec = 2.0f;
};
