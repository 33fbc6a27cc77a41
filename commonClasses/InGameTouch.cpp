// The gameplay scene: board geometry, touch input and the move rules of each mode.
#include "InGame.h"

#include "InGameSupport.h"

using namespace ingame;

// ---- board geometry ----

float InGame::cellPitch() const { return bm ? bm->getContentSize().width * 75.0f / 631.0f : 0.0f; }
// Slightly wider than cellPitch because the divisor is 625 instead of 631: on a board 631 wide
// this gives 75.72 against 75. It serves the drag thresholds and the offsets of the line's spare
// pictures, while resting tiles are placed with cellPitch. Without a board it is 0.
float InGame::dragCell() const { return bm ? bm->getContentSize().width * 75.0f / 625.0f : 0.0f; }

// Cells are numbered row by row, eight to a row, starting at cell 0 in the corner nearest the
// board's origin. On a board 631 wide, cell 10 is column 2 of row 1, so its centre is (53 + 150,
// 55 + 75) = (203, 130) in board coordinates.
fw::Vec2 InGame::cellCentre(int cell) const {
    const float w = bm ? bm->getContentSize().width : 0.0f;
    const float c = w * 75.0f / 631.0f;
    return fw::Vec2(w * 53.0f / 631.0f + c * static_cast<float>(cell % 8),
                    w * 55.0f / 631.0f + c * static_cast<float>(cell / 8));
}

// Covers the 8 by 8 cells without the board's frame, by stepping half a pitch back from the centre
// of cell 0. At width 631 it starts at (15.5, 17.5) and is 600 on each side.
fw::Rect InGame::boardRect() const {
    const float c = cellPitch();
    fw::Vec2 first = cellCentre(0);
    return fw::Rect(first.x - c / 2.0f, first.y - c / 2.0f, 8.0f * c, 8.0f * c);
}

// Expects a point in the board's own coordinates and returns -1 outside the cells. At width 631
// the point (203, 130) gives column 187 / 75 = 2 and row 112 / 75 = 1, hence cell 10.
int InGame::cellAtPoint(const fw::Vec2& point) const {
    fw::Rect area = boardRect();
    if (!area.containsPoint(point)) return -1;
    const float c = cellPitch();
    fw::Vec2 first = cellCentre(0);
    int pitch = std::max(1, static_cast<int>(c));
    int column = static_cast<int>(point.x - first.x + c / 2.0f) / pitch;
    int row = static_cast<int>(point.y - first.y + c / 2.0f) / pitch;
    // The pitch was cut to a whole number, so the division can reach 8 near the far edge. With a
    // pitch of 37.5 an offset of 299 gives 299 / 37 = 8, and the clamp brings it back to 7.
    column = std::min(std::max(column, 0), 7);
    row = std::min(std::max(row, 0), 7);
    return row * 8 + column;
}

// ---- touch input and move rules ----

void InGame::onTouchesBegan(const fw::TouchSet& touches) {
    if (!touches.empty()) touchBegan(touches.front()->getLocation());
}

void InGame::onTouchesMoved(const fw::TouchSet& touches) {
    if (!touches.empty()) touchMove(touches.front()->getLocation());
}

void InGame::onTouchesEnded(const fw::TouchSet& touches) {
    if (!touches.empty()) touchEnd(touches.front()->getLocation());
}

void InGame::onTouchesCancelled(const fw::TouchSet& touches) {
    // A cancelled touch ends like a lifted one, so a drag or a greyed group is always finished.
    if (!touches.empty()) touchEnd(touches.front()->getLocation());
}

// Entry point for fingers, for the remote's select key and for touchMove, which calls it again
// when a drag leaves the selected tile. The checks run in order of priority: the help card takes
// the whole touch, then a paused or finished game ignores it, then the buy-time button is tried
// before the board.
void InGame::touchBegan(const fw::Vec2& point) {
    if (!isTouchEnabled()) return;
    buyTimeTouch = false;
    if (score->getToShowHelpIngame()) {
        dismissHelpCard();
        return;
    }
    if (paused || timeOver) return;

    flashCounter = 0.0f;
    flashSoon = true;
    cancelTimer(this, &InGame::checkTile);
    boardSettled = false;

    // The button and the cells live in different nodes, so the same point is converted twice: to
    // contentLayer here and to the board further down.
    fw::Vec2 inContent = contentLayer->convertToNodeSpace(point);
    if (addTimeIcon->getBoundingBox().containsPoint(inContent)) {
        addTimeIcon->setDisplayFrameWithName("add_time_press.png");
        buyTimeTouch = true;
        return;
    }

    fw::Vec2 p = bm->convertToNodeSpace(point);
    int cell = cellAtPoint(p);
    if (cell < 0) {
        touchOffBoard();
        return;
    }
    // What a touch on a cell does, by mode: a tap groups in click, a touch grabs the line in line,
    // and the exchange modes select a tile and then pair it.
    static constexpr void (InGame::*kCellTouch[5])(int, const fw::Vec2&) = {
        &InGame::tapCell, &InGame::pairCell, &InGame::pairCell, &InGame::grabLine, &InGame::pairCell};
    (this->*kCellTouch[clampMode(swap->getIsSwap())])(cell, p);
}

// A miss breaks the combo, drops the selection and lowers hotTime. The loss is 10 only when the
// game is hot in click or line mode; in the other cases it is 0.5.
void InGame::touchOffBoard() {
    const int mode = swap->getIsSwap();
    comboFailAction();
    bool heavy = score->getIsHot() && (mode == Swap::MODE_CLICK || mode == Swap::MODE_LINE);
    hotTime -= heavy ? 10.0f : 0.5f;
    pictures.deselect();
}

// Starts a line drag, but only once the board is at rest, since touchMove lines up its spare
// pictures with the places where the tiles currently are. A bomb goes off at once instead of being
// dragged.
void InGame::grabLine(int cell, const fw::Vec2& p) {
    const bool isBomb = swap->getTile(cell)->getColor() == MyTile::BOMB_COLOR;
    if (!checkAllowTouchandMove()) {
        fw::logDebug("not allow move");
        lineDragging = false;
        return;
    }
    if (isBomb) {
        detonate(cell);
        return;
    }
    lineDragging = true;
    // The cursor's select press picks the line (its direction keys then drag it); a second one drops it.
    if (Helper::getIsAndroidTV() || cursorTouch) {
        if (pictures.selected() == -1) {
            pictures.select(cell);
        } else {
            pictures.deselect();
        }
    }
    // Direction 0 means that no axis has been chosen yet. touchMove picks the row or column from
    // the first real movement, and touchEnd takes a direction that is still 0 for a plain tap.
    touchStart = lineTouchPoint = p;
    lineIndex = cell;
    lineDirection = 0;
    scheduleOnce(&InGame::updateLineTimeToHint, 0.5f);
}

// Touching one of the hinted cells strips the children from the pictures of all hinted cells. The
// range check keeps an entry that is not a board cell from being used as an index.
void InGame::clearHintsOnTouch(int cell) {
    if (contains(hintTiles, cell)) {
        for (int hinted : hintTiles) {
            if (hinted >= 0 && hinted < kCellCount) pictures.at(hinted)->removeAllChildren(true);
        }
    }
    hintTiles.clear();
}

// One tap decides everything in this mode: a bomb explodes, a removable group is deleted, and a
// refused tile turns grey together with its like-coloured neighbours. The combo is raised before
// deleteDie runs, so the removal already sees the new count.
void InGame::tapCell(int cell, const fw::Vec2&) {
    clearHintsOnTouch(cell);
    const bool isBomb = swap->getTile(cell)->getColor() == MyTile::BOMB_COLOR;
    if (isBomb) {
        detonate(cell);
    } else if (swap->allowClick(cell)) {
        score->setComboCount(score->getComboCount() + 1);
        comboAction(score->getComboCount());
        deleteDie(pictures.at(cell), cell);
    } else {
        SoundManager::sharedInstance()->playEffectExchangeFail();
        hotTime -= score->getIsHot() ? 10.0f : 0.5f;
        comboFailAction();
        clickFail(cell, true);
        // Remembered so that touchEnd can give the greyed pictures their normal frames back.
        failedTouchIndex = cell;
    }
}

// Indexed by mode. The empty entries are the click and line modes, which touchBegan sends to
// tapCell and grabLine; clampMode also turns an out-of-range mode into click, so touchBegan does
// not reach an empty entry through pairCell. A rule returns false only when it has moved the
// selection to the new cell instead of using it up.
const InGame::PairRule InGame::kPairRules[5] = {
    nullptr,
    [](InGame& game, int first, int cell) {
        game.pairRipples(first, cell);
        return true;
    },
    [](InGame& game, int first, int cell) { return game.pairClassic(first, cell); },
    nullptr,
    [](InGame& game, int first, int cell) {
        game.pairJumple(first, cell);
        return true;
    },
};

void InGame::pairCell(int cell, const fw::Vec2&) {
    clearHintsOnTouch(cell);
    MyTile* tile = swap->getTile(cell);
    const bool isBomb = tile->getColor() == MyTile::BOMB_COLOR;
    // ripples, classic, jumple: select a tile, then pair it.
    SoundManager* sound = SoundManager::sharedInstance();
    const int f = pictures.selected();
    // Touching the selected tile again counts as a failed move: the selection is dropped and,
    // while the game is hot, hotTime loses 10.
    if (cell == f) {
        sound->playEffectExchangeFail();
        if (score->getIsHot()) hotTime -= 10.0f;
        comboFailAction();
        pictures.deselect();
        return;
    }
    // A tile that is moving or already marked for another move cannot take part, and trying it
    // also costs the current selection.
    if (tile->getState() != MyTile::STATE_IDLE) {
        sound->playEffectExchangeFail();
        comboFailAction();
        pictures.deselect();
        return;
    }
    if (f == -1) {
        if (isBomb) {
            detonate(cell);
        } else {
            pictures.select(cell);
        }
        return;
    }

    tile->setState(MyTile::STATE_MARKED);                        // the second end of the move
    if (!kPairRules[swap->getIsSwap()](*this, f, cell)) return;  // the selection moved to `cell`
    pictures.takeSelection();
}

// Used by all the modes. The isBomb flag is raised only around deleteDie, so that this removal
// alone is handled as a bomb's, and it must be lowered again before the next ordinary one.
void InGame::detonate(int cell) {
    const int mode = swap->getIsSwap();
    const bool selectModes = mode != Swap::MODE_CLICK && mode != Swap::MODE_LINE;
    score->setComboCount(score->getComboCount() + 1);
    comboAction(score->getComboCount());
    // When pairClassic passes a bomb on, pairCell has already marked it as the second end of a
    // move; it is made idle again before the links are collected.
    if (selectModes) swap->getTile(cell)->setState(MyTile::STATE_IDLE);
    swap->setHaveBomb(false);
    score->setIsBomb(true);
    swap->addLinkBombTo(cell, !selectModes);
    deleteDie(pictures.at(cell), cell);
    score->setIsBomb(false);
    bombing(cell);
}

// The growing and shrinking take 0.25 s each, which fills the 0.5 s of the flight. The scale goes
// up by 2.5 at the midpoint and the reversed action brings it back to where it started, so the
// picture lands at its old size.
fw::FiniteTimeAction* InGame::jumpTo(const fw::Vec2& target) {
    fw::ScaleBy* grow = fw::ScaleBy::create(0.25f, 2.5f);
    return fw::Spawn::create(fw::MoveTo::create(0.5f, target), fw::Sequence::create(grow, grow->reverse()));
}

// Any two tiles may be paired here, neighbours or not, provided allowSwap does not return 0.
// Nothing is removed at once: each landing calls deleteDie for the cell it has reached, and until
// then both tiles are in the moving state, so pairCell refuses them.
void InGame::pairJumple(int f, int cell) {
    SoundManager* sound = SoundManager::sharedInstance();
    int r = swap->allowSwap(f, cell);
    if (r == 0) {
        sound->playEffectExchangeFail();
        comboFailAction();
        failedPair(f, cell);
        return;
    }
    fw::Sprite* first = pictures.at(f);
    fw::Sprite* second = pictures.at(cell);
    fw::Vec2 firstAt = first->getPosition();
    fw::Vec2 secondAt = second->getPosition();
    // The tiles have changed cells, and so do their pictures: each picture's landing removes the
    // group it has landed in, so each group's points and breaks show over that group. Both land in
    // the same frame, the first picture's step first, so `cell`'s group goes first.
    pictures.followExchange(f, cell);
    bm->reorderChild(second, 0);
    bm->reorderChild(first, 0);
    swap->getTile(f)->setState(MyTile::STATE_MOVING);
    swap->getTile(cell)->setState(MyTile::STATE_MOVING);
    first->runAction(fw::Sequence::create(jumpTo(secondAt),
                                          fw::CallFunc::create([this, cell] { deleteDie(nullptr, cell); })));
    // The second picture gets its bubble at take-off. The callback may hold the bare sprite
    // pointer because the action runs on that same sprite.
    second->runAction(
        fw::Sequence::create(fw::CallFunc::create([this, second] { animSelect(nullptr, second); }),
                             jumpTo(firstAt), fw::CallFunc::create([this, f] { deleteDie(nullptr, f); })));
    score->setComboCount(score->getComboCount() + 1);
    comboAction(score->getComboCount());
}

// Neighbours show the refusal by wobbling against each other through nexchange; tiles further
// apart stay in place and only have their bubbles burst.
void InGame::failedPair(int f, int cell) {
    if (MyTile::isLink(f, cell)) {
        nexchange(f, cell);
    } else {
        bubbleBroken(pictures.at(f), 0.0f);
        bubbleBroken(pictures.at(cell), 0.0f);
    }
}

// The result of allowSwap tells which ends have formed a group: 0 refuses the move, 1 means
// `cell`, 2 means `f` and 3 means both. Neighbours slide into each other's place and distant tiles
// jump, but both routes finish in changeStateTrue.
void InGame::pairRipples(int f, int cell) {
    SoundManager* sound = SoundManager::sharedInstance();
    int r = swap->allowSwap(f, cell);
    if (r == 0) {
        sound->playEffectExchangeFail();
        failedPair(f, cell);
        return;
    }
    sound->playEffectAttached();
    comboForMove();
    MyTile* atF = swap->getTile(f);
    MyTile* atCell = swap->getTile(cell);
    // The state set here is the one each tile takes on landing. With a result of 2, `f` lands
    // marked and goes to createDie, while `cell` becomes idle and can be picked again.
    atF->setBaState(r == 2 || r == 3 ? MyTile::STATE_MARKED : MyTile::STATE_IDLE);
    atCell->setBaState(r == 1 || r == 3 ? MyTile::STATE_MARKED : MyTile::STATE_IDLE);
    if (MyTile::isLink(f, cell)) {
        exchangeTile(f, cell);
    } else {
        // Both pictures are fetched before followExchange, because afterwards the table finds them
        // under each other's cell. The picture that was at `f` therefore flies to `cell` and
        // reports its landing there.
        fw::Sprite* fromF = pictures.at(f);
        fw::Sprite* fromCell = pictures.at(cell);
        pictures.followExchange(f, cell);
        bm->reorderChild(fromCell, 0);
        bm->reorderChild(fromF, 0);
        atF->setState(MyTile::STATE_MOVING);
        atCell->setState(MyTile::STATE_MOVING);
        fromF->runAction(fw::Sequence::create(jumpTo(cellCentre(cell)),
                                              fw::CallFunc::create([this, cell] { changeStateTrue(nullptr, cell); })));
        fromCell->runAction(fw::Sequence::create(jumpTo(cellCentre(f)),
                                                 fw::CallFunc::create([this, f] { changeStateTrue(nullptr, f); })));
        bubbleBroken(fromF, 0.0f);
    }
    if (r == 2 || r == 3) createDie(f);
    if (r == 1 || r == 3) createDie(cell);
}

// Only neighbours can be exchanged here. The result is false in one case, when the touched tile
// becomes the new selection; after a bomb, a refusal or an accepted move it is true and pairCell
// takes the selection.
bool InGame::pairClassic(int f, int cell) {
    SoundManager* sound = SoundManager::sharedInstance();
    if (!MyTile::isLink(f, cell)) {
        // Not a neighbour: the selection is dropped, and moves to `cell` unless that is a bomb.
        pictures.deselect();
        if (swap->getTile(cell)->getColor() == MyTile::BOMB_COLOR) {
            detonate(cell);
            return true;
        }
        sound->playEffectExchangeFail();
        comboFailAction();
        pictures.select(cell);
        return false;
    }
    // swapAllowExchange is asked only after allowSwap has agreed, and a refusal by either one ends
    // in the same wobble.
    bool accepted = swap->allowSwap(f, cell) != 0;
    if (accepted) accepted = swap->swapAllowExchange(f, cell);
    if (!accepted) {
        comboFailAction();
        nexchange(f, cell);
        return true;
    }
    comboForMove();
    for (int c : {f, cell}) {
        MyTile* t = swap->getTile(c);
        // exchangeTile is about to overwrite the state with the moving one. Saving the current
        // state first lets changeStateTrue put it back when the picture lands.
        t->setBaState(t->getState());
    }
    exchangeTile(f, cell);
    // The delay equals the 0.3 s slide in exchangeTile, so the removal is timed for the moment the
    // pictures arrive.
    scheduleOnce(&InGame::swapDelete, 0.3f);
    return true;
}

// The click mode has no drag. In the exchange modes a drag stands in for the second tap, and in
// line mode it picks an axis and then pulls that row or column along.
void InGame::touchMove(const fw::Vec2& point) {
    if (!isTouchEnabled() || paused || timeOver) return;
    fw::Vec2 inContent = contentLayer->convertToNodeSpace(point);
    if (!addTimeIcon->getBoundingBox().containsPoint(inContent)) addTimeIcon->setDisplayFrameWithName("add_time.png");
    const int mode = swap->getIsSwap();
    if (mode == Swap::MODE_CLICK) return;
    fw::Vec2 p = bm->convertToNodeSpace(point);
    if (mode != Swap::MODE_LINE) {
        // Leaving the selected tile by a little over half a cell acts as a touch on the new point.
        // At width 631 the limit is (75.72 + 3) / 2 = 39.36. With nothing selected the drag has no
        // effect, so a finished pair is not followed by another while the finger keeps moving.
        const int f = pictures.selected();
        if (f != -1 && distance(p, pictures.at(f)->getPosition()) > (dragCell() + 3.0f) / 2.0f)
            touchBegan(point);
        return;
    }
    if (!lineDragging) return;

    cancelTimer(this, &InGame::updateLineTimeToHint);
    float moved = distance(p, touchStart);
    // Movement under 3 units is treated as an unsteady finger and does not choose an axis.
    if (moved < 3.0f) return;
    if (Helper::getIsAndroidTV() || cursorTouch) pictures.deselect();
    // From a quarter of a cell onwards, 18.93 at width 631, the axis is fixed and later sideways
    // movement cannot change it.
    if (moved >= dragCell() / 4.0f && lineDirection != 0) {
        lineToMove(p);
        scheduleOnce(&InGame::updateLineTimeToHint, 0.5f);
        return;
    }
    // The larger component decides, and 1 and 8 are also the index steps along a row and a column.
    // A movement of (10, 4) gives 1; equal components give 8.
    int direction = std::fabs(p.x - touchStart.x) > std::fabs(p.y - touchStart.y) ? 1 : 8;
    if (direction == lineDirection) {
        lineToMove(p);
        return;
    }
    // The finger changed its mind before the axis was fixed, so the old line is put back before
    // its pictures are replaced in lineTiles.
    if (lineDirection != 0) lineToAligning();

    const float c2 = dragCell();
    std::vector<int> cells = lineCells(lineIndex, direction);
    lineTiles.clear();
    for (int c : cells) lineTiles.emplace_back(pictures.at(c));
    fw::Sprite* low = pictures.at(cells.front());
    fw::Sprite* high = pictures.at(cells.back());
    // The spares make the line look endless: the first cell's spare goes beyond the last picture
    // and the last cell's spare goes before the first one. lineTiles then reads low spare, line,
    // high spare. While it holds anything, checkAllowTouchandMove refuses a new grab.
    fw::Sprite* highSpare = spareOf(cells.front());
    fw::Sprite* lowSpare = spareOf(cells.back());
    if (direction == 1) {
        lineDirection = 1;
        linePliersAndLight(lineIndex, false);
        highSpare->setPosition(high->getPosition() + fw::Vec2(c2, 0.0f));
        lowSpare->setPosition(low->getPosition() - fw::Vec2(c2, 0.0f));
    } else {
        lineDirection = 8;
        linePliersAndLight(lineIndex, true);
        highSpare->setPosition(high->getPosition() + fw::Vec2(0.0f, c2));
        lowSpare->setPosition(low->getPosition() - fw::Vec2(0.0f, c2));
    }
    bm->addChild(highSpare);
    bm->addChild(lowSpare);
    lineTiles.emplace_back(highSpare);
    lineTiles.insert(lineTiles.begin(), fw::RefPtr<fw::Sprite>(lowSpare));
    lineToMove(p);
    scheduleOnce(&InGame::updateLineTimeToHint, 0.5f);
}

// Finishes whatever touchBegan started: a purchase, a greyed group or a line drag. The exchange
// modes have already done their work by then.
void InGame::touchEnd(const fw::Vec2& point) {
    if (!isTouchEnabled() || paused || timeOver) return;
    const bool beganOnBuyTime = buyTimeTouch;
    buyTimeTouch = false;
    if (beganOnBuyTime) {
        // Only a touch that began on the button can buy; such a touch never started a line drag.
        addTimeIcon->setDisplayFrameWithName("add_time.png");
        fw::Vec2 inContent = contentLayer->convertToNodeSpace(point);
        // The position is tested first, so sliding off the button before lifting costs nothing,
        // and time is added only if the coins could be taken.
        if (addTimeIcon->getBoundingBox().containsPoint(inContent) && deductCoin(kBuyTimeCost, nullptr)) {
            addTimeAction(addTimeIcon, 15);
        }
        return;
    }
    if (failedTouchIndex != -1) {
        clickFail(failedTouchIndex, false);
        failedTouchIndex = -1;
    }
    if (swap->getIsSwap() == Swap::MODE_LINE && lineDragging) {
        cancelTimer(this, &InGame::updateLineTimeToHint);
        if (lineDirection == 0) {
            // A tap: there is no line to finish.
            lineDragging = false;
            return;
        }
        lineToDelete(nullptr, true);
        lineDragging = false;
    }
}

// Turns remote keys into the same calls a finger makes, at the cursor's position. cursorTouch is
// set only while those calls run, so that later finger touches are not mistaken for the cursor.
void InGame::executeKeyPadEvent(int code) {
    if (!isTouchEnabled() || paused || timeOver) return;
    if (score->getToShowHelpIngame()) {
        dismissHelpCard();
        return;
    }
    if (!remoteController) return;
    const fw::Vec2 p = remoteController->getTouchWorldPosition();
    const bool line = swap && swap->getIsSwap() == Swap::MODE_LINE;
    // The touches below come from the cursor, not from a finger (line mode selects with them).
    cursorTouch = true;
    if (code == RemoteKeyCode::kSelectPressed) {
        touchBegan(p);
    } else if (code == RemoteKeyCode::kSelectReleased) {
        // In line mode letting go of select must not end the drag, because the direction keys
        // still have to move the line; releasing a direction ends it instead.
        if (!line) touchEnd(p);
    } else if (RemoteKeyCode::isDirectionPressed(code)) {
        // In line mode the direction keys are a stick that drags the selected row or column.
        if (line && pictures.selected() != -1) {
            // The first direction press starts the stick at the cursor and switches the menu
            // controller off until the release, so the same keys do not act on both.
            if (stickDirection == -1) {
                stickPoint = p;
                remoteController->getMenuController()->setIsEnable(false);
            }
            stickDirection = code;
            // Desktop keys: each press drags the line one whole cell, at once.
            if (FireTVMenuController::getJumpMode()) {
                const float c = dragCell();
                const fw::Vec2 by = code == 5 ? fw::Vec2(-c, 0.0f)
                                    : code == 7 ? fw::Vec2(c, 0.0f)
                                    : code == 6 ? fw::Vec2(0.0f, c)
                                                : fw::Vec2(0.0f, -c);
                stickPoint = p + by;
                touchMove(stickPoint);
            }
        }
    } else if (RemoteKeyCode::isDirectionReleased(code)) {
        if (line && stickDirection != -1) {
            stickDirection = -1;
            touchEnd(FireTVMenuController::getJumpMode() ? stickPoint : p);
            remoteController->getMenuController()->setIsEnable(true);
        }
    }
    cursorTouch = false;
}

// Offers the 64 cells first, in index order, and then the buy-time button. Each rectangle is in
// the coordinates of the node it is paired with.
void InGame::getCursorTargets(std::vector<CursorTarget>& out) {
    // While tiles move the board takes no touch, but its cells stay where the cursor can be.
    if (!bm || paused || timeOver || score->getToShowHelpIngame()) return;
    const float c = cellPitch();
    for (int cell = 0; cell < kCellCount; ++cell) {
        const fw::Vec2 centre = cellCentre(cell);
        out.push_back({bm.get(), fw::Rect(centre.x - c / 2.0f, centre.y - c / 2.0f, c, c)});
    }
    if (addTimeIcon) out.push_back({addTimeIcon, fw::Rect(fw::Vec2(), addTimeIcon->getContentSize())});
}

void InGame::pressPauseKey() { onKeyBack(); }

// Activates the tool menu's item with tag 4 as a tap would, and only if both the menu and the item
// are visible and enabled, so the key cannot get round a disabled tool.
void InGame::pressHintKey() {
    if (paused || timeOver || !toolMenu || !toolMenu->isEnabled() || !toolMenu->isVisible()) return;
    auto* hint = dynamic_cast<fw::MenuItem*>(toolMenu->getChildByTag(4));
    if (hint && hint->isEnabled() && hint->isVisible()) hint->activate();
}

// While a direction is held, the stick point travels 50 units a second and is fed to touchMove.
// The 3-unit threshold there is passed after about 0.06 s. In jump mode the key press has already
// moved the line, so nothing happens here.
void InGame::updateStickMove(float dt) {
    if (stickDirection == -1 || FireTVMenuController::getJumpMode()) return;
    const float step = 50.0f * dt;
    switch (stickDirection) {
        case 5: stickPoint.x -= step; break;
        case 6: stickPoint.y += step; break;
        case 7: stickPoint.x += step; break;
        case 8: stickPoint.y -= step; break;
        default: return;
    }
    touchMove(stickPoint);
}

// The board is at rest when no dragged line is left and each picture is in its cell. The cast
// drops fractions, so being 0.9 off still counts as in place, while 1.2 does not.
bool InGame::checkAllowTouchandMove() {
    if (!lineTiles.empty()) return false;
    for (int i = 0; i < kCellCount; ++i) {
        if (static_cast<int>(distance(pictures.at(i)->getPosition(), cellCentre(i))) != 0) return false;
    }
    return true;
}

void InGame::animSelect(fw::Node*, fw::Sprite* sprite) {
    if (!sprite) return;
    SoundManager::sharedInstance()->playEffectSelected();
    // An earlier bubble goes first, because bubbles are found by tag and a second one would be
    // missed when the first is removed.
    if (sprite->getChildByTag(kBubbleTag)) sprite->removeChildByTag(kBubbleTag, true);
    fw::Sprite* bubble = fw::Sprite::createWithSpriteFrameName("bubble3.png");
    bubble->setPosition(centreOf(sprite));
    sprite->addChild(bubble, 0, kBubbleTag);
    bubble->runAction(fw::Sequence::create(
        fw::Animate::create(numberedAnimation("bubble%d.png", 1, 5, 0.05f, true)),
        fw::CallFunc::create([this, bubble] { changeDS(nullptr, bubble); })));
}

void InGame::changeDS(fw::Node*, fw::Sprite* bubble) {
    bubble->runAction(fw::RepeatForever::create(fw::Animate::create(numberedAnimation("bubble_idle%d.png", 1, 6, 0.1f))));
}

// The burst is a child of its own, so it can wait out the delay while the old bubble stays
// visible. Then the bubble goes, two frames and a blank play, and the burst removes itself.
// exchangeTile passes its slide time so the bubble pops on landing.
void InGame::bubbleBroken(fw::Sprite* sprite, float delay) {
    if (!sprite) return;
    fw::Sprite* burst = fw::Sprite::create();
    burst->setPosition(centreOf(sprite));
    sprite->addChild(burst);
    // The burst only touches its own sprite and its parent, so it can outlive whoever started it.
    burst->runAction(fw::Sequence::create(
        fw::DelayTime::create(delay), fw::CallFunc::create([sprite] {
            if (sprite->getChildByTag(kBubbleTag)) sprite->removeChildByTag(kBubbleTag, true);
        }),
        fw::Animate::create(numberedAnimation("bubble_explode%d.png", 1, 2, 0.05f, false, true)),
        fw::RemoveSelf::create()));
}

void InGame::removeBubble(fw::Node*, fw::Sprite* sprite) {
    if (sprite && sprite->getChildByTag(kBubbleTag)) sprite->removeChildByTag(kBubbleTag, true);
}

void InGame::delSprite(fw::Node*, fw::Node* sprite) {
    if (sprite && sprite->getParent()) sprite->removeFromParent(true);
}

// Works both ways: true greys the cell and its like-coloured direct neighbours, false gives them
// their normal frames again. The neighbours are worked out anew on each call instead of being
// remembered.
void InGame::clickFail(int cell, bool grey) {
    if (cell < 0 || cell >= kCellCount) return;
    SoundManager::sharedInstance()->playEffectExchangeFail();
    MyTile* tile = swap->getTile(cell);
    auto show = [this, grey](int c) {
        MyTile* shown = swap->getTile(c);
        // A swim would paint over the grey picture; the tile swims again later.
        if (grey) shown->stopSwimAction();
        std::string kind = shown->getName();
        pictures.at(c)->setDisplayFrameWithName(grey ? "blocks_" + kind + "_gray.png" : blockFrame(kind));
    };
    show(cell);
    const int row = cell / 8, column = cell % 8;
    const int neighbours[4][2] = {{row, column + 1}, {row, column - 1}, {row - 1, column}, {row + 1, column}};
    for (const auto& rc : neighbours) {
        // Rows and columns are checked separately because neighbouring numbers need not be
        // neighbouring cells: right of cell 7 would be column 8, not cell 8 at the start of the
        // next row.
        if (rc[0] < 0 || rc[0] > 7 || rc[1] < 0 || rc[1] > 7) continue;
        int n = rc[0] * 8 + rc[1];
        if (swap->getTile(n)->getColor() == tile->getColor()) show(n);
    }
}

// Slides two pictures into each other's cells. The landing callbacks name the destination cell,
// and followExchange has updated the table by then, so changeStateTrue finds the picture that has
// just arrived.
void InGame::exchangeTile(int a, int b) {
    fw::Sprite* spriteA = pictures.at(a);
    fw::Sprite* spriteB = pictures.at(b);
    swap->getTile(a)->setState(MyTile::STATE_MOVING);
    swap->getTile(b)->setState(MyTile::STATE_MOVING);
    for (fw::Sprite* sprite : {spriteB, spriteA}) {
        sprite->setOpacity(255);
        sprite->setScale(1.0f);
        // Clears leftovers such as a selection bubble or a hint. It has to come before the new
        // bubble and the bursts are attached, or it would delete them too.
        sprite->removeAllChildren(true);
        bm->reorderChild(sprite, 0);
        fw::Sprite* bubble = fw::Sprite::createWithSpriteFrameName("bubble5.png");
        bubble->setPosition(centreOf(sprite));
        sprite->addChild(bubble, 0, kBubbleTag);
    }
    spriteA->runAction(fw::Sequence::create(fw::MoveTo::create(0.3f, cellCentre(b)),
                                            fw::CallFunc::create([this, b] { changeStateTrue(nullptr, b); })));
    spriteB->runAction(fw::Sequence::create(fw::MoveTo::create(0.3f, cellCentre(a)),
                                            fw::CallFunc::create([this, a] { changeStateTrue(nullptr, a); })));
    bubbleBroken(spriteA, 0.3f);
    bubbleBroken(spriteB, 0.3f);
    pictures.followExchange(a, b);
}

void InGame::nexchange(int a, int b) {
    SoundManager::sharedInstance()->playEffectExchangeFail();
    ExchangeFail* wobble = ExchangeFail::exchangeFail(pictures.table(), swap.get());
    wobble->setBm(bm.get());
    contentLayer->addChild(wobble);
    // The layer holds the wobble once it has been added, so the reference from its creation is
    // given up only after addChild.
    wobble->release();
    wobble->nexchange(a, b);
}

// Ends a move: the tile takes the state stored for its landing, which may be idle or marked, and
// the picture loses its bubble and shows the tile now in this cell.
void InGame::changeStateTrue(fw::Node*, int cell) {
    MyTile* tile = swap->getTile(cell);
    if (!tile) return;
    tile->setState(tile->getBaState());
    fw::Sprite* sprite = pictures.at(cell);
    if (sprite->getChildByTag(kBubbleTag)) sprite->removeChildByTag(kBubbleTag, true);
    sprite->setDisplayFrameWithName(blockFrame(tile->getName()));
}
