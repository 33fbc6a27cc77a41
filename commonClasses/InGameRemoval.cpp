// The gameplay scene: shaking groups, their removal, the fall and refill, bombs and kill-all.
#include "InGame.h"

#include "InGameSupport.h"

using namespace ingame;

// ---- removal, falling and refill ----

void InGame::createDie(int id) {
    DieTiles* group = swap->getDieTilesById(id);
    if (!group) {
        fw::log("InGame::createDie: no pending group %d", id);
        return;
    }
    for (int cell : group->getTilesI()) {
        if (cell < 0 || cell >= kCellCount) continue;
        MyTile* tile = swap->getTile(cell);
        fw::Sprite* sprite = pictures.at(cell);
        if (tile->getAction()) sprite->stopAllActions();
        // Shaking and swimming both change the picture: a shaking tile does not swim.
        tile->stopSwimAction();
        fw::Action* shake = shaking(cell);
        tile->setAction(shake);
        sprite->runAction(shake);
        fw::Sprite* glow = changeColor(group->getShakingTime());
        glow->setPosition(centreOf(sprite));
        sprite->addChild(glow, -1);
    }
    // A group shaken again (it took in another) restarts its clock with a fresh pause.
    group->stopSeq();
    group->setWait(fw::DelayTime::create(group->getShakingTime()));
    fw::Action* seq =
        fw::Sequence::create(group->getWait(), fw::CallFunc::create([this, id] { deleteDie(nullptr, id); }));
    group->setSeq(seq);
    pictures.at(id)->runAction(seq);
}

void InGame::deleteDie(fw::Node*, int id) {
    const int mode = swap->getIsSwap();
    removalState = 0;
    removalIndex = -1;
    // Only the click refill uses the answer, so only click asks.
    const bool moveExisted = mode == Swap::MODE_CLICK && hintClick(false);

    fw::RefPtr<DieTiles> group = swap->getDieTilesById(id);
    if (!group) return;
    std::vector<int> cells = group->getTilesI();
    const int size = static_cast<int>(cells.size());

    score->setEliminateAmount(size);
    addScoreAnim(id);

    if (!score->getIskillall() && !score->getIsBomb()) {
        taskTip(task->updateEAmount(task->getEAmount() + size));
        if (size == 4) {
            score->setGroups4z(score->getGroups4z() + 1);
            taskTip(task->updateE4Groups(task->getE4Groups() + 1));
        } else if (size == 5) {
            score->setGroups5z(score->getGroups5z() + 1);
            taskTip(task->updateE5Groups(task->getE5Groups() + 1));
        } else if (size >= 6) {
            score->setGroups6z(score->getGroups6z() + 1);
            taskTip(task->updateE6Groups(task->getE6Groups() + 1));
        }
    }
    if (score->getIskillall()) score->setIskillall(false);

    sortAndDel(cells);

    // The fall is worked out on the board's values first, then played step by step: a new tile is
    // made at its step, so the click seeding sees the board as the walk has left it so far.
    Board values = swap->readBoard();
    const float c = cellPitch();
    for (const FallStep& step : board::fallAndRefill(values, cells, swap->getFirstTouchedIndex())) {
        const int i = step.cell;
        MyTile* here = swap->getTile(i);
        fw::RefPtr<MyTile> hold = here;
        if ((step.kind == FallStep::kCleared || step.dying) && here->getParent()) here->removeFromParent(true);
        if (step.kind == FallStep::kCleared) continue;
        if (step.kind == FallStep::kFall) {
            if (step.dying) destroy(pictures.at(i), i);
            pictures.moveCell(step.from, i);
        } else {
            MyTile* fresh = refillTile(i, moveExisted);
            contentLayer->addChild(fresh);
            fw::Sprite* sprite = fw::Sprite::createWithSpriteFrameName(blockFrame(fresh->getName()));
            sprite->setPosition(fw::Vec2(pictures.at(i)->getPositionX(), cellCentre(63).y + c));
            sprite->setOpacity(0);
            bm->addChild(sprite);
            if (step.dying) destroy(pictures.at(i), i);
            pictures.put(i, fresh, sprite);
        }
        tileDown(i, step.start, step.order);
    }

    swap->removeDieTiles(group.get());
    if (removalIndex != -1) swap->changeOneTileColor(pictures.table(), kCellCount);
}

MyTile* InGame::refillTile(int cell, bool moveExisted) {
    auto ordinary = [this] {
        return !swap->getHaveBomb() && canHaveBomb() ? MyTile::tile() : MyTile::tileWithoutBomb();
    };
    MyTile* made = nullptr;
    if (swap->getIsSwap() != Swap::MODE_CLICK || removalState == 3 || moveExisted) {
        made = ordinary();
    } else if (removalIndex == -1) {
        // The first new tile anchors a seeded group: it copies an idle neighbour when it can.
        removalIndex = cell;
        std::vector<std::string> candidates;
        auto settledColumnBelow = [this](int from) {
            for (int c = from; c >= 0; c -= 8) {
                if (swap->getTile(c)->getState() != MyTile::STATE_IDLE) return false;
            }
            return true;
        };
        auto offer = [&](int neighbour) {
            MyTile* t = swap->getTile(neighbour);
            if (t->getColor() != MyTile::BOMB_COLOR) candidates.push_back(t->getName());
        };
        if (cell % 8 != 0 && settledColumnBelow(cell - 1)) offer(cell - 1);
        if ((cell + 1) % 8 != 0 && settledColumnBelow(cell + 1)) offer(cell + 1);
        if (cell >= 8 && swap->getTile(cell - 8)->getState() == MyTile::STATE_IDLE) offer(cell - 8);
        if (candidates.empty()) {
            made = MyTile::tileWithoutBomb();
            removalState = 1;
        } else {
            made = MyTile::tileWithName(candidates[fw::random32() % candidates.size()]);
            removalState = 2;
        }
    } else if (MyTile::isLink(cell, removalIndex)) {
        made = MyTile::tileWithName(swap->getTile(removalIndex)->getName());
        ++removalState;
        if (removalState == 2) removalIndex = cell;
    } else {
        made = ordinary();
    }
    if (made->getColor() == MyTile::BOMB_COLOR) {
        swap->setHaveBomb(true);
        score->setTbomb(score->getTbomb() + 1);
    }
    return made;
}

void InGame::sortAndDel(std::vector<int>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            if (cells[j] < cells[i]) std::swap(cells[i], cells[j]);
        }
    }
    for (int cell : cells) {
        if (MyTile* tile = swap->getTile(cell)) tile->setState(MyTile::STATE_DYING);
    }
}

void InGame::tileDown(int cell, int from, int order) {
    SoundManager::sharedInstance()->playEffectDown();
    fw::Vec2 target = cellCentre(cell) - fw::Vec2(0.0f, 3.0f);
    const float d = static_cast<float>(from - cell) * 0.03f * 0.125f;
    fw::Sprite* sprite = pictures.at(cell);
    sprite->stopAllActions();
    sprite->setDisplayFrameWithName(blockFrame(swap->getTile(cell)->getName()));
    sprite->runAction(fw::Sequence::create(
        fw::DelayTime::create(0.17f + 0.05f * static_cast<float>(order)),
        fw::Spawn::create(fw::MoveTo::create(d, target), fw::FadeIn::create(d)),
        fw::MoveBy::create(0.15f, fw::Vec2(0.0f, 3.0f)),
        fw::CallFunc::create([this, cell] { autoJudge(nullptr, cell); })));
}

void InGame::autoJudge(fw::Node*, int cell) {
    MyTile* tile = swap->getTile(cell);
    if (!tile) return;
    tile->setState(MyTile::STATE_IDLE);
    if (swap->getIsSwap() != Swap::MODE_CLASSIC) return;
    if (!swap->allowClick(cell) || !swap->swapAllowExchange(-1, -1)) return;
    swap->deleteSameDie(cell);
    DieTiles* group = swap->getDieTilesById(cell);
    if (!group) return;
    if (group->getIsNew()) {
        deleteDie(nullptr, cell);
    } else {
        createDie(cell);
    }
}

void InGame::destroy(fw::Sprite* sprite, int cell) {
    (void)cell;
    SoundManager::sharedInstance()->playEffectEliminated();
    const int mode = clampMode(swap->getIsSwap());
    const std::string* textures[5] = {&DefinePictureName::sQRNclickFrames, &DefinePictureName::sQRNripplesFrames,
                                      &DefinePictureName::sQRNclassicFrames, &DefinePictureName::sQRNlineFrames,
                                      &DefinePictureName::sQRNjumpleFrames};
    std::string pattern = std::string(kEffectNames[mode]) + "_effect%d.png";
    fw::Animation* animation = numberedAnimation(pattern.c_str(), 1, kEffectFrames[mode], 0.03f);
    fw::Sprite* effect = fw::Sprite::createWithSpriteFrameName(format(pattern.c_str(), 1));
    // A game built right after another one loads its atlases before the old game's teardown empties
    // the texture cache, so the effect frames can hold a texture the cache no longer lists: batch on
    // the frames' own texture rather than loading the file a second time.
    fw::SpriteBatchNode* batch = effect->getTexture() ? fw::SpriteBatchNode::createWithTexture(effect->getTexture(), 29)
                                                      : fw::SpriteBatchNode::create(*textures[mode], 29);
    bm->addChild(batch, 1);
    effect->setPosition(sprite->getPosition());
    batch->addChild(effect);
    if (sprite->getParent()) sprite->removeFromParent(true);
    effect->runAction(fw::Sequence::create(fw::Animate::create(animation), fw::CallFunc::create([batch] {
                                               if (batch->getParent()) batch->removeFromParent(true);
                                           })));
}

bool InGame::canHaveBomb() { return score->scoreNeedBomb(score->getTbomb() + 1) <= score->getScores(); }

void InGame::swapDelete(float) {
    std::vector<fw::RefPtr<DieTiles>>& groups = swap->getDieTiles();
    // Each pass removes the first group; the bound only guards against a group that will not go.
    for (int guard = 0; !groups.empty() && guard < kCellCount; ++guard) {
        deleteDie(nullptr, groups.front()->getActionCtl());
    }
}

fw::Action* InGame::shaking(int cell) {
    std::string pattern = "blocks_" + swap->getTile(cell)->getName() + "_shake%d.png";
    return fw::RepeatForever::create(fw::Animate::create(numberedAnimation(pattern.c_str(), 1, 8, 0.04f)));
}

fw::Sprite* InGame::changeColor(float time) {
    fw::Sprite* glow = fw::Sprite::createWithSpriteFrameName("changecolor1.png");
    glow->runAction(fw::RepeatForever::create(fw::Animate::create(numberedAnimation("changecolor%d.png", 1, 4, 0.1f))));
    const float third = time / 3.0f;
    glow->runAction(fw::Sequence::create(fw::TintTo::create(third, 0, 255, 0), fw::TintTo::create(third, 255, 255, 0),
                                         fw::TintTo::create(third, 255, 0, 0)));
    return glow;
}

void InGame::bombing(int cell) {
    SoundManager::sharedInstance()->playEffectBombing();
    const float w = bm->getContentSize().width;
    fw::Sprite* across = fw::Sprite::create();
    across->setPosition(fw::Vec2(w / 2.0f, w * 52.0f / 628.0f));
    bm->addChild(across);
    across->runAction(fw::Sequence::create(fw::Animate::create(numberedAnimation("bomb_h_%d.png", 1, 5, 0.1f, true)),
                                           fw::RemoveSelf::create()));
    fw::Sprite* down = fw::Sprite::create();
    down->setPosition(fw::Vec2(pictures.at(cell)->getPositionX(), bm->getContentSize().height / 2.0f));
    bm->addChild(down);
    down->runAction(fw::Sequence::create(fw::Animate::create(numberedAnimation("bomb_v_%d.png", 1, 5, 0.1f)),
                                         fw::RemoveSelf::create()));
}

void InGame::delAllSameColor(int colour, fw::Ref* item) {
    // A held or sliding line keeps its sprites away from their cells until it lets go; a removal
    // under it would leave the sprite table and the board apart. Refused, and not charged.
    if (lineInMotion()) {
        fw::log("InGame: kill-all refused while a line is moving");
        return;
    }
    int id = swap->createDieWith(colour);
    if (id < 0 || id >= kCellCount) return;
    if (deductCoin(kKillAllCost, dynamic_cast<fw::Node*>(item))) {
        takeInPendingGroups(swap->getDieTiles().back().get());
        score->setIskillall(true);
        comboFailAction();
        deleteDie(nullptr, id);
        return;
    }
    // Not paid: the group just made (the last one) goes back out. Making it changed no tile's state,
    // so none is changed back: a tile of that colour may be shaking in a group or moving.
    std::vector<fw::RefPtr<DieTiles>>& groups = swap->getDieTiles();
    if (!groups.empty() && groups.back()->getActionCtl() == id) {
        fw::RefPtr<DieTiles> hold = groups.back();
        swap->removeDieTiles(hold.get());
    }
}

void InGame::takeInPendingGroups(DieTiles* taker) {
    std::vector<fw::RefPtr<DieTiles>>& groups = swap->getDieTiles();
    const std::vector<int>& taken = taker->getTilesI();
    auto takes = [&taken](int cell) { return std::find(taken.begin(), taken.end(), cell) != taken.end(); };
    for (std::size_t i = 0; i < groups.size();) {
        DieTiles* other = groups[i].get();
        const std::vector<int>& cells = other->getTilesI();
        if (other == taker || std::none_of(cells.begin(), cells.end(), takes)) {
            ++i;
            continue;
        }
        // Its removal waits on a sprite this removal breaks: it would never come.
        other->stopSeq();
        for (int cell : std::vector<int>(cells)) {
            if (!takes(cell)) taker->addTileI(cell);
        }
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void InGame::kClick(fw::Ref* item) {
    if (timeOver) return;
    // A bar that is closing (or closed) takes no more choices.
    if (!killAllMenu || !killAllMenu->isEnabled()) return;
    auto* button = dynamic_cast<fw::Node*>(item);
    if (!button) return;
    cancelTimer(this, &InGame::backMenu);
    if (button->getTag() == 0) {
        SoundManager::sharedInstance()->playEffectBTNOther();
        backMenu();
        return;
    }
    SoundManager::sharedInstance()->playEffectBTNKillallChild();
    scheduleOnce(&InGame::backMenu, 8.0f);
    delAllSameColor(button->getTag(), item);
}
