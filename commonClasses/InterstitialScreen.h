// The screen that hosts a full-screen advert between Go (or a restart) and the game: it asks the
// advert network for the advert, waits for it with a loading line, and goes on to the game when the
// advert closes, when the player closes the screen, or at once when no advert can come.
#pragma once

#include "MyLayer.h"

namespace fw {
class LabelTTF;
class Menu;
class Ref;
class Scene;
}  // namespace fw

class InterstitialScreen : public MyLayer {
public:
    // The live screen (null while none is up); the host's advert reports reach it here.
    static InterstitialScreen* runningOne;
    // Seconds until the close button shows.
    static constexpr float kCloseButtonDelaySec = 15.0f;
    // Tag of the thank-you panel in the content layer.
    static constexpr int kThanksPanelTag = 2;

    // A new scene holding a new interstitial screen (auto-released).
    static fw::Scene* scene();
    static InterstitialScreen* create();
    bool init() override;
    ~InterstitialScreen() override;
    const char* getClassName() const override { return "InterstitialScreen"; }

    // True from entry until the host reports a loaded advert.
    virtual bool getGetInterstitialFail();
    virtual void setGetInterstitialFail(bool failed);

    // The host reports the advert on screen: the loading line goes.
    void onReceiveAd();
    // On to the game (close button, thank-you button, Back, or the advert closed); once only.
    void goIngame(fw::Ref* sender = nullptr);
    // The panel thanking the player for a clicked advert; its button goes on to the game.
    void showAdmobThanks();
    // The close button becomes visible and usable.
    void showCloseButton(float dt = 0.0f);

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    // Back goes on to the game, whatever the advert did.
    void onKeyBack() override;

    fw::Menu* getCloseMenu() const { return closeMenu; }
    fw::LabelTTF* getLoadingLabel() const { return loadingLabel; }
    bool isLeaving() const { return leaving; }

private:
    void startGame(float dt);

    fw::Menu* closeMenu = nullptr;        // a child: kept alive by this layer
    fw::LabelTTF* loadingLabel = nullptr;  // a child of the content layer
    bool getInterstitialFail = true;
    bool leaving = false;
};

// True when no interstitial is due for mode type `modeType` (adverts are off, or no game of that
// mode was started yet): the caller starts the game itself. Otherwise the interstitial screen
// replaces the running scene through a 1 s fade through black, and it starts the game later.
bool noShowInterstitial(int modeType);
