// The versus screen between the main menu and a game: the mode's nine-place list, the local
// player's portrait against the opponent just above, the climb after a new best score, the
// leaderboard wait, the portrait and name panel, and the way on to the game or back to the menu.
#pragma once

#include <cstdint>
#include <string>

#include "FireTVControllerDelegate.h"
#include "MyLayer.h"
#include "_Player.h"

namespace fw {
class LabelBMFont;
class LabelTTF;
class Node;
class Ref;
class Scene;
class Sprite;
class Touch;
}  // namespace fw

class CursorTextField;
class FireTVController;
class ScrollViewLayer;

class StartGame : public MyLayer, public FireTVControllerDelegate {
public:
    // The live versus screen (null while none is up); the host's entry points reach it here.
    static StartGame* runningOne;

    // Touch priority of the screen (it swallows what it takes).
    static constexpr int kTouchPriority = 4;
    // Tags: the thank-you panel in the content layer; labels on the large portraits; row contents.
    static constexpr int kThanksPanelTag = 5;
    static constexpr int kPortraitNameTag = 1;
    static constexpr int kPortraitLevelTag = 2;
    static constexpr int kPortraitScoreTag = 3;
    static constexpr int kRowPortraitTag = 1;
    static constexpr int kRowScoreTag = 2;
    static constexpr int kRowLevelTag = 3;
    static constexpr int kRowPlaceTag = 4;
    static constexpr int kRowNameTag = 5;
    // Longest name the panel's field takes, in bytes.
    static constexpr int kNameMaxBytes = 12;

    // A new scene holding a new versus screen for mode type `modeType` (auto-released).
    static fw::Scene* scene(int modeType);
    static StartGame* create();
    StartGame();
    ~StartGame() override;
    const char* getClassName() const override { return "StartGame"; }

    // Shows the leaderboard loading bar and polls the host's retrieve state every 0.5 s.
    void addLoadingBar();
    // The panel thanking the player for a clicked advert; the clicked banner goes away.
    void showAdmobThanks();

    // Remote control: select pressed and released act as a touch at the cursor.
    void executeKeyPadEvent(int code) override;
    bool getIsOnTouchableSprite() override;
    void getCursorTargets(std::vector<CursorTarget>& out) override;

    bool onTouchBegan(fw::Touch* touch) override;
    void onTouchMoved(fw::Touch* touch) override;
    void onTouchEnded(fw::Touch* touch) override;
    void onKeyBack() override;
    // Remote codes go to the remote controller (TV boxes).
    void onKeyDown(int code) override;
    void onKeyUp(int code) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

private:
    // Tests look in through StartGameInspector.h.
    friend class StartGameInspector;

    // Loads the screen's art, shows the banner, builds the screen for the pending result of
    // Players (see the .cpp) and takes touches. False only when the layer cannot be initialised.
    virtual bool initWith(int modeType);

    // ---- building ----
    void loadSprite();
    // The scrolled window of the list over the middle frame.
    void placeListWindow();
    void loadWaterWeeds();
    // The two large portraits with their bars, labels and name plates.
    void loadUpData();
    // The nine rows in the scrolled container.
    void loadMidData();
    // The place, portrait, name, level, title and score of `player` on `row`.
    void addDataTo(fw::Sprite* row, const _Player& player, int place, bool local);

    // ---- the comparison, tips and the climb ----
    // Tip 3 when the local player beats the opponent, 2 when level with them, 4 otherwise.
    void youVSoppoent();
    // Shows tip `type` (1–7) in place of any tip on screen.
    void tishitype(int type);
    // Removes the tip on screen and acts on its type, as a touch on it does.
    void touchTip();
    // The score change effect on the local row, then updateYouLSL.
    void changeTheHeighScore();
    // Writes the local player's score and level into the local row and portrait, then compares.
    void updateYouLSL();
    // One climb step: the local player takes the opponent's place.
    void climbOneStep();
    void youUPAndOppDown();
    void youVSoppoentContinue();
    void VSMove();
    void updateOpponent();

    // ---- leaderboard wait ----
    void updateLoadingBar(float dt);

    // ---- portrait and name panel ----
    void showPhotosF();
    void selectPhotoWithPoint(const fw::Vec2& worldPoint);
    void shutShowPhotos(fw::Ref* sender = nullptr);
    void saveChange(fw::Ref* sender = nullptr);

    // ---- leaving ----
    // Go: on to the game, through the interstitial rule.
    void goInGame();
    void goMainMenu();
    // TV devices: the list scrolls up and down by itself.
    void scrollPlayerListEnd();

    // ---- the screen's state ----
    int modeType = 0;
    fw::Size screenSize;
    float rowUnit = 0.0f;
    fw::Sprite* frameMid = nullptr;  // children of this layer or its content layer: kept alive there
    fw::Sprite* frameUp = nullptr;
    fw::Sprite* frameDown = nullptr;
    fw::Sprite* coin = nullptr;
    fw::Node* listContainer = nullptr;
    ScrollViewLayer* scrollView = nullptr;
    fw::Sprite* localRow = nullptr;
    fw::Sprite* opponentRow = nullptr;  // null while the local player is first
    fw::Sprite* localPortrait = nullptr;
    fw::Sprite* opponentPortrait = nullptr;
    fw::Sprite* backButton = nullptr;
    fw::Sprite* leaderboardButton = nullptr;
    fw::Sprite* goButton = nullptr;
    fw::Sprite* pressedButton = nullptr;
    bool photoPanelOpen = false;
    fw::Sprite* photoPanel = nullptr;
    fw::Sprite* photoHighlight = nullptr;
    CursorTextField* nameField = nullptr;
    int savedPhoto = 1;
    int selectedPhoto = 1;
    fw::Sprite* tipPanel = nullptr;
    int tipType = 0;
    fw::Sprite* loadingBar = nullptr;
    int pollCount = 0;
    fw::LabelBMFont* coinLabel = nullptr;
    bool backEnabled = false;
    // The local player's real place while a leaderboard request runs with the place set to 9 for
    // the merge (0 when none runs), and the id of their record, to put the place back when the
    // request brings nothing.
    int placeBeforeRequest = 0;
    std::string localIdBeforeRequest;
    // The remote control's cursor layer on TV boxes (a child, z 1000); null elsewhere.
    FireTVController* remoteController = nullptr;

    fw::Sprite* buttonAt(const fw::Vec2& worldPoint) const;
    void restoreButton(fw::Sprite* button);
    // The request for the leaderboard (tip 4, and tip 2 after it moved the place to 9).
    void requestLeaderboard();
    // Puts the local player's place back when a request with the place moved to 9 brought nothing.
    void restorePlaceAfterRequest(bool merged);
    // Shows one of the result frames on the loading bar and removes the bar 5 s later.
    void showLoadingResult(const char* frameName);
    void rebuildFromList();
    // Sets the name shown on the local portrait, its plate re-centred behind it.
    void setPortraitName(fw::Sprite* portrait, const std::string& name);
    void leaveTo(int target, bool white);
    void fitCoinLabel();
    // Touch handling at a world point (touches, and the remote's select key at its cursor).
    bool handleTouchBegan(const fw::Vec2& worldPoint);
    void handleTouchMoved(const fw::Vec2& worldPoint);
    void handleTouchEnded(const fw::Vec2& worldPoint);
    bool climbing = false;
    bool leaving = false;
};
