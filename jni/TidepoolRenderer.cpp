// The library's load hook and the entries an Android activity's GL renderer drives: surface ready
// (first start, or the GL context came back), one frame, touches, keys, pause and resume.
#include <jni.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "AppDelegate.h"
#include "NativeEntryPoints.h"
#include "RendererThread.h"
#include "HostRemoteKeys.h"
#include "InvokingJava.h"
#include "SceneDump.h"
#include "android/HostAudioBackend.h"
#include "android/LogcatLog.h"
#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/Scene.h"
#include "input/InputQueue.h"
#include "input/TouchDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/JniHelper.h"
#include "render/GlesRenderer.h"
#include "sprites/TextureCache.h"
#include "store/UserDefault.h"

namespace {

// The application lives from the first surface to the end of the process, like the activity's.
AppDelegate* g_app = nullptr;
// Draws into the host's GL context (current on the renderer thread whenever it calls in).
fw::GlesRenderer* g_renderer = nullptr;

// Frames longer than this (a stall, a debugger) are taken as this long, so the game does not jump.
constexpr double kLongestFrameSec = 0.25;
std::chrono::steady_clock::time_point g_lastFrame;
bool g_framed = false;

std::string stringArgument(JNIEnv* env, jstring text) {
    return InvokingJava::JStringToCppString(env, text);
}

void stepFrame(float seconds) {
    if (!g_app) {
        fw::log("renderer: a frame before the surface was reported; nothing to draw yet");
        return;
    }
    fw::Director::getInstance().step(seconds);
}

void pushTouch(fw::InputEvent::Kind phase, jint id, jfloat x, jfloat y) {
    fw::InputQueue::getInstance()->pushTouch(phase, static_cast<int>(id), fw::Vec2(x, y));
}

// A frame asked for from another thread is not stepped: frames belong to the thread that draws.
const char* const kFrameElsewhere = "not stepped (frames are stepped on the renderer's thread only)";

// The Android key codes the game handles itself: Back and Menu.
constexpr jint kAndroidKeyBack = 4;
constexpr jint kAndroidKeyMenu = 82;

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    fw::useLogcat();
    fw::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

// Where the app's data files are read from — the APK itself (its assets/ folder), or a folder — and
// where the settings store is kept; before the first surface. Either may be empty to keep the default.
JNIEXPORT void JNICALL Java_tidepool_fw_TidepoolRenderer_nativeSetPaths(JNIEnv* env, jclass, jstring assets,
                                                                        jstring writable) {
    std::string assetPath = stringArgument(env, assets);
    std::string dataDir = stringArgument(env, writable);
    renderer_thread::runOrPost("nativeSetPaths", [assetPath, dataDir] {
        if (!assetPath.empty()) {
            struct stat info;
            if (::stat(assetPath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
                fw::FileUtils::getInstance()->addArchive(assetPath, "assets");
            } else {
                fw::FileUtils::getInstance()->addSearchPath(assetPath);
            }
        }
        if (!dataDir.empty()) {
            fw::UserDefault::setDataDirectory(dataDir);
            fw::FileUtils::getInstance()->setWritablePath(dataDir);
        }
    });
}

// The thread that reports the surface is the renderer's: every entry point runs on it.
JNIEXPORT void JNICALL Java_tidepool_fw_TidepoolRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                    jint height) {
    renderer_thread::adopt();
    fw::GLView* view = fw::GLView::getInstance();
    if (!g_app) {
        if (width <= 0 || height <= 0) {
            fw::log("renderer: surface %dx%d has no area; waiting for a real one", static_cast<int>(width),
                    static_cast<int>(height));
            return;
        }
        view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        fw::TouchDispatcher::getInstance()->setViewToDesign(
            [view](const fw::Vec2& pixel) { return view->convertFrameToDesign(pixel); },
            [view](const fw::Vec2& point) { return view->convertDesignToFrame(point); });
        installRemoteKeyTranslation();
        fw::AudioEngine::getInstance()->setBackend(std::make_unique<fw::HostAudioBackend>());
        g_app = new AppDelegate();
        g_app->run();
        // The launch has settled the design resolution the renderer maps onto the surface.
        g_renderer = new fw::GlesRenderer(fw::Size(static_cast<float>(width), static_cast<float>(height)));
        g_renderer->setViewport(fw::viewportOfGLView());
        fw::Director::getInstance().setRenderer(g_renderer);
        startHostAnswers();
        return;
    }
    // The GL context was recreated (the app came back): whatever was uploaded to the old one is
    // gone. The renderer forgets its names and builds its shaders and buffers again on the next
    // frame; the cached textures are read again from their files and uploaded as they are drawn.
    // The game itself runs nothing here.
    fw::log("renderer: GL context recreated (%dx%d); textures are uploaded again", static_cast<int>(width),
            static_cast<int>(height));
    if (g_renderer) g_renderer->contextLost();
    fw::TextureCache::getInstance()->reloadAllTextures();
    fw::Director::getInstance().requestFullRedraw();
    fw::NotificationCenter::getInstance()->postNotification("event_come_to_foreground", nullptr);
}

// One frame, as long as the time since the previous one.
JNIEXPORT void JNICALL Java_tidepool_fw_TidepoolRenderer_nativeRender(JNIEnv*, jclass) {
    if (!renderer_thread::isCurrent()) {
        renderer_thread::noteOffThread("nativeRender", kFrameElsewhere);
        return;
    }
    auto now = std::chrono::steady_clock::now();
    double seconds = fw::Director::getInstance().getAnimationInterval();
    if (g_framed) seconds = std::chrono::duration<double>(now - g_lastFrame).count();
    if (seconds > kLongestFrameSec) seconds = kLongestFrameSec;
    g_lastFrame = now;
    g_framed = true;
    stepFrame(static_cast<float>(seconds));
}

// One frame of `seconds`, for hosts that keep the game's time themselves.
// A frame time that is no time at all (NaN, negative, infinite) steps nothing.
JNIEXPORT void JNICALL Java_tidepool_fw_TidepoolRenderer_nativeRenderStep(JNIEnv*, jclass, jfloat seconds) {
    if (!renderer_thread::isCurrent()) {
        renderer_thread::noteOffThread("nativeRenderStep", kFrameElsewhere);
        return;
    }
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        fw::log("renderer: frame of %f s taken as 0 s", static_cast<double>(seconds));
        seconds = 0.0f;
    } else if (seconds > kLongestFrameSec) {
        fw::log("renderer: frame of %f s taken as %f s", static_cast<double>(seconds), kLongestFrameSec);
        seconds = static_cast<jfloat>(kLongestFrameSec);
    }
    stepFrame(seconds);
}

// Touches in view pixels, origin top-left; delivered at the start of the next frame.
JNIEXPORT void JNICALL Java_tidepool_fw_TidepoolRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id,
                                                                            jfloat x, jfloat y) {
    pushTouch(fw::InputEvent::Kind::TouchBegan, id, x, y);
}
JNIEXPORT void JNICALL Java_tidepool_fw_TidepoolRenderer_nativeTouchesMove(JNIEnv*, jclass, jint id, jfloat x,
                                                                           jfloat y) {
    pushTouch(fw::InputEvent::Kind::TouchMoved, id, x, y);
}
JNIEXPORT void JNICALL Java_tidepool_fw_TidepoolRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id, jfloat x,
                                                                          jfloat y) {
    pushTouch(fw::InputEvent::Kind::TouchEnded, id, x, y);
}
JNIEXPORT void JNICALL Java_tidepool_fw_TidepoolRenderer_nativeTouchesCancel(JNIEnv*, jclass, jint id,
                                                                             jfloat x, jfloat y) {
    pushTouch(fw::InputEvent::Kind::TouchCancelled, id, x, y);
}

// The activity's key events: Back and Menu are the game's (true); other keys are left to the system.
JNIEXPORT jboolean JNICALL Java_tidepool_fw_TidepoolRenderer_nativeKeyDown(JNIEnv*, jclass, jint keyCode) {
    if (keyCode == kAndroidKeyBack) {
        fw::InputQueue::getInstance()->pushKey(fw::InputEvent::Kind::Back);
        return JNI_TRUE;
    }
    if (keyCode == kAndroidKeyMenu) {
        fw::InputQueue::getInstance()->pushKey(fw::InputEvent::Kind::Menu);
        return JNI_TRUE;
    }
    return JNI_FALSE;
}
JNIEXPORT jboolean JNICALL Java_tidepool_fw_TidepoolRenderer_nativeKeyUp(JNIEnv*, jclass, jint keyCode) {
    return keyCode == kAndroidKeyBack || keyCode == kAndroidKeyMenu ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_tidepool_fw_TidepoolRenderer_nativeOnPause(JNIEnv*, jclass) {
    renderer_thread::runOrPost("nativeOnPause", [] {
        if (g_app) g_app->enterBackground();
    });
}
JNIEXPORT void JNICALL Java_tidepool_fw_TidepoolRenderer_nativeOnResume(JNIEnv*, jclass) {
    renderer_thread::runOrPost("nativeOnResume", [] {
        if (g_app) g_app->enterForeground();
        g_framed = false;  // the time spent away is not game time
    });
}

// The running scene as JSON (class, tag, frame or text, visibility, world position, children), for
// bug reports and the host's own checks; empty when no scene runs.
JNIEXPORT jstring JNICALL Java_tidepool_fw_TidepoolRenderer_nativeDumpScene(JNIEnv* env, jclass) {
    if (!renderer_thread::isCurrent()) {
        renderer_thread::noteOffThread("nativeDumpScene", "answered with an empty text (the scene is read on the renderer's thread only)");
        return InvokingJava::CStringToJString(env, "");
    }
    fw::Scene* scene = fw::Director::getInstance().getRunningScene();
    return InvokingJava::CStringToJString(env, scene ? dumpSceneJson(*scene).c_str() : "");
}

}  // extern "C"
