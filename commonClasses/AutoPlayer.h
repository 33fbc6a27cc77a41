// A bot that plays the running game as a player would: when the board is at rest it asks the mode's
// move finder for a move and makes it as touches through the input queue, as a player's mouse does
// — a tap on a resting bomb in any mode, a tap in click, a tap on each tile of the pair in ripples,
// classic and jumple, a drag of the row or column in line.
// It dismisses the help card, waits out the count-down, and stops at the game-over panel. Used for
// soaks and demos (the launcher's --autoplay) and by the tests.
#pragma once

#include "core/Geometry.h"

class InGame;

class AutoPlayer {
public:
    // Seconds the bot waits on a resting board before its next move, like a player looking.
    static constexpr float kThinkSec = 1.0f;
    static constexpr float kThinkSecJumple = 3.0f;
    // After this many moves it waits out the combo window (3 s; 7 s in jumple) before the next.
    static constexpr int kMovesPerBreath = 8;
    static constexpr float kBreathSec = 3.5f;
    static constexpr float kBreathSecJumple = 7.5f;

    // The bot that follows whatever game is running: it is stepped at the start of every frame
    // from now on (calling again changes nothing).
    static AutoPlayer* start();
    // The bot started by start(), or null.
    static AutoPlayer* running();

    // One frame of `dt` seconds: looks at InGame::runningOne and goes on with its move.
    void tick(float dt);

    // Moves made so far, and whether it has seen the game end.
    int getMoves() const { return moves; }
    bool sawGameOver() const { return gameOverSeen; }

private:
    // Starts the next move on `game`, when it finds one.
    void beginMove(InGame* game);
    // The cell of a bomb at rest on the board, or -1.
    static int restingBomb(InGame* game);
    // Goes on with a drag under way.
    void continueDrag(InGame* game);
    static fw::Vec2 worldOfCell(InGame* game, int cell);

    InGame* followed = nullptr;  // the game being played (not retained: checked against runningOne)
    float restSec = 0.0f;        // how long the board has been at rest
    int moves = 0;
    bool gameOverSeen = false;
    // A pair's second tap, due on the next frame.
    int pendingTap = -1;
    // A line drag under way: from `dragFrom` to `dragTo` over `dragFrames` frames.
    bool dragging = false;
    fw::Vec2 dragFrom;
    fw::Vec2 dragTo;
    int dragFrame = 0;
    int dragFrames = 0;
};
