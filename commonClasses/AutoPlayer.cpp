#include "AutoPlayer.h"

#include "InGame.h"
#include "MyTile.h"
#include "Score.h"
#include "Swap.h"

#include "core/Director.h"
#include "core/Log.h"
#include "input/InputQueue.h"
#include "input/TouchDispatcher.h"
#include "sprites/Sprite.h"

namespace {

AutoPlayer* theBot = nullptr;

// Frames a line drag takes, finger down to finger up.
constexpr int kDragFrames = 8;
// The bot's finger, as the input queue names touches.
constexpr int kTouchId = 1;

// Queues one phase of the bot's touch at `world` (design points), as the window would a mouse's.
void touch(fw::InputEvent::Kind phase, const fw::Vec2& world) {
    fw::InputQueue::getInstance()->pushTouch(phase, kTouchId, fw::TouchDispatcher::getInstance()->convertToView(world));
}

void tap(const fw::Vec2& world) {
    touch(fw::InputEvent::Kind::TouchBegan, world);
    touch(fw::InputEvent::Kind::TouchEnded, world);
}

}  // namespace

AutoPlayer* AutoPlayer::start() {
    if (theBot) return theBot;
    theBot = new AutoPlayer();
    // The bot plays in the frame's stand-in player phase; its touches reach the game at the start of
    // the next frame through the input queue, as a player's do.
    fw::Director::getInstance().setPlayerPhase([](float dt) { theBot->tick(dt); });
    fw::log("autoplay: the bot plays every game from now on");
    return theBot;
}

AutoPlayer* AutoPlayer::running() { return theBot; }

fw::Vec2 AutoPlayer::worldOfCell(InGame* game, int cell) {
    return game->getBm()->convertToWorldSpace(game->cellCentre(cell));
}

void AutoPlayer::tick(float dt) {
    InGame* game = InGame::runningOne;
    if (game != followed) {
        // A new game (or none): start afresh.
        followed = game;
        restSec = 0.0f;
        pendingTap = -1;
        dragging = false;
        gameOverSeen = false;
    }
    if (!game || !game->isRunning()) return;
    if (game->isTimeOver()) {
        if (!gameOverSeen) {
            gameOverSeen = true;
            fw::log("autoplay: game over after %d moves, score %lld", moves,
                    Score::sharedScore()->getScores());
        }
        return;
    }
    if (dragging) {
        continueDrag(game);
        return;
    }
    if (pendingTap >= 0) {
        const fw::Vec2 at = worldOfCell(game, pendingTap);
        pendingTap = -1;
        tap(at);
        return;
    }
    // The help card goes with any touch.
    if (Score::sharedScore()->getToShowHelpIngame() && game->isHelpCardShown()) {
        const fw::Size win = fw::Director::getInstance().getWinSize();
        const fw::Vec2 centre(win.width / 2.0f, win.height / 2.0f);
        tap(centre);
        return;
    }
    const bool atRest = game->isTouchEnabled() && !game->isPaused() && !game->isWaitingForRemovals() &&
                        game->checkAllowTouchandMove() && !game->removalsPending();
    if (!atRest) {
        restSec = 0.0f;
        return;
    }
    restSec += dt;
    // Every few moves the bot takes a breath longer than the combo window, so its combos stay
    // human-sized instead of running on (and paying out) for ever.
    // Jumple's big double groups and long combo window pay so much that a quick player never runs
    // out of time: the bot looks longer there.
    const bool jumple = game->getSwap()->getIsSwap() == Swap::MODE_JUMPLE;
    float think = jumple ? kThinkSecJumple : kThinkSec;
    if (moves > 0 && moves % kMovesPerBreath == 0) {
        think = jumple ? kBreathSecJumple : kBreathSec;
    }
    if (restSec < think) return;
    restSec = 0.0f;
    beginMove(game);
}

int AutoPlayer::restingBomb(InGame* game) {
    for (int cell = 0; cell < InGame::kCellCount; ++cell) {
        MyTile* tile = game->getSwap()->getTile(cell);
        if (tile && tile->getColor() == MyTile::BOMB_COLOR && tile->getState() == MyTile::STATE_IDLE) return cell;
    }
    return -1;
}

void AutoPlayer::beginMove(InGame* game) {
    // A bomb clears the bottom row and its column (their idle tiles in the pair modes): up to 15
    // tiles, more than any group a finder offers. Every mode sets it off with a tap when no tile is
    // selected, which is how the bot finds the board at rest.
    const int bomb = restingBomb(game);
    if (bomb >= 0) {
        ++moves;
        tap(worldOfCell(game, bomb));
        return;
    }
    if (!game->findMove(false)) return;  // a dead board: the game's own check repairs it
    const InGame::HintMove move = game->getLastMove();
    ++moves;
    switch (move.mode) {
        case Swap::MODE_CLICK: {
            tap(worldOfCell(game, move.a));
            break;
        }
        case Swap::MODE_RIPPLES:
        case Swap::MODE_CLASSIC:
        case Swap::MODE_JUMPLE: {
            tap(worldOfCell(game, move.a));
            pendingTap = move.b;
            break;
        }
        case Swap::MODE_LINE: {
            // The finder turns a row left (a column down) by `steps`; more than half a turn is
            // the shorter drag the other way.
            int cells = move.steps > 4 ? move.steps - 8 : move.steps;
            const float c = game->cellPitch();
            const fw::Vec2 offset = move.column ? fw::Vec2(0.0f, -c * float(cells)) : fw::Vec2(-c * float(cells), 0.0f);
            const fw::Vec2 start = game->cellCentre(move.b);
            dragFrom = game->getBm()->convertToWorldSpace(start);
            dragTo = game->getBm()->convertToWorldSpace(start + offset);
            dragFrame = 0;
            dragFrames = kDragFrames;
            dragging = true;
            touch(fw::InputEvent::Kind::TouchBegan, dragFrom);
            break;
        }
        default: fw::log("autoplay: a move of unknown mode %d ignored", move.mode); break;
    }
}

void AutoPlayer::continueDrag(InGame* game) {
    ++dragFrame;
    const float t = float(dragFrame) / float(dragFrames);
    const fw::Vec2 at = dragFrom + (dragTo - dragFrom) * t;
    if (dragFrame < dragFrames) {
        touch(fw::InputEvent::Kind::TouchMoved, at);
        return;
    }
    touch(fw::InputEvent::Kind::TouchMoved, dragTo);
    touch(fw::InputEvent::Kind::TouchEnded, dragTo);
    dragging = false;
}
