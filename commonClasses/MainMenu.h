// The main menu: an animated underwater picture with a turning ring of the five mode buttons, the
// sound switch, and creatures that open the help pages (crab), the credits (octopus) and the
// more-games view (shell). Back closes what is open or asks whether to quit.
#pragma once

#include <string>

#include "FireTVControllerDelegate.h"
#include "MyLayer.h"

class FireTVController;
namespace fw {
class Menu;
class MenuItem;
class MenuItemSprite;
class Scene;
class Sprite;
}  // namespace fw

// The chance in percent that closing the credits asks for a review: 100 at start, 25 after the
// player said no, -1 (never) after yes. Kept for this run only.
extern int showReviewRate;

class MainMenu : public MyLayer, public FireTVControllerDelegate {
public:
    // A scene holding one MainMenu layer; the flag is not used (every caller passes false).
    static fw::Scene* scene(bool unused);
    static MainMenu* create();
    bool init() override;
    const char* getClassName() const override { return "MainMenu"; }

    // Starts mode `mode` (0 click … 4 jumple): remembers it, loads its local list, asks the host for
    // its leaderboard and fades to the waiting scene that opens the versus screen.
    void goStartGame(fw::Node* sender, int mode);

    // Panels.
    void openHelp();
    void btnNext(fw::Ref* sender);
    void btnPrev(fw::Ref* sender);
    void addTextToHelp();
    void openCredit();
    void addChildToCredit(bool withNames);
    // The contact address of the app's settings file, or "" when it names none.
    static std::string creditsContactAddress();
    // Closes the open panel (sender: its close button; tag 5 is the credits' one).
    void btnPress(fw::Ref* sender);
    // The review prompt's buttons.
    void yesDown(fw::Ref* sender);
    void noDown(fw::Ref* sender);
    // The quit dialog's buttons.
    void quitApp(fw::Ref* sender);
    void noQuitApp(fw::Ref* sender);

    // Remote-control delegate.
    void executeKeyPadEvent(int code) override;
    bool getIsOnTouchableSprite() override;
    void getCursorTargets(std::vector<CursorTarget>& out) override;

    void onTouchesBegan(const fw::TouchSet& touches) override;
    void onTouchesMoved(const fw::TouchSet& touches) override;
    void onTouchesEnded(const fw::TouchSet& touches) override;
    // Reacts 0.01 s later, once however often Back is pressed meanwhile.
    void onKeyBack() override;
    // Remote codes go on to the hand cursor on a TV box.
    void onKeyDown(int code) override;
    void onKeyUp(int code) override;
    // Enables the keypad and, until the player has accepted it, opens the privacy panel.
    void onEnterTransitionDidFinish() override;

    // Tags of the children other code looks for.
    static constexpr int kPolicyPanelTag = 20;
    static constexpr int kCreditsCloseTag = 5;
    // The store page the review prompt's yes opens.
    static const char* kReviewUrl;

    // For tests and the scene's readers.
    fw::Sprite* getModeButton(int mode) const;
    fw::Sprite* getModesContainer() const { return modesContainer; }
    fw::Sprite* getSoundButton() const { return soundButton; }
    fw::Sprite* getCrab() const { return crab; }
    fw::Sprite* getOctopus() const { return octopus; }
    fw::Sprite* getShell() const { return shell; }
    fw::Sprite* getOpenPanel() const { return openPanel; }
    fw::Menu* getPanelMenu() const { return panelMenu; }
    fw::Menu* getDialogMenu() const { return dialogMenu; }
    fw::MenuItem* getPanelCloseButton() const { return panelCloseButton; }
    fw::Layer* getReviewLayer() const { return reviewLayer; }
    fw::Layer* getQuitLayer() const { return quitLayer; }
    int getHelpPage() const { return helpPage; }
    fw::Sprite* getHelpPageImage() const { return helpPageImage; }
    fw::MenuItem* getHiddenArrow() const { return hiddenArrow; }
    FireTVController* getRemoteController() const { return remoteController; }

protected:
    ~MainMenu() override;

private:
    // Intro steps, each started by the end of the one before.
    void startIntro(float dt);
    void introTitle();
    void introMermaid();
    void introRing();
    void introModeButtons();
    void introTurning();
    void introSoundButton();
    void introCrab();
    void introOctopus();
    void introShellAndOctopus();
    void placeScenery();
    // A small name plate over the crab or the octopus until the player has opened what it leads to
    // once (stored under `openedKey`), so a newcomer finds the help and the credits.
    void addNameTag(fw::Sprite* creature, const char* textKey, const char* openedKey, const fw::Vec2& at);
    void forgetNameTag(const char* openedKey);

    // Touch helpers, in the menu layer's coordinates.
    void touchBeganAt(const fw::Vec2& worldPoint);
    void touchMovedAt(const fw::Vec2& worldPoint);
    void touchEndedAt();
    fw::Sprite* modeButtonAt(const fw::Vec2& worldPoint) const;
    bool isNearModeButton(fw::Sprite* button, const fw::Vec2& worldPoint) const;
    void playerClickDownMode(fw::Sprite* button);
    void playerClickModeFail();
    void setRingPaused(bool paused);
    void startMode(fw::Sprite* button);
    void showNormalFrame(fw::Sprite* item);
    bool isModeButton(const fw::Sprite* item) const;

    void showRingAndSound(bool visible);
    // Turns the help one page on (step 1) or back (-1); the pressed arrow hides on the last page its
    // way, and the other comes back once the page has left its end.
    void turnHelpPage(fw::Ref* sender, int step);
    void showReviewPrompt();
    void showQuitDialog();
    void backReaction(float dt);
    // A dialog of the help frame with `text` and no / yes buttons (the review prompt, the quit dialog).
    fw::Menu* buildDialog(fw::Node* frame, const std::string& text, void (MainMenu::*no)(fw::Ref*),
                          void (MainMenu::*yes)(fw::Ref*));
    fw::MenuItemSprite* pageButton(const char* normal, const char* pressed,
                                   void (MainMenu::*handler)(fw::Ref*));

    FireTVController* remoteController = nullptr;  // TV boxes only; not owned
    // Children of this layer (or of its content layer): kept alive by the scene graph, cleared when
    // removed.
    fw::Sprite* ripplesButton = nullptr;
    fw::Sprite* clickButton = nullptr;
    fw::Sprite* classicButton = nullptr;
    fw::Sprite* lineButton = nullptr;
    fw::Sprite* jumpleButton = nullptr;
    fw::Sprite* modesContainer = nullptr;
    fw::Sprite* diamond = nullptr;
    fw::Sprite* staticShell = nullptr;
    fw::Sprite* soundButton = nullptr;
    fw::Sprite* crab = nullptr;
    fw::Sprite* octopus = nullptr;
    fw::Sprite* shell = nullptr;
    fw::Sprite* pressedItem = nullptr;
    fw::Size menuSize;
    fw::Sprite* openPanel = nullptr;
    fw::Menu* panelMenu = nullptr;
    fw::Menu* dialogMenu = nullptr;
    fw::MenuItem* panelCloseButton = nullptr;
    fw::Layer* reviewLayer = nullptr;
    int helpPage = 1;
    fw::Sprite* helpPageImage = nullptr;
    fw::MenuItem* hiddenArrow = nullptr;
    fw::Layer* quitLayer = nullptr;
    // The creatures' own scale, which their breathing swings about.
    float creatureScale = 1.0f;
};
