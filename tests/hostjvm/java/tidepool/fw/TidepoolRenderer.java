package tidepool.fw;

// What an Android activity's GL renderer calls in the library; load() brings the library in.
public final class TidepoolRenderer {
    public static void load(String path) { System.load(path); }

    public static native void nativeSetPaths(String assets, String writable);

    public static native void nativeInit(int width, int height);

    public static native void nativeRender();

    public static native void nativeRenderStep(float seconds);

    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesMove(int id, float x, float y);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeTouchesCancel(int id, float x, float y);

    public static native boolean nativeKeyDown(int keyCode);

    public static native boolean nativeKeyUp(int keyCode);

    public static native void nativeOnPause();

    public static native void nativeOnResume();

    public static native String nativeDumpScene();
}
