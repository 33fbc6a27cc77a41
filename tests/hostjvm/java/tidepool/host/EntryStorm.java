package tidepool.host;

import com.fernwick.Helper.ADs.MultiAds;
import com.fernwick.Helper.HelperController;
import com.fernwick.Helper.gamecenter.NativeUtils;
import com.fernwick.Helper.gamecenter.RipplesScoreGoogle;
import com.fernwick.ripples.Ripples;
import com.ripples.util.admob.Banner;
import com.ripples.util.admob.BannerPopup;
import com.ripples.util.admob.Interstitial;
import com.ripples.util.swarm.RipplesScore;
import com.ripples.util.swarm.SwarmHelper;
import com.wobbet.multiAds.CallBackFromJava;
import java.util.Random;
import java.util.concurrent.atomic.AtomicInteger;
import tidepool.fw.TidepoolRenderer;

// A host that breaks the threading rule: threads of its own call every native entry point at
// random while the test steps the frames on its thread. Touches are begun, moved and cancelled
// (ended only under ids never begun) and keys are ones no screen acts on, so the calls cannot
// choose a mode or leave the menu: what each posted call did can be counted afterwards.
public final class EntryStorm {
    private static Thread[] threads = new Thread[0];
    private static volatile boolean stopping;
    private static final AtomicInteger runTimesAdded = new AtomicInteger();
    private static final AtomicInteger scoresDelivered = new AtomicInteger();
    private static final AtomicInteger calls = new AtomicInteger();
    private static volatile String failure = "";

    public static void start(int count, long seed, final String emptyScores) {
        stopping = false;
        runTimesAdded.set(0);
        scoresDelivered.set(0);
        calls.set(0);
        failure = "";
        threads = new Thread[count];
        for (int t = 0; t < count; ++t) {
            final int index = t;
            final Random random = new Random(seed + t);
            threads[t] = new Thread(() -> {
                try {
                    while (!stopping) {
                        callOne(index, random, emptyScores);
                        calls.incrementAndGet();
                        // About four hundred calls a second a thread: a host gone wrong, not a flood
                        // that only measures how long the queue can grow.
                        Thread.sleep(2);
                    }
                } catch (Throwable e) {
                    failure = e.toString();
                }
            });
            threads[t].start();
        }
    }

    // Stops and joins the threads; "calls N runTimes N scores N" and, after a failure, its text.
    public static String stop() throws InterruptedException {
        stopping = true;
        for (Thread t : threads) t.join();
        return "calls " + calls.get() + " runTimes " + runTimesAdded.get() + " scores " + scoresDelivered.get()
                + (failure.isEmpty() ? "" : " failure " + failure);
    }

    private static void expect(boolean ok, String what) {
        if (!ok && failure.isEmpty()) failure = what;
    }

    private static void callOne(int index, Random random, String emptyScores) {
        float x = random.nextFloat() * 640, y = random.nextFloat() * 960;
        int pick = random.nextInt(40);
        // The calls that write the settings store (one synced commit each) come an eighth as often,
        // so that frames keep running between them.
        boolean writesStore = pick == 0 || pick == 8 || pick == 10 || pick == 13 || pick == 14 || pick == 17;
        if (writesStore && random.nextInt(8) != 0) pick = 21;
        switch (pick) {
            case 0: Ripples.addRunTimes(); runTimesAdded.incrementAndGet(); break;
            case 1: NativeUtils.updateLocalPlayerScorces(emptyScores); scoresDelivered.incrementAndGet(); break;
            case 2: SwarmHelper.updateLocalPlayerScorces(emptyScores); scoresDelivered.incrementAndGet(); break;
            case 3: NativeUtils.setLocalIDAndAddLoadingBar(); break;
            case 4: SwarmHelper.setLocalIDAndAddLoadingBar(); break;
            case 5: expect(SwarmHelper.getWelcomeString() != null, "no welcome text"); break;
            case 6: expect("#@@#*&!&*".equals(RipplesScore.getPlayerDataSplitString()), "field separator"); break;
            case 7: expect("-:rippleSplit:-".equals(RipplesScoreGoogle.getPlayerInfoSplitString()), "record separator"); break;
            case 8: Banner.clickVSAdBannerDo(); break;
            case 9: Interstitial.goIngame(); break;
            case 10: Interstitial.clickInterstitialDo(); break;
            case 11: Interstitial.getInterstitialSuccessful(); break;
            case 12: Interstitial.onReceivedAd(); break;
            case 13: BannerPopup.clickAdPopupDo(); break;
            case 14: MultiAds.clickAD(); break;
            case 15: MultiAds.showFullScreenSuccess(); break;
            case 16: MultiAds.closeFullScene(); break;
            case 17: CallBackFromJava.callbackClickAd(); break;
            case 18: CallBackFromJava.loadAdFailed(random.nextInt(6)); break;
            case 19: CallBackFromJava.changeUIAfterRemoveInterstitialNative(); break;
            case 20: CallBackFromJava.changeUIAfterClickedAdBanner(); break;
            case 21: Ripples.canShowGMG(); break;
            case 22: HelperController.pauseGameSound(); break;
            case 23: HelperController.resumeGameSound(); break;
            case 24: HelperController.setAndroidTV(); break;
            case 25: expect(!HelperController.getEnableAATKit(), "AATKit enabled"); break;
            case 26: HelperController.clickKeyDown(1 + random.nextInt(4)); break;
            case 27: HelperController.clickKeyUp(1 + random.nextInt(4)); break;
            case 28: TidepoolRenderer.nativeTouchesBegin(index + 1, x, y); break;
            case 29: TidepoolRenderer.nativeTouchesMove(index + 1, x, y); break;
            case 30: TidepoolRenderer.nativeTouchesCancel(index + 1, x, y); break;
            case 31: TidepoolRenderer.nativeTouchesEnd(100 + index, x, y); break;
            case 32: expect(!TidepoolRenderer.nativeKeyDown(19 + random.nextInt(4)), "arrow key taken"); break;
            case 33: expect(!TidepoolRenderer.nativeKeyUp(19 + random.nextInt(4)), "arrow key taken"); break;
            case 34: TidepoolRenderer.nativeOnPause(); break;
            case 35: TidepoolRenderer.nativeOnResume(); break;
            case 36: expect(TidepoolRenderer.nativeDumpScene() != null, "no scene text"); break;
            case 37: TidepoolRenderer.nativeSetPaths("", ""); break;
            case 38: TidepoolRenderer.nativeRender(); break;
            default: TidepoolRenderer.nativeRenderStep(random.nextBoolean() ? Float.NaN : -1.0f); break;
        }
    }
}
