// A look inside the versus screen for tests: its rows and portraits, the buttons, the tip, the
// leaderboard's loading bar and the portrait and name panel. Read only; the game never uses it.
#pragma once

#include "StartGame.h"

class StartGameInspector {
public:
    // Looks into `screen`, which must outlive the inspector.
    explicit StartGameInspector(const StartGame* screen) : screen(screen) {}

    // ---- the list and the portraits ----
    // The scrolled container of the nine rows, and the height of one row in its points.
    fw::Node* listContainer() const { return screen->listContainer; }
    float rowUnit() const { return screen->rowUnit; }
    // The local player's row, and the opponent's (null while the local player is first).
    fw::Sprite* localRow() const { return screen->localRow; }
    fw::Sprite* opponentRow() const { return screen->opponentRow; }
    // The two large portraits with their labels.
    fw::Sprite* localPortrait() const { return screen->localPortrait; }
    fw::Sprite* opponentPortrait() const { return screen->opponentPortrait; }
    fw::Sprite* frameUp() const { return screen->frameUp; }
    fw::LabelBMFont* coinLabel() const { return screen->coinLabel; }

    // ---- buttons, the tip and the leaderboard ----
    fw::Sprite* goButton() const { return screen->goButton; }
    fw::Sprite* backButton() const { return screen->backButton; }
    // The tip on screen (1–7), 0 for none.
    int tipType() const { return screen->tipType; }
    // The leaderboard's loading bar, null when none is up.
    fw::Sprite* loadingBar() const { return screen->loadingBar; }

    // ---- the portrait and name panel ----
    bool photoPanelOpen() const { return screen->photoPanelOpen; }
    fw::Sprite* photoPanel() const { return screen->photoPanel; }
    CursorTextField* nameField() const { return screen->nameField; }
    // The portrait picked in the panel (1-based).
    int selectedPhoto() const { return screen->selectedPhoto; }

    // The remote control's cursor layer on TV boxes, null elsewhere.
    FireTVController* remoteController() const { return screen->remoteController; }

private:
    const StartGame* screen;
};

// The inspector of `screen`: inspect(screen).tipType().
inline StartGameInspector inspect(const StartGame* screen) {
    return StartGameInspector(screen);
}
