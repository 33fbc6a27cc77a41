// The gameplay scene: dragging a row or column in line mode.
#include "InGame.h"

#include "InGameSupport.h"

using namespace ingame;

// ---- line mode ----

std::vector<int> InGame::lineCells(int cell, int direction) const {
    // The cells run from the low end to the high end, and callers index them in that order.
    // Direction 1 takes the row: cell 19 gives 19 / 8 * 8 = 16, so cells 16 to 23. Other values
    // take the column: 19 % 8 = 3, so cells 3, 11, 19 and on to 59.
    std::vector<int> cells;
    if (direction == 1) {
        for (int column = 0; column < 8; ++column) cells.push_back(cell / 8 * 8 + column);
    } else {
        for (int row = 0; row < 8; ++row) cells.push_back(row * 8 + cell % 8);
    }
    return cells;
}

// Shifts the current line by one cell; slidIn is the sprite for the cell left free at the end the
// line moves away from.
void InGame::rotateLine(bool towardsHigh, fw::Sprite* slidIn) {
    pictures.rotateLine(lineCells(lineIndex, lineDirection), towardsHigh, slidIn);
}

void InGame::lineToMove(const fw::Vec2& point) {
    // The drag needs ten sprites in board order: 0 is the spare before the low end, 1 to 8 are the
    // line's cells, and 9 is the spare past the high end. With another size the fixed indices
    // below would not hold.
    if (lineTiles.size() != 10) return;
    const bool row = lineDirection == 1;
    // Just the part of the move along the line counts, so the sprites stay in their row or column.
    fw::Vec2 d = row ? fw::Vec2(point.x - lineTouchPoint.x, 0.0f) : fw::Vec2(0.0f, point.y - lineTouchPoint.y);
    for (auto& sprite : lineTiles) sprite->setPosition(sprite->getPosition() + d);
    // The next move is measured from here, and lineToDelete takes this point as the end of the
    // drag.
    lineTouchPoint = point;

    const fw::Rect area = boardRect();
    const float c = cellPitch();
    const fw::Vec2 step = row ? fw::Vec2(c, 0.0f) : fw::Vec2(0.0f, c);
    std::vector<int> cells = lineCells(lineIndex, lineDirection);

    // One wrap per cell pitch crossed: a fast move may cross several in one step, and the model
    // must keep matching the sprites inside the board.
    auto pastHighEnd = [&] {
        const fw::Vec2 last = lineTiles[8]->getPosition();
        return row ? last.x > area.getMaxX() : last.y > area.getMaxY();
    };
    auto pastLowEnd = [&] {
        const fw::Vec2 first = lineTiles[1]->getPosition();
        return row ? first.x < area.getMinX() : first.y < area.getMinY();
    };
    // Dropping the back sprite and inserting one in front moves the others up an index: old sprite
    // 8 becomes the high spare, and the new sprite 8 lies one pitch lower. The condition therefore
    // comes nearer to false with each pass.
    for (int guard = 0; guard < 64 && pastHighEnd(); ++guard) {
        lineTiles[9]->removeFromParent(true);
        lineTiles.pop_back();
        // Must be read before rotateLine: the low spare mirrors the last cell, which after the
        // shift holds what cells[6] holds now.
        fw::Sprite* spare = spareOf(cells[6]);  // the tile that turns into the last cell
        // One pitch below the low spare, which becomes the first cell's sprite.
        spare->setPosition(lineTiles[0]->getPosition() - step);
        bm->addChild(spare);
        lineTiles.insert(lineTiles.begin(), fw::RefPtr<fw::Sprite>(spare));
        rotateLine(true, lineTiles[1].get());  // the old low spare shows the first cell now
    }
    // The mirror case: after the erase the old first cell's sprite is the low spare at 0, and the
    // old high spare has moved from 9 to 8, so the new spare goes one pitch beyond it.
    for (int guard = 0; guard < 64 && pastLowEnd(); ++guard) {
        lineTiles[0]->removeFromParent(true);
        lineTiles.erase(lineTiles.begin());
        fw::Sprite* spare = spareOf(cells[1]);  // the tile that turns into the first cell
        spare->setPosition(lineTiles[8]->getPosition() + step);
        bm->addChild(spare);
        lineTiles.emplace_back(spare);
        rotateLine(false, lineTiles[8].get());  // the old high spare shows the last cell now
    }
}

fw::Sprite* InGame::spareOf(int cell) {
    // The kind's own frame, not the one the cell's sprite shows: a swim frame copied onto a spare
    // would stay there for good.
    return fw::Sprite::createWithSpriteFrameName(blockFrame(swap->getTile(cell)->getName()));
}

void InGame::lineToAligning() {
    if (lineTiles.size() != 10) {
        lineTiles.clear();
        return;
    }
    std::vector<int> cells = lineCells(lineIndex, lineDirection);
    // The wraps kept sprites and cells in step, so sprite k + 1 belongs to cells[k] and just needs
    // to snap to its centre.
    for (std::size_t k = 0; k < 8; ++k) {
        fw::Vec2 centre = cellCentre(cells[k]);
        lineTiles[k + 1]->setPosition(centre);
    }
    // The two spares leave the scene; the other eight are the board's own sprites and stay there
    // when the list is cleared.
    lineTiles[0]->removeFromParent(true);
    lineTiles[9]->removeFromParent(true);
    lineTiles.clear();
}

void InGame::linePliersAndLight(int cell, bool vertical) {
    // Clears flips and running actions from the previous line first, since the same three sprites
    // serve rows and columns.
    deletePliers();
    if (!linePliers[0]) return;
    const std::string h = vertical ? "_v" : "";
    fw::Sprite* light = linePliers[2];
    fw::Sprite* first = linePliers[0];
    fw::Sprite* second = linePliers[1];
    const fw::Rect area = boardRect();
    const fw::Size bmSize = bm->getContentSize();
    // The light is placed in board coordinates, while the two pliers need this offset added to
    // theirs.
    const fw::Vec2 origin = boardClip->getPosition() - fw::Vec2(bmSize.width / 2.0f, bmSize.height / 2.0f);
    const fw::Vec2 at = pictures.at(cell)->getPosition();
    if (!vertical) {
        light->setPosition(fw::Vec2(bmSize.width / 2.0f, at.y));
        first->setPosition(origin + fw::Vec2(area.getMinX(), at.y));
        second->setPosition(first->getPosition() + fw::Vec2(area.size.width, 0.0f));
        first->setFlipX(true);
    } else {
        light->setPosition(fw::Vec2(at.x, bmSize.height / 2.0f));
        first->setPosition(origin + fw::Vec2(at.x, area.getMinY()));
        second->setPosition(first->getPosition() + fw::Vec2(0.0f, area.size.height));
        second->setFlipY(true);
    }
    fw::Animation* bar = fw::Animation::create();
    for (int i = 1; i <= 2; ++i) bar->addSpriteFrameWithName(format("lightbar%d", i) + h + ".png");
    bar->setDelayPerUnit(0.05f);
    light->runAction(fw::RepeatForever::create(fw::Animate::create(bar)));
    for (fw::Sprite* plier : {first, second}) {
        fw::Animation* grip = fw::Animation::create();
        for (int i = 1; i <= 3; ++i) grip->addSpriteFrameWithName(format("qianzi%d", i) + h + ".png");
        grip->setDelayPerUnit(0.05f);
        plier->runAction(fw::Spawn::create(fw::Animate::create(grip), fw::MoveBy::create(0.3f, fw::Vec2())));
    }
}

void InGame::lineToDelete(fw::Node*, bool released) {
    // Before a direction is chosen there is no line yet: nothing to preview or release.
    if (lineDirection == 0) return;
    std::vector<int> cells = lineCells(lineIndex, lineDirection);
    bool found = false;
    for (int cell : cells) {
        if (swap->allowClick(cell)) {
            swap->deleteSameDie(cell);
            found = true;
        }
    }
    std::vector<fw::RefPtr<DieTiles>>& groups = swap->getDieTiles();
    // Preview: the line snaps to its cells but lineTiles is kept, so the drag can go on from
    // there.
    if (found && !released) {
        if (lineTiles.size() == 10) {
            for (std::size_t k = 0; k < 8; ++k) lineTiles[k + 1]->setPosition(cellCentre(cells[k]));
        }
        for (const auto& group : groups) {
            for (int cell : group->getTilesI()) {
                if (cell < 0 || cell >= kCellCount) continue;
                fw::TintBy* dim = fw::TintBy::create(0.15f, -128, -128, -128);
                pictures.at(cell)->runAction(fw::Sequence::create(dim, dim->reverse()));
                // The preview only shows the groups; the tiles stay free.
                swap->getTile(cell)->setState(MyTile::STATE_IDLE);
            }
        }
        groups.clear();
        return;
    }
    if (found) {
        lineToAligning();
        // Each pass handles the front group and raises the combo by one. The loop relies on
        // deleteDie to take that group off the list, and the guard bounds the passes if it stays.
        for (int guard = 0; !groups.empty() && guard < kCellCount; ++guard) {
            score->setComboCount(score->getComboCount() + 1);
            comboAction(score->getComboCount());
            deleteDie(nullptr, groups.front()->getActionCtl());
        }
        deletePliers();
        return;
    }
    if (!released) return;

    lineToAligning();
    comboFailAction();
    const bool row = lineDirection == 1;
    const float c = cellPitch();
    const float dragged = row ? lineTouchPoint.x - touchStart.x : lineTouchPoint.y - touchStart.y;
    // Whole cells dragged, rounded and signed: with a pitch of 40, a drag of 95 gives 2.375, so k
    // = 2, and a drag of -95 gives k = -2.
    const int k = static_cast<int>(std::lround(dragged / c));
    if (k == 0) {
        deletePliers();
        return;
    }
    const fw::Vec2 along = row ? fw::Vec2(c, 0.0f) : fw::Vec2(0.0f, c);
    const fw::Vec2 base = row ? fw::Vec2(cellCentre(0).x, cellCentre(lineIndex).y)
                              : fw::Vec2(cellCentre(lineIndex).x, cellCentre(0).y);
    lineTiles.clear();
    // The tiles that will leave the board come first, as lineUpdate removes them from the front of
    // the list.
    if (k > 0) {
        for (int cell : cells) lineTiles.emplace_back(pictures.at(cell));
    } else {
        for (auto it = cells.rbegin(); it != cells.rend(); ++it) lineTiles.emplace_back(pictures.at(*it));
    }
    const int count = std::abs(k);
    for (int t = 0; t < count; ++t) {
        // Copies wait outside the end from which they slide in. With k = 2, copies of cells[0] and
        // cells[1] stand at places 8 and 9 and end at 6 and 7; with k = -2, copies of cells[7] and
        // cells[6] stand at -1 and -2 and end at 1 and 0.
        const int j = k > 0 ? 8 + t : -1 - t;
        fw::Sprite* copy = spareOf(k > 0 ? cells[static_cast<std::size_t>(t)] : cells[static_cast<std::size_t>(7 - t)]);
        copy->setPosition(base + along * static_cast<float>(j));
        bm->addChild(copy);
        lineTiles.emplace_back(copy);
    }
    const fw::Vec2 back = along * static_cast<float>(-k);
    for (std::size_t e = 0; e < lineTiles.size(); ++e) {
        // One sprite carries the callback, so lineUpdate runs once for the slide; the others move
        // for the same 0.4 seconds.
        if (e == 0) {
            lineTiles[e]->runAction(fw::Sequence::create(fw::MoveBy::create(0.4f, back),
                                                         fw::CallFunc::create([this, k] { lineUpdate(nullptr, k); })));
        } else {
            lineTiles[e]->runAction(fw::MoveBy::create(0.4f, back));
        }
    }
}

// The timer passes released = false, so it can preview groups but never ends the drag.
void InGame::updateLineTimeToHint(float) { lineToDelete(nullptr, false); }

void InGame::lineUpdate(fw::Node*, int k) {
    deletePliers();
    const int count = std::abs(k);
    // Eight board sprites plus one copy per cell slid are expected; otherwise the index 8 + t
    // below could run past the list.
    if (lineTiles.size() != static_cast<std::size_t>(8 + count)) {
        fw::log("InGame::lineUpdate: %zu sprites for a slide of %d; line left as it is", lineTiles.size(), k);
        lineTiles.clear();
        return;
    }
    for (int t = 0; t < count; ++t) {
        fw::Sprite* gone = lineTiles[static_cast<std::size_t>(t)].get();
        if (gone->getParent()) gone->removeFromParent(true);
        // One step against the drag, for the tiles and their sprites alike; the cell it vacated
        // gets the copy that slid in.
        rotateLine(k < 0, lineTiles[static_cast<std::size_t>(8 + t)].get());
    }
    lineTiles.clear();
}

void InGame::deletePliers() {
    for (fw::Sprite* plier : linePliers) {
        if (!plier) continue;
        plier->setFlipX(false);
        plier->setFlipY(false);
        plier->stopAllActions();
        // A blank frame hides the sprite but keeps it in the scene for the next
        // linePliersAndLight.
        plier->setDisplayFrame(fw::SpriteFrame::createBlank());
    }
}
