// The game's calls into the Java host (game service, app info, more-games view). Every call is
// looked up by class path, name and signature; without a host it is skipped and the operation
// returns its "unavailable" value (0, false or the empty text).
#pragma once

#include <jni.h>

#include <string>

// Calls the static "()V" method `method` of `javaClass`; does nothing when it is unavailable.
void invokingJaveStaticVoidMethod(const char* javaClass, const char* method);
// Calls the static "()I" method; 0 when it is unavailable.
int invokingJavaStaticIntMethod(const char* javaClass, const char* method);
// Calls the static "(I)V" method with `value`; does nothing when it is unavailable.
void invokingJavaStaticVoidIntMethod(const char* javaClass, const char* method, int value);

class InvokingJava {
public:
    // Asks the host to fetch the all-time leaderboard of mode type `mode` (0–4); the result comes
    // back later through the scores entry point.
    static void retrieveScoresForMode(int mode);
    // The host's retrieve state (1 finished, 2 failed, 3 abandoned, 4 in progress); 0 unavailable.
    static int getRetrieveDataState();
    static void setRetrieveDataState(int state);
    // True while the player is signed in to the game service; false when unavailable.
    static bool getUserAuthenticated();
    // The signed-in player's id; empty when there is none or the host is unavailable.
    static std::string getLocalPlayerID();
    // Submits `score` to mode `mode`'s leaderboard with the tag text level × 100 + photo.
    static void reportScore(long long score, int level, int photo, int mode);
    static void showLeaderboard(int mode);
    // Opens `url` in the system browser or store.
    static void openUrl(std::string url);
    // The app's version text; empty when unavailable.
    static std::string getVersionName();
    // Opens the host's more-games view (the argument is not used).
    static void startMoreGames(int unused);

    // The text the game tag carries for a level and a portrait (level × 100 + photo, decimal).
    static std::string scoreTag(int level, int photo);

    // Java string → UTF-8 text (an unpaired surrogate becomes U+FFFD). A null string reads as the
    // empty text.
    static std::string JStringToCppString(JNIEnv* env, jstring text);
    // UTF-8 text → Java string (a local reference the caller deletes).
    static jstring CStringToJString(JNIEnv* env, const char* text);
};
