// The gameplay scene: hints, the shuffle and the dead-board check.
#include "InGame.h"

#include "InGameSupport.h"

using namespace ingame;

// ---- hints, shuffle and the dead-board check ----

void InGame::markHint(int cell) {
    // The marker is a child of the cell's picture, so it moves with it and goes when shuffle
    // clears the picture's children.
    fw::Sprite* sprite = pictures.at(cell);
    fw::Sprite* marker = tishiF();
    marker->setPosition(centreOf(sprite));
    sprite->addChild(marker, 2);
}

// Unlike the pair finders, this one replaces hintTiles even when show is false, so a silent check
// also changes the stored cells.
bool InGame::hintClick(bool show) {
    BoardMove move;
    if (!finders::findClick(swap->readBoard(), move)) return false;
    hintTiles = move.cells;
    lastMove = move;
    if (show) {
        for (int cell : move.cells) markHint(cell);
    }
    return true;
}

// The finder's own result is not used; recordPairHint takes a negative first cell to mean that no
// move was found.
bool InGame::hintAttach(bool show) {
    BoardMove move;
    finders::findRipples(swap->readBoard(), show, move);
    return recordPairHint(Swap::MODE_RIPPLES, move.a, move.b, show);
}

// Shared by the modes whose move is a pair of cells. With no move it returns before touching
// lastMove, so the previous one stays.
bool InGame::recordPairHint(int mode, int a, int b, bool show) {
    if (a < 0) return false;
    // Starts from an empty move, so nothing recorded by another mode is left in the fields not set
    // here.
    lastMove = HintMove{};
    lastMove.mode = mode;
    lastMove.a = a;
    lastMove.b = b;
    if (show) {
        hintTiles.push_back(a);
        hintTiles.push_back(b);
        markHint(a);
        markHint(b);
    }
    return true;
}

bool InGame::hintSwap(bool show) {
    BoardMove move;
    finders::findClassic(swap->readBoard(), move);
    return recordPairHint(Swap::MODE_CLASSIC, move.a, move.b, show);
}

bool InGame::hintJump(bool show) {
    BoardMove move;
    finders::findJumple(swap->readBoard(), show, move);
    return recordPairHint(Swap::MODE_JUMPLE, move.a, move.b, show);
}

// Shows the drag itself: a red marker stays on the start cell while a second one waits 0.5 s and
// then slides to the target in 0.5 s. Both hang on bm under their own tags, which lets them be
// cleared before a new pair is added.
bool InGame::hintLine(bool show) {
    BoardMove move;
    if (!finders::findLine(swap->readBoard(), show, move)) return false;
    const int foundCell = move.a, start = move.b;
    lastMove = move;
    if (show) {
        removeLineMarkers(bm.get());
        const fw::Vec2 from = pictures.at(start)->getPosition();
        const fw::Vec2 to = pictures.at(foundCell)->getPosition();
        fw::Sprite* moving = tishiF();
        moving->setPosition(from);
        bm->addChild(moving, 2, kLineHintTagA);
        moving->runAction(fw::Sequence::create(fw::DelayTime::create(0.5f), fw::MoveTo::create(0.5f, to)));
        fw::Sprite* still = tishiF();
        still->setPosition(from);
        still->setColor(fw::Color3B(255, 0, 0));
        bm->addChild(still, 2, kLineHintTagB);
    }
    return true;
}

// With show false this is a silent test for a possible move, as checkTile uses it, though lastMove
// is still updated when one is found.
bool InGame::findMove(bool show) {
    switch (swap->getIsSwap()) {
        case Swap::MODE_CLICK: return hintClick(show);
        case Swap::MODE_RIPPLES: return hintAttach(show);
        case Swap::MODE_CLASSIC: return hintSwap(show);
        case Swap::MODE_LINE: return hintLine(show);
        case Swap::MODE_JUMPLE: return hintJump(show);
        default: return false;
    }
}

void InGame::menuHintsTouch(fw::Ref*) { findMove(true); }

void InGame::checkTile(float) {
    // Still moving after all (a slide just started): look again once the board has settled.
    if (tilesInMotion()) {
        boardSettled = false;
        return;
    }
    // On a dead board click mode recolours a tile, while the other modes shuffle. The motion test
    // above has already passed, so shuffle's own test does not turn the call away.
    if (!findMove(false)) {
        if (swap->getIsSwap() == Swap::MODE_CLICK) {
            swap->changeOneTileColor(pictures.table(), kCellCount);
        } else {
            shuffle();
            SoundManager::sharedInstance()->playEffectBTNShuffle();
        }
    }
    boardSettled = false;
}

bool InGame::lineInMotion() const { return lineDragging || !lineTiles.empty(); }

// Counts a held line, which removalsPending does not, but not a group that is merely queued:
// shuffle can call such a group off.
bool InGame::tilesInMotion() const {
    if (lineInMotion()) return true;
    for (int i = 0; i < kCellCount; ++i) {
        const int state = swap->getTile(i)->getState();
        if (state == MyTile::STATE_DYING || state == MyTile::STATE_FALLING || state == MyTile::STATE_MOVING) {
            return true;
        }
    }
    return false;
}

void InGame::shuffle() {
    if (tilesInMotion()) {
        fw::log("InGame: no shuffle while tiles are still moving");
        return;
    }
    if (auto* button = dynamic_cast<fw::MenuItem*>(toolMenu->getChildByTag(kToolShuffle))) button->setEnabled(false);
    // The button comes back after 0.4 s, so quick repeated presses do not pile up shuffles.
    scheduleOnce(&InGame::enableItem, 0.4f);

    int order[kCellCount];
    finders::drawCellOrder(order);

    // Pending groups go: their removal is called off and their tiles shown at rest again.
    for (const fw::RefPtr<DieTiles>& group : swap->getDieTiles()) {
        // The group's sequence is stopped before its pictures are reset and the queue is emptied,
        // so a removal already under way cannot act on tiles that have since changed places.
        group->stopSeq();
        for (int cell : group->getTilesI()) {
            if (cell < 0 || cell >= kCellCount) continue;
            fw::Sprite* sprite = pictures.at(cell);
            sprite->stopAllActions();
            sprite->removeAllChildren(true);
            sprite->setRotation(0.0f);
            sprite->setScale(1.0f);
            sprite->setDisplayFrameWithName(blockFrame(swap->getTile(cell)->getName()));
        }
    }
    swap->getDieTiles().clear();
    removeLineMarkers(bm.get());
    for (int hinted : hintTiles) {
        if (hinted >= 0 && hinted < kCellCount) pictures.at(hinted)->removeAllChildren(true);
    }
    hintTiles.clear();
    pictures.deselect();

    // Neighbours in the drawn order trade places: order[0] with order[1], order[2] with order[3],
    // and so on, 32 pairs for 64 cells. States go back to idle first, then the board data and the
    // pictures are exchanged with the same two indices so that they stay in step.
    for (int i = 0; i + 1 < kCellCount; i += 2) {
        const int a = order[i], b = order[i + 1];
        swap->getTile(a)->setBaState(MyTile::STATE_IDLE);
        swap->getTile(b)->setBaState(MyTile::STATE_IDLE);
        swap->exchange(a, b);
        exchangeTile(a, b);
    }
}

// The caller must place and attach the marker. Four frames of 0.1 s repeat 5 times, or 2 s; line
// mode repeats them 10 times, or 4 s, which leaves room for the slide.
fw::Sprite* InGame::tishiF() {
    fw::Sprite* marker = fw::Sprite::create();
    const unsigned times = swap->getIsSwap() == Swap::MODE_LINE ? 10 : 5;
    marker->runAction(fw::Sequence::create(
        fw::Repeat::create(fw::Animate::create(numberedAnimation("tishi%d.png", 1, 4, 0.1f)), times),
        fw::RemoveSelf::create()));
    return marker;
}

void InGame::runFlash() {
    SoundManager::sharedInstance()->playEffectFlash();
    for (int cell = 0; cell < kCellCount; ++cell) {
        // The delay grows along the diagonals: cell 56 gives 0 and flashes at once, cell 0 gives 7
        // and waits 0.7 s, and cell 7 gives 14 and waits 1.4 s.
        const int diagonal = (7 - cell / 8) + cell % 8;
        flashAnimation(pictures.at(cell), 0.1f * float(diagonal));
    }
}

void InGame::flashAnimation(fw::Sprite* sprite, float delay) {
    // With reduced motion on, no flash is added, though runFlash still plays its sound.
    if (!sprite || ReducedMotion::isOn()) return;
    fw::Sprite* flash = fw::Sprite::create();
    flash->setPosition(centreOf(sprite));
    sprite->addChild(flash, 3);
    flash->runAction(fw::Sequence::create(fw::DelayTime::create(delay),
                                          fw::Animate::create(numberedAnimation("flash%d.png", 1, 5, 0.05f)),
                                          fw::RemoveSelf::create()));
}
