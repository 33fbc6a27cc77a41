// The nine-place list of the current mode type: the local player and eight rivals ordered by best
// score, stored per mode in the settings store, seeded with built-in opponents, and merged with the
// game service's all-time leaderboard when the host delivers it.
#pragma once

#include <cstdint>
#include <string>

#include "_Player.h"
#include "core/Ref.h"

class Players : public fw::Ref {
public:
    // The singleton, created on first use ("You", nothing pending); it lives until the process ends.
    static Players* sharedPlayers();

    virtual int getLocalPRankInLocal();
    virtual void setLocalPRankInLocal(int place);
    virtual long long getNewHighscore();
    virtual void setNewHighscore(long long score);
    virtual int getNewLevel();
    virtual void setNewLevel(int level);
    virtual std::string getLocalName();
    virtual void setLocalName(std::string name);

    // A copy of the entry at `index` (0 is place 1); outside 0–8: logged, a default record.
    _Player getPlayer(int index);
    // Overwrites the entry at `index` in memory only; outside 0–8: logged, nothing changes.
    void addPlayer(_Player player, int index);
    // A photo outside 1–10 is logged and becomes 1.
    void checkPhotoData(_Player& player);
    // Stores the record's six keys for the current mode type at `place` (1–9), all in one store
    // transaction, so a crash leaves either the old or the new record there.
    void savePlayerToLocal(_Player player, int place);
    // Stores the entry at `index` at its place.
    void updateLocalData(int index);

    // Reads the current mode type's list, or rebuilds it from the defaults when it is missing or
    // incomplete; then finds the local player and lets them climb.
    void loadLocalData();
    // Finds the local player's place by the host's player id or the local mark, creating the local
    // entry at place 9 when neither is there. Waits (does nothing) until a list of the current mode
    // type has been loaded.
    void setLocalPlayerID();
    // Merges a leaderboard scores string from the host into the list (see Players.cpp).
    void updateLocalPlayers(std::string scores);
    // Swaps the local player with the entry above and stores both places in one transaction;
    // nothing at place 1.
    void localPlayerUpOne();
    // Climbs while the local player's score is strictly above the entry above.
    void localplayerRankCheck();
    // Credits the pending new best score and level to the local entry (memory only).
    void updateLocalplayerData();
    // Stores the pending new best score and level at the local player's place (one transaction).
    void saveNewHSFLocalplayer();
    // Sets the local player's portrait, reports their score with it and stores it.
    void changePhoto(int photo, int modeType);
    // Sets and stores the local player's chosen name.
    void changeLocalName(std::string name);

    // The stored-settings key of `field` (1–6) of `place` (1–9) in mode type `modeType`.
    static std::string keyFor(int modeType, int place, int field);
    // The mark the local player's entry carries while no game-service id is known.
    static const char* const kLocalPlayerMark;  // "localplayerid"

private:
    // Loads the current mode's list unless it is the one in memory; every writer of the list calls
    // it first.
    void loadListOfCurrentMode();
    Players();
    // Writes the six keys of a place without opening a transaction (callers hold one).
    void writePlace(const _Player& player, int modeType, int place);
    // A level below 1 is logged and becomes 1.
    void checkLevelData(_Player& player);
    // A record from the host: photo and level as for stored ones, a negative score becomes 0, and
    // the local mark is taken off (only the local entry carries it).
    void checkHostRecord(_Player& player);
    _Player makeLocalRecord(const std::string& playerID);
    // The built-in list with `local` at place 9, stored in one transaction.
    void rebuildList(int modeType, const _Player& local);
    // Reads the six keys of a place into `out`; returns what is missing ("photo, title"), empty
    // when the place counts as stored.
    std::string readPlace(int modeType, int place, _Player& out);
    // True when any key of the mode's list is stored (false on a first start).
    static bool anyKeyOfList(int modeType);
    // The first stored place holding the local player's record (the local mark or the signed-in
    // id) with a readable score, or 0; the record, repaired, in `out`.
    int findStoredLocalRecord(int modeType, _Player& out);

    int localPRankInLocal_ = 9;
    long long newHighscore_ = 0;
    int newLevel_ = 0;
    std::string localName_ = "You";
    _Player players_[9];
    // The mode type whose list `players_` holds; −1 before the first load.
    int loadedModeType_ = -1;
};
