/*
 * Holds the state of one removal group and gives access to its timed sequence. A group from create
 * is anchored by initWith and then gathers cells; its delay and sequence can be replaced from
 * outside. getSeqElapsed and stopSeq both work on the held sequence and accept a group without
 * one.
 */
#include "DieTiles.h"

#include "actions/Action.h"
#include "actions/IntervalActions.h"
#include "core/Node.h"

#include <string>

DieTiles::DieTiles() = default;

DieTiles::~DieTiles() { tilesI_.clear(); }

DieTiles* DieTiles::create() {
    auto* group = new DieTiles();
    group->autorelease();
    return group;
}

void DieTiles::initWith(int id) {
    actionCtl_ = id;
    isNew_ = true;
    color_ = -1;
    shakingTime_ = DEFAULT_SHAKING_TIME;
    tilesI_.clear();
    wait_ = fw::DelayTime::create(DEFAULT_SHAKING_TIME);
    // This only drops the reference; stopping a running sequence is the job of stopSeq, which
    // needs that reference.
    seq_.reset();
}

void DieTiles::addTileI(int cell) { tilesI_.push_back(cell); }

bool DieTiles::getIsNew() const { return isNew_; }
void DieTiles::setIsNew(bool isNew) { isNew_ = isNew; }
fw::DelayTime* DieTiles::getWait() const { return wait_.get(); }
void DieTiles::setWait(fw::DelayTime* wait) { wait_.reset(wait); }
fw::Action* DieTiles::getSeq() const { return seq_.get(); }
void DieTiles::setSeq(fw::Action* seq) { seq_.reset(seq); }
int DieTiles::getColor() const { return color_; }
void DieTiles::setColor(int color) { color_ = color; }
float DieTiles::getShakingTime() const { return shakingTime_; }
// Changes the number only: the delay in wait_ keeps its own duration.
void DieTiles::setShakingTime(float seconds) { shakingTime_ = seconds; }
std::vector<int>& DieTiles::getTilesI() { return tilesI_; }
const std::vector<int>& DieTiles::getTilesI() const { return tilesI_; }
void DieTiles::setTilesI(const std::vector<int>& cells) { tilesI_ = cells; }
int DieTiles::getActionCtl() const { return actionCtl_; }
void DieTiles::setActionCtl(int id) { actionCtl_ = id; }

float DieTiles::getSeqElapsed() const {
    // The cast gives null both for an empty seq_ and for an action that is not an interval action.
    auto* timed = dynamic_cast<const fw::ActionInterval*>(seq_.get());
    return timed ? static_cast<float>(timed->getElapsed()) : 0.0f;
}

void DieTiles::stopSeq() {
    if (!seq_) return;
    if (fw::Node* target = seq_->getTarget()) target->stopAction(seq_.get());
}
