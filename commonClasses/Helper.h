// Process-wide switches (TV device, app in the background, feature switches), the reactions to the
// host's pause and resume requests, and the run counter.
#pragma once

class Helper {
public:
    static void setIsAndroidTV(bool value);
    static bool getIsAndroidTV();
    static void setEnterBackground(bool value);
    static bool getEnterBackground();

    // Runs configEnableVars once.
    static void lazyInit();
    // Settles the feature switches: all off (on a TV box adverts are also flagged off for the
    // advert helper, which no rule consults).
    static void configEnableVars();

    static void setEnableGameCenter(bool value);
    static void setEnableGMG(bool value);
    static void setEnableRate(bool value);
    static void setEnableFacebook(bool value);
    static void setEnableTwitter(bool value);
    static void setEnableForceADShowURL(bool value);
    static void setEnableFireTVAD(bool value);
    // These five settle the switches first (lazyInit).
    static bool getEnableGameCenter();
    static bool getEnableGMG();
    static bool getEnableRate();
    static bool getEnableFacebook();
    static bool getEnableTwitter();
    static bool getEnableForceADShowURL();
    static bool getEnableFireTVAD();
    // Always false (asked by the host).
    static bool getEnableAATKit();

    // The host's interruption began / ended: pause / resume the music. Nothing while the app is in
    // the background, which has already paused everything.
    static void pauseGameSound();
    static void resumeGameSound();
    // The host's interruption began: a game being played pauses behind its pause bar (shortly
    // after, on the game's own timer). Nothing while in the background or without a game up.
    static void pauseGame();

private:
    static bool _isAndroidTV;
    static bool _enterBackGround;
    static bool _lazyInit;
    static bool _enableGameCenter;
    static bool _enableGMG;
    static bool _enableRate;
    static bool _enableFacebook;
    static bool _enableTwitter;
    static bool _enableForeADShowURL;
    static bool _enableFireTVAD;
};

// Loads the run counter from the store ("runAppTimes", 0 when absent).
void initRunTimes();
// Adds one run to the stored counter (read from the store first, so it counts even before
// initRunTimes) and stores it.
void addRunTimes();
// True once the app has run more than five times: the more-games view may be offered.
bool canShowGMG();
