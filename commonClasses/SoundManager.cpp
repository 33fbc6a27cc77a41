/*
 * Turns game events into audio engine calls: music is started, paused, stopped or faded, and short
 * sounds are played. The tune starters draw a random entry from a fixed table and leave the music
 * alone when the draw repeats the index they remember. Most effect methods only hand a file name
 * to playEffectFile, which tests the sound switch and adds the folder. The ticking clock goes its
 * own way because it has to be stopped later by its id. The switch, the two remembered tunes and
 * that id live in one shared object.
 */
#include "SoundManager.h"

#include <string>

#include "audio/AudioEngine.h"
#include "core/Random.h"

namespace {

// The sound files of the asset pack. Tunes loop; effects play once.
const char* const kTitleTracks[] = {
    "sounds/TitleMusic/title_theme1.ogg",
    "sounds/TitleMusic/title_theme2.ogg",
};
// Seven entries, a count repeated by hand in the bound of gameTrackFile and the remainder in
// playIngameMusic. A tune added or removed here needs both changed.
const char* const kGameTracks[] = {
    "sounds/InGameMusic/ingame_theme1.ogg",
    "sounds/InGameMusic/ingame_theme2.ogg",
    "sounds/InGameMusic/ingame_theme3.ogg",
    "sounds/InGameMusic/ingame_theme4.ogg",
    "sounds/InGameMusic/ingame_theme5.ogg",
    // A third tune kept with the title music, and a sixth game tune.
    "sounds/TitleMusic/title_theme3.ogg",
    "sounds/InGameMusic/ingame_theme6.ogg",
};
const char* const kEffectFolder = "sounds/SoundEffect/";

// The button sound several buttons share.
const char* const kSharedButton = "button_common.wav";

}  // namespace

SoundManager* SoundManager::sharedInstance() {
    // The static is set on the first call only, and C++11 keeps that to one thread. The object is
    // not deleted here, so it still exists while other statics are destroyed at exit.
    static SoundManager* instance = new SoundManager();
    return instance;
}

SoundManager::SoundManager() : engine_(fw::AudioEngine::getInstance()) {}

bool SoundManager::getMusicPlay() {
    return musicPlay_;
}

const char* SoundManager::titleTrackFile(int index) {
    // The range test comes before the table is read, so −1, the value for no tune yet, gives the
    // empty string.
    return index >= 0 && index < 2 ? kTitleTracks[index] : "";
}

const char* SoundManager::gameTrackFile(int index) {
    return index >= 0 && index < 7 ? kGameTracks[index] : "";
}

void SoundManager::playMenuMusic() {
    if (!musicPlay_) return;
    // Full volume is set before the draw is compared, so a fade is undone even when the same tune
    // plays on.
    engine_->setBackgroundMusicVolume(1.0f);
    int track = static_cast<int>(fw::random32() & 1u);
    if (track == lastTitleTrack_) return;
    lastTitleTrack_ = track;
    engine_->playBackgroundMusic(kTitleTracks[track], true);
}

void SoundManager::playIngameMusic() {
    if (!musicPlay_) return;
    engine_->setBackgroundMusicVolume(1.0f);
    // The remainder keeps the index in 0 to 6: a draw of 16 gives 2, the third tune. The memory
    // starts at −1, which no draw equals, so the first call with the switch on starts a tune.
    int track = static_cast<int>(fw::random32() % 7u);
    if (track == lastGameTrack_) return;
    lastGameTrack_ = track;
    engine_->playBackgroundMusic(kGameTracks[track], true);
}

void SoundManager::stopPlayMusic() {
    engine_->stopBackgroundMusic();
}

void SoundManager::pauseBackgroundMusic() {
    if (musicPlay_) engine_->pauseBackgroundMusic();
}

void SoundManager::resumeBackgroundMusic() {
    if (musicPlay_) engine_->resumeBackgroundMusic();
}

void SoundManager::musicOff() {
    // A call while already off does nothing. During that time the tune starters return early and
    // leave their memories unchanged, so musicOn resumes the tune paused here unless stopPlayMusic
    // came between.
    if (!musicPlay_) return;
    engine_->pauseBackgroundMusic();
    musicPlay_ = false;
}

void SoundManager::musicOn() {
    if (musicPlay_) return;
    engine_->resumeBackgroundMusic();
    musicPlay_ = true;
}

void SoundManager::volumeFade() {
    // Works from the volume the engine reports, so three calls from 1.0 give about 0.7.
    engine_->setBackgroundMusicVolume(engine_->getBackgroundMusicVolume() - 0.1f);
}

void SoundManager::playEffectFile(const char* fileName) {
    if (!musicPlay_) return;
    // One side must be a std::string, since two C strings cannot be added.
    engine_->playEffect(std::string(kEffectFolder) + fileName);
}

void SoundManager::playEffectMenuBTNSound() {
    playEffectFile("menu_click.wav");
}
void SoundManager::playEffectMenuBTNHelp() {
    playEffectFile("menu_help.wav");
}
void SoundManager::playEffectMenuBTNModeOpt() {
    playEffectFile("menu_mode.wav");
}
void SoundManager::playEffectMenuBTNCredit() {
    playEffectFile("menu_credits.wav");
}
void SoundManager::playEffectMenuBTNShell() {
    playEffectFile("menu_shell.wav");
}
void SoundManager::playEffectBTNShut() {
    playEffectFile("button_close.wav");
}
void SoundManager::playEffectVSBTNGoGC() {
    playEffectFile("vs_gamecenter.wav");
}
void SoundManager::playEffectVSPhotoB() {
    playEffectFile("vs_photo_press.wav");
}
void SoundManager::playEffectVSPhotoS() {
    playEffectFile("vs_photo_choose.wav");
}
void SoundManager::playEffectVSBTNGoInGame() {
    playEffectFile("vs_go.wav");
}
void SoundManager::playEffectVSBTNBack() {
    playEffectFile(kSharedButton);
}
void SoundManager::playEffectVSTishiShow() {
    playEffectFile("vs_tip.wav");
}
void SoundManager::playEffectDown() {
    playEffectFile("tile_down.wav");
}
void SoundManager::playEffectSelected() {
    playEffectFile("tile_selected.wav");
}

void SoundManager::playEffectEliminated() {
    // playEffectFile tests the switch too; testing it first means no random number is used up
    // while the sound is off.
    if (!musicPlay_) return;
    playEffectFile((fw::random32() & 1u) == 0 ? "tile_break1.wav" : "tile_break2.wav");
}

void SoundManager::playEffectAttached() {
    playEffectFile("tile_attached.wav");
}

void SoundManager::playEffectExchangeFail() {
    if (!musicPlay_) return;
    static const char* const files[] = {"exchange_fail1.wav", "exchange_fail2.wav", "exchange_fail3.wav"};
    // The remainder matches the three names: a draw of 5 gives index 2, exchange_fail3.wav.
    playEffectFile(files[fw::random32() % 3u]);
}

void SoundManager::playEffectFlash() {
    playEffectFile("board_flash.wav");
}
void SoundManager::playEffectBombing() {
    playEffectFile("bomb_blast.wav");
}

void SoundManager::playEffectTimeWOver() {
    if (!musicPlay_) return;
    // Calls the engine directly because playEffectFile drops the effect id, which
    // stopPlayEffectTimeWOver needs.
    tickingEffect_ = engine_->playEffect(std::string(kEffectFolder) + "clock_ticking.wav");
}

void SoundManager::stopPlayEffectTimeWOver() {
    if (musicPlay_) engine_->stopEffect(tickingEffect_);
}

void SoundManager::playEffect321Time() {
    playEffectFile("countdown.wav");
}
void SoundManager::playEffectTimeover() {
    playEffectFile("time_over.wav");
}

void SoundManager::playEffectTaskComplete() {
    if (!musicPlay_) return;
    playEffectFile((fw::random32() & 1u) == 0 ? "mission_complete1.wav" : "mission_complete2.wav");
}

void SoundManager::playEffectLevelUp() {
    playEffectFile("level_up.wav");
}
void SoundManager::playEffectBTNPause() {
    playEffectFile("button_pause.wav");
}
void SoundManager::playEffectBTNShuffle() {
    playEffectFile("button_shuffle.wav");
}
void SoundManager::playEffectBTNKillall() {
    playEffectFile(kSharedButton);
}
void SoundManager::playEffectBTNKillallChild() {
    playEffectFile("killall_colour.wav");
}
void SoundManager::playEffectBTNHint() {
    playEffectFile("button_hint.wav");
}
void SoundManager::playEffectBTNOther() {
    playEffectFile(kSharedButton);
}
