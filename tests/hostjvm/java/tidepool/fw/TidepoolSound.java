package tidepool.fw;

import java.util.ArrayList;
import java.util.List;

// The host's sound class, recording: every call the library makes, in order, one line each, kept
// apart from the other host calls so the tests of those see only theirs. Playing always succeeds.
public final class TidepoolSound {
    private static final List<String> calls = new ArrayList<>();

    private static synchronized void record(String line) { calls.add(line); }

    // Everything recorded since the last drain, one call per line.
    public static synchronized String drain() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static boolean playMusic(String asset, boolean loop) {
        record("playMusic " + asset + " " + loop);
        return true;
    }

    public static void stopMusic() { record("stopMusic"); }

    public static void pauseMusic() { record("pauseMusic"); }

    public static void resumeMusic() { record("resumeMusic"); }

    public static void setMusicVolume(float volume) { record("setMusicVolume " + volume); }

    public static boolean playEffect(int id, String asset, boolean loop, float volume) {
        record("playEffect " + id + " " + asset + " " + loop + " " + volume);
        return true;
    }

    public static void stopEffect(int id) { record("stopEffect " + id); }

    public static void stopAllEffects() { record("stopAllEffects"); }

    public static void pauseAllEffects() { record("pauseAllEffects"); }

    public static void resumeAllEffects() { record("resumeAllEffects"); }

    public static void preloadEffect(String asset) { record("preloadEffect " + asset); }

    public static void unloadEffect(String asset) { record("unloadEffect " + asset); }
}
