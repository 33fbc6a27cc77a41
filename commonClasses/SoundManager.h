// The one place the game starts music and sound effects: one named operation per event, the sound
// switch (held for this run only), and the memory of the last title and game tune.
#pragma once

namespace fw {
class AudioEngine;
}

class SoundManager {
public:
    // The manager, created on first use: switch on, no tune remembered.
    static SoundManager* sharedInstance();
    virtual ~SoundManager() = default;

    // The sound switch.
    virtual bool getMusicPlay();

    // A random title tune (one of two), volume 1; a draw equal to the tune last started here leaves
    // whatever plays.
    void playMenuMusic();
    // A random game tune (one of seven), volume 1; same rule with its own memory.
    void playIngameMusic();
    // Stops the music whatever the switch.
    void stopPlayMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Switch off: the music pauses. Switch on: it resumes where it stopped.
    void musicOff();
    void musicOn();
    // Music volume 0.1 lower (repeated while the music fades out at time over).
    void volumeFade();

    void playEffectMenuBTNSound();
    void playEffectMenuBTNHelp();
    void playEffectMenuBTNModeOpt();
    void playEffectMenuBTNCredit();
    void playEffectMenuBTNShell();
    void playEffectBTNShut();
    void playEffectVSBTNGoGC();
    void playEffectVSPhotoB();
    void playEffectVSPhotoS();
    void playEffectVSBTNGoInGame();
    void playEffectVSBTNBack();
    void playEffectVSTishiShow();
    void playEffectDown();
    void playEffectSelected();
    void playEffectEliminated();
    void playEffectAttached();
    void playEffectExchangeFail();
    void playEffectFlash();
    void playEffectBombing();
    // Starts the clock ticking and keeps its effect id.
    void playEffectTimeWOver();
    // Stops the kept ticking effect.
    void stopPlayEffectTimeWOver();
    void playEffect321Time();
    void playEffectTimeover();
    void playEffectTaskComplete();
    void playEffectLevelUp();
    void playEffectBTNPause();
    void playEffectBTNShuffle();
    void playEffectBTNKillall();
    void playEffectBTNKillallChild();
    void playEffectBTNHint();
    void playEffectBTNOther();

    // Index of the title / game tune last started (−1 for none yet).
    int getLastTitleTrack() const { return lastTitleTrack_; }
    int getLastGameTrack() const { return lastGameTrack_; }

    // The files behind the tunes, by index (title 0–1, game 0–6); empty outside the range.
    static const char* titleTrackFile(int index);
    static const char* gameTrackFile(int index);

private:
    SoundManager();
    // Plays an effect file from the effects folder when the switch is on.
    void playEffectFile(const char* fileName);

    bool musicPlay_ = true;
    fw::AudioEngine* engine_;
    int lastTitleTrack_ = -1;
    int lastGameTrack_ = -1;
    unsigned tickingEffect_ = 0;
};
