#include "Players.h"

#include <climits>
#include <cstdio>
#include <utility>
#include <vector>

#include "InvokingJava.h"
#include "QRNLocalizedString.h"
#include "Score.h"
#include "core/Log.h"
#include "core/Random.h"
#include "platform/EscapeForLog.h"
#include "store/UserDefault.h"

const char* const Players::kLocalPlayerMark = "localplayerid";

namespace {

struct BuiltInOpponent {
    const char* alias;
    int jumpleLevel;
    long long jumpleScore;
    int level;
    long long score;
};

// The eight rivals of a new list, places 1–8. Jumple scores run lower, so it has its own column.
const BuiltInOpponent kBuiltInOpponents[8] = {
    {"Captain Murk", 11, 550000, 10, 1455000}, {"Deep Echo", 10, 320000, 9, 990000},
    {"Old Harbour", 9, 180500, 8, 805000},     {"Kelp Knight", 7, 68000, 7, 350000},
    {"Tide Runner", 6, 49000, 6, 285500},      {"Sea Lantern", 5, 27500, 5, 185000},
    {"Blue Gill", 4, 17500, 4, 76000},         {"Sandy Bell", 2, 7500, 2, 40000},
};

const int kJumpleMode = 4;

int currentModeType() {
    return Score::sharedScore()->getModeType();
}

int randomPhoto() {
    return static_cast<int>(fw::random32() % 10u) + 1;
}

// Stored integers are 64-bit; photo and level are 32-bit fields. A value outside that range was not
// written by us: it is clamped (and then repaired by the record checks) instead of wrapping.
int32_t toInt32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

std::string leaderboardTitle(const std::string& received) {
    return QRNLocalizedString::getStringByKey("LEADERBOARD_TIMESCOPE_ALLTIME") + " " +
           QRNLocalizedString::getStringByKey("VS_GAMECENTER_TITLE") + received;
}

}  // namespace

Players* Players::sharedPlayers() {
    static Players* instance = new Players();
    return instance;
}

Players::Players() = default;

int Players::getLocalPRankInLocal() {
    return localPRankInLocal_;
}
void Players::setLocalPRankInLocal(int place) {
    localPRankInLocal_ = place;
}
long long Players::getNewHighscore() {
    return newHighscore_;
}
void Players::setNewHighscore(long long score) {
    newHighscore_ = score;
}
int Players::getNewLevel() {
    return newLevel_;
}
void Players::setNewLevel(int level) {
    newLevel_ = level;
}
std::string Players::getLocalName() {
    return localName_;
}
void Players::setLocalName(std::string name) {
    localName_ = std::move(name);
}

std::string Players::keyFor(int modeType, int place, int field) {
    char key[64];
    std::snprintf(key, sizeof key, "leader%dp%dm%d", modeType, place, field);
    return key;
}

_Player Players::getPlayer(int index) {
    if (index < 0 || index > 8) {
        fw::log("get player error: the index:%d not in(0-8).", index);
        return _Player();
    }
    return players_[index];
}

void Players::addPlayer(_Player player, int index) {
    if (index < 0 || index > 8) {
        fw::log("add player error: the index:%d not in(0-8).", index);
        return;
    }
    players_[index] = std::move(player);
}

void Players::checkPhotoData(_Player& player) {
    if (player.photo < 1 || player.photo > 10) {
        fw::log("set the wrong data for photo(1-10):%d", player.photo);
        player.photo = 1;
    }
}

void Players::checkLevelData(_Player& player) {
    if (player.level < 1) {
        fw::log("set the wrong data for level(at least 1):%d", player.level);
        player.level = 1;
    }
}

void Players::checkHostRecord(_Player& player) {
    checkPhotoData(player);
    checkLevelData(player);
    // A leaderboard score is never negative; stored, −1 would read as "no place here".
    if (player.scores < 0) {
        fw::log("set the wrong data for scores(at least 0):%lld", static_cast<long long>(player.scores));
        player.scores = 0;
    }
    // Only the local entry may carry the local mark: a host record with it would be matched to the
    // local player, and on a later load without sign-in the first mark found becomes the player.
    if (player.playerID == kLocalPlayerMark) {
        fw::log("host record %s carries the local mark %s: it is not the local player, stored without an id",
                fw::escapeForLog(player.alias, 80).c_str(), kLocalPlayerMark);
        player.playerID.clear();
    }
}

void Players::writePlace(const _Player& player, int modeType, int place) {
    fw::UserDefault* store = fw::UserDefault::getInstance();
    store->setIntegerForKey(keyFor(modeType, place, 1).c_str(), player.photo);
    store->setIntegerForKey(keyFor(modeType, place, 2).c_str(), player.level);
    // The whole 64-bit score; a value stored by older builds (the low 32 bits) reads back as it was.
    store->setIntegerForKey(keyFor(modeType, place, 3).c_str(), player.scores);
    store->setStringForKey(keyFor(modeType, place, 4).c_str(), player.alias);
    store->setStringForKey(keyFor(modeType, place, 5).c_str(), player.playerID);
    store->setStringForKey(keyFor(modeType, place, 6).c_str(), player.title);
}

void Players::loadListOfCurrentMode() {
    if (loadedModeType_ == currentModeType()) return;
    // Writing another mode's list (or one never read) into this mode's places would leave them
    // part-written: the next load would throw the stored list away.
    fw::log("local list of mode %d not loaded yet; loading it first", currentModeType());
    loadLocalData();
}

void Players::savePlayerToLocal(_Player player, int place) {
    loadListOfCurrentMode();
    if (place < 1 || place > 9) {
        fw::log("save player error: the place:%d not in(1-9).", place);
        return;
    }
    fw::UserDefault* store = fw::UserDefault::getInstance();
    {
        fw::UserDefault::Transaction transaction(*store);
        writePlace(player, currentModeType(), place);
    }
    store->flush();
}

void Players::updateLocalData(int index) {
    loadListOfCurrentMode();
    if (index < 0 || index > 8) {
        fw::log("update local data error: the index:%d not in(0-8).", index);
        return;
    }
    savePlayerToLocal(players_[index], index + 1);
}

_Player Players::makeLocalRecord(const std::string& playerID) {
    _Player local;
    local.photo = randomPhoto();
    local.level = 1;
    local.scores = 0;
    local.alias = "You";
    local.title = QRNLocalizedString::getStringByKey("VS_LOCAL_TITLE");
    local.playerID = playerID;
    return local;
}

void Players::loadLocalData() {
    fw::UserDefault* store = fw::UserDefault::getInstance();
    std::string storedName = store->getStringForKey("localName", "");
    if (!storedName.empty()) {
        localName_ = storedName;
        fw::logDebug("local name from local: %s", storedName.c_str());
    }

    const int modeType = currentModeType();
    bool complete = true;
    for (int place = 1; place <= 9; ++place) {
        _Player player;
        std::string missing = readPlace(modeType, place, player);
        if (!missing.empty()) {
            // A first start has no list yet: that is no damage, so only a trace says so.
            if (anyKeyOfList(modeType)) {
                fw::log("local list of mode %d: place %d has no %s", modeType, place, missing.c_str());
            } else {
                fw::logDebug("local list of mode %d: none stored yet", modeType);
            }
            complete = false;
            break;
        }
        checkPhotoData(player);
        checkLevelData(player);
        players_[place - 1] = player;
    }
    loadedModeType_ = modeType;

    if (complete) {
        setLocalPlayerID();
        localplayerRankCheck();
        return;
    }
    fw::logDebug("local disk have no data!");
    // The rest of the list is lost, but the local player's own record may still be whole under its
    // own place: their best is theirs, not a default.
    _Player kept;
    int keptPlace = findStoredLocalRecord(modeType, kept);
    if (keptPlace == 0) {
        rebuildList(modeType, makeLocalRecord(kLocalPlayerMark));
        setLocalPlayerID();
        return;
    }
    fw::log("local list of mode %d rebuilt; the local best %lld (level %d) kept from place %d", modeType,
            static_cast<long long>(kept.scores), kept.level, keptPlace);
    rebuildList(modeType, kept);
    setLocalPlayerID();
    localplayerRankCheck();
}

bool Players::anyKeyOfList(int modeType) {
    fw::UserDefault* store = fw::UserDefault::getInstance();
    for (int place = 1; place <= 9; ++place) {
        for (int field = 1; field <= 6; ++field) {
            if (store->isKeyPresent(keyFor(modeType, place, field))) return true;
        }
    }
    return false;
}

std::string Players::readPlace(int modeType, int place, _Player& out) {
    fw::UserDefault* store = fw::UserDefault::getInstance();
    int64_t photo = store->getIntegerForKey(keyFor(modeType, place, 1).c_str(), -1);
    int64_t level = store->getIntegerForKey(keyFor(modeType, place, 2).c_str(), -1);
    int64_t scores = store->getIntegerForKey(keyFor(modeType, place, 3).c_str(), -1);
    std::string title = store->getStringForKey(keyFor(modeType, place, 6).c_str(), "");
    out.photo = toInt32(photo);
    out.level = toInt32(level);
    out.scores = scores;
    out.alias = store->getStringForKey(keyFor(modeType, place, 4).c_str(), "");
    out.playerID = store->getStringForKey(keyFor(modeType, place, 5).c_str(), "");
    out.title = title;
    std::string missing;
    auto note = [&missing](bool absent, const char* what) {
        if (!absent) return;
        if (!missing.empty()) missing += ", ";
        missing += what;
    };
    note(photo == -1, "photo");
    note(level == -1, "level");
    note(scores == -1, "score");
    note(title.empty(), "title");
    return missing;
}

int Players::findStoredLocalRecord(int modeType, _Player& out) {
    const std::string id = InvokingJava::getLocalPlayerID();
    for (int place = 1; place <= 9; ++place) {
        _Player stored;
        readPlace(modeType, place, stored);
        const bool local = stored.playerID == kLocalPlayerMark || (!id.empty() && stored.playerID == id);
        if (!local || stored.scores < 0) continue;
        _Player record = makeLocalRecord(stored.playerID);
        record.scores = stored.scores;
        if (stored.photo != -1) record.photo = stored.photo;
        if (stored.level != -1) record.level = stored.level;
        if (!stored.alias.empty()) record.alias = stored.alias;
        checkPhotoData(record);
        checkLevelData(record);
        out = record;
        return place;
    }
    return 0;
}

void Players::rebuildList(int modeType, const _Player& local) {
    localPRankInLocal_ = 9;
    players_[8] = local;
    const std::string title = QRNLocalizedString::getStringByKey("VS_LOCAL_TITLE");
    for (int index = 0; index < 8; ++index) {
        const BuiltInOpponent& opponent = kBuiltInOpponents[index];
        _Player rival;
        rival.photo = randomPhoto();
        rival.alias = opponent.alias;
        rival.level = modeType == kJumpleMode ? opponent.jumpleLevel : opponent.level;
        rival.scores = modeType == kJumpleMode ? opponent.jumpleScore : opponent.score;
        rival.title = title;
        players_[index] = rival;
    }
    fw::UserDefault* store = fw::UserDefault::getInstance();
    {
        // The whole list lands at once: after a crash the next load sees either none of it (and
        // rebuilds again) or all of it.
        fw::UserDefault::Transaction transaction(*store);
        writePlace(players_[8], modeType, 9);
        for (int index = 0; index < 8; ++index) writePlace(players_[index], modeType, index + 1);
    }
    store->flush();
}

void Players::setLocalPlayerID() {
    if (loadedModeType_ != currentModeType()) {
        // The host reports sign-in whenever it likes, often before any mode was chosen; the list
        // finds its local player when it is loaded.
        fw::log("local player id: no list of mode %d loaded yet", currentModeType());
        return;
    }
    const std::string id = InvokingJava::getLocalPlayerID();
    const bool signedIn = InvokingJava::getUserAuthenticated();

    if (!id.empty()) {
        for (int index = 0; index < 9; ++index) {
            if (players_[index].playerID == id) {
                localPRankInLocal_ = index + 1;
                return;
            }
        }
    }
    for (int index = 0; index < 9; ++index) {
        if (players_[index].playerID == kLocalPlayerMark) {
            localPRankInLocal_ = index + 1;
            // An empty id would lose the mark and make the next load create a second local player.
            if (signedIn && !id.empty()) players_[index].playerID = id;
            return;
        }
    }
    _Player local = makeLocalRecord(signedIn && !id.empty() ? id : std::string(kLocalPlayerMark));
    players_[8] = local;
    localPRankInLocal_ = 9;
    fw::logDebug("p.photo:%d", local.photo);
    savePlayerToLocal(local, 9);
}

void Players::localPlayerUpOne() {
    loadListOfCurrentMode();
    const int place = localPRankInLocal_;
    if (place < 2 || place > 9) {
        fw::log("local player up one: place %d has no place above it", place);
        return;
    }
    std::swap(players_[place - 1], players_[place - 2]);
    localPRankInLocal_ = place - 1;
    fw::UserDefault* store = fw::UserDefault::getInstance();
    {
        // Both places change together, or a crash could leave one player at two places.
        fw::UserDefault::Transaction transaction(*store);
        const int modeType = currentModeType();
        writePlace(players_[place - 2], modeType, place - 1);
        writePlace(players_[place - 1], modeType, place);
    }
    store->flush();
}

void Players::localplayerRankCheck() {
    loadListOfCurrentMode();
    while (localPRankInLocal_ > 1 && localPRankInLocal_ <= 9 &&
           players_[localPRankInLocal_ - 1].scores > players_[localPRankInLocal_ - 2].scores) {
        localPlayerUpOne();
    }
}

void Players::updateLocalplayerData() {
    loadListOfCurrentMode();
    if (localPRankInLocal_ < 1 || localPRankInLocal_ > 9) {
        fw::log("update local player data: no local place (%d)", localPRankInLocal_);
        return;
    }
    _Player& local = players_[localPRankInLocal_ - 1];
    local.scores = newHighscore_;
    local.level = newLevel_ > 0 ? newLevel_ : 1;
}

void Players::saveNewHSFLocalplayer() {
    loadListOfCurrentMode();
    if (localPRankInLocal_ < 1 || localPRankInLocal_ > 9) {
        fw::log("save new high score: no local place (%d)", localPRankInLocal_);
        return;
    }
    if (newHighscore_ < 0) {
        // −1 means "nothing pending"; stored, it would make the next load throw the list away.
        fw::log("save new high score: nothing pending (%lld)", newHighscore_);
        return;
    }
    fw::UserDefault* store = fw::UserDefault::getInstance();
    {
        fw::UserDefault::Transaction transaction(*store);
        const int modeType = currentModeType();
        store->setIntegerForKey(keyFor(modeType, localPRankInLocal_, 3).c_str(), newHighscore_);
        store->setIntegerForKey(keyFor(modeType, localPRankInLocal_, 2).c_str(),
                                newLevel_ > 0 ? newLevel_ : 1);
    }
    store->flush();
}

void Players::changePhoto(int photo, int modeType) {
    loadListOfCurrentMode();
    if (localPRankInLocal_ < 1 || localPRankInLocal_ > 9) {
        fw::log("change photo: no local place (%d)", localPRankInLocal_);
        return;
    }
    _Player& local = players_[localPRankInLocal_ - 1];
    local.photo = photo;
    checkPhotoData(local);
    InvokingJava::reportScore(local.scores, local.level, local.photo, modeType);
    fw::UserDefault* store = fw::UserDefault::getInstance();
    store->setIntegerForKey(keyFor(modeType, localPRankInLocal_, 1).c_str(), local.photo);
    store->flush();
}

void Players::changeLocalName(std::string name) {
    setLocalName(name);
    fw::UserDefault* store = fw::UserDefault::getInstance();
    store->setStringForKey("localName", name);
    store->flush();
}

namespace {

// A place of the shown list on its way through a merge; the local player's entry is followed even
// when it carries no game-service id.
struct Entry {
    _Player player;
    bool local;
};

// Refreshes the list's entries that the leaderboard also holds (same player id) and takes those out
// of `received`; when any was refreshed the list is put back in score order.
void refreshKnownEntries(std::vector<Entry>& list, std::vector<_Player>& received) {
    bool anyMatched = false;
    for (Entry& entry : list) {
        for (auto it = received.begin(); it != received.end(); ++it) {
            if (it->playerID != entry.player.playerID) continue;
            _Player taken = *it;
            taken.title = leaderboardTitle(it->title);
            if (entry.local && entry.player.scores > taken.scores) {
                // A best that has not reached the service yet is not lost to an older one.
                taken.scores = entry.player.scores;
                taken.level = entry.player.level;
                taken.photo = entry.player.photo;
            }
            entry.player = taken;
            received.erase(it);
            anyMatched = true;
            break;
        }
    }
    if (anyMatched) {
        for (size_t a = 0; a + 1 < list.size(); ++a) {
            for (size_t b = a + 1; b < list.size(); ++b) {
                if (list[b].player.scores > list[a].player.scores) std::swap(list[a], list[b]);
            }
        }
    }
}

// The list and the rest of the leaderboard merged by score (the list first among equals), with the
// 1-based place of the local player in the result (0: none).
std::vector<Entry> mergeByScore(const std::vector<Entry>& list, const std::vector<_Player>& received,
                                const std::string& localID, int& localPlace) {
    std::vector<Entry> merged;
    merged.reserve(list.size() + received.size());
    int idPlace = 0;    // last place in `merged` holding the local player's id
    int markPlace = 0;  // place of the local entry followed from the list
    auto append = [&](Entry entry) {
        merged.push_back(std::move(entry));
        const Entry& added = merged.back();
        const int place = static_cast<int>(merged.size());
        if (!localID.empty() && added.player.playerID == localID) idPlace = place;
        if (added.local) markPlace = place;
    };
    size_t l = 0;
    size_t r = 0;
    while (l < list.size() && r < received.size()) {
        if (list[l].player.scores > received[r].scores) {
            append(list[l++]);
        } else {
            append({received[r++], false});
        }
    }
    while (l < list.size()) append(list[l++]);
    while (r < received.size()) append({received[r++], false});

    // Without an entry of the local id (not signed in, or the service does not list the player yet)
    // the local entry followed from the list takes that role, so the local player keeps a place.
    localPlace = idPlace != 0 ? idPlace : markPlace;
    return merged;
}

// Where the nine shown places start in a merged list of `total` with the local player at
// `localPlace`; `shownPlace`, the local player's place among the nine (1-9), stays as it was unless
// fewer entries lie above or below.
int windowStart(int localPlace, int total, int& shownPlace) {
    if (shownPlace == 1) shownPlace = 9;  // a leader is shown below eight rivals
    int first = localPlace - shownPlace;
    if (first < 0) {
        shownPlace = localPlace;
        first = 0;
    } else if (first + 9 > total) {
        first = total - 9 > 0 ? total - 9 : 0;
    }
    shownPlace = localPlace - first;
    return first;
}

}  // namespace

// Merging a leaderboard into the list. The host delivers the mode's all-time leaderboard, best
// first. Entries that are already in the list (same player id) are refreshed in place; the list and
// the remaining leaderboard entries are then merged by score, and a window of nine around the local
// player is kept: the local player stays at the place they were shown at, unless fewer entries lie
// above or below them.
void Players::updateLocalPlayers(std::string scores) {
    const int modeType = getModeFromScoresString(scores);
    if (modeType != currentModeType()) {
        fw::log("scores of mode %d ignored: the current mode is %d", modeType, currentModeType());
        return;
    }
    std::vector<_Player> received;
    convertStringToPlayers(received, scores);
    if (received.empty()) {
        InvokingJava::setRetrieveDataState(1);
        return;
    }
    if (InvokingJava::getRetrieveDataState() == 3) return;
    // Merging into a list that was never read would overwrite the stored one with defaults.
    loadListOfCurrentMode();
    if (localPRankInLocal_ < 1 || localPRankInLocal_ > 9) localPRankInLocal_ = 9;

    // Host records pass the same checks as stored ones, so one odd field cannot make the next load
    // throw the whole list away.
    for (_Player& player : received) checkHostRecord(player);

    std::vector<Entry> list;
    list.reserve(9);
    for (int index = 0; index < 9; ++index)
        list.push_back({players_[index], index == localPRankInLocal_ - 1});
    refreshKnownEntries(list, received);
    for (_Player& player : received) player.title = leaderboardTitle(player.title);

    const std::string localID = InvokingJava::getLocalPlayerID();
    int localPlace = 0;
    const std::vector<Entry> merged = mergeByScore(list, received, localID, localPlace);
    const int first = windowStart(localPlace, static_cast<int>(merged.size()), localPRankInLocal_);
    for (int index = 0; index < 9; ++index) {
        players_[index] = merged[static_cast<size_t>(first + index)].player;
        if (!localID.empty() && players_[index].playerID == localID) localPRankInLocal_ = index + 1;
    }
    fw::UserDefault* store = fw::UserDefault::getInstance();
    {
        fw::UserDefault::Transaction transaction(*store);
        for (int index = 0; index < 9; ++index) writePlace(players_[index], modeType, index + 1);
    }
    store->flush();
    InvokingJava::setRetrieveDataState(1);
}
