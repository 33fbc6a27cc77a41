// A GLES 2 context for the renderer tests: Mesa's surfaceless EGL platform (no display needed), a
// pbuffer of the given size as the surface, read back as an Image (rows top to bottom).
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "sprites/Image.h"

namespace egltest {

class EglContext {
public:
    EglContext(int width, int height) : width_(width), height_(height) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
            ADD_FAILURE() << "no EGL display (libegl-mesa0)";
            return;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                     EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(display_, attributes, &config_, 1, &count) || count < 1) {
            ADD_FAILURE() << "no RGBA8 pbuffer config for GLES 2";
            return;
        }
        const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config_, size);
        recreate();
    }
    ~EglContext() {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    }
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    bool ok() const { return context_ != EGL_NO_CONTEXT; }

    // Destroys the context — everything made in it goes — and makes a fresh one current, as Android
    // does when the app comes back.
    void recreate() {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, version);
        if (context_ == EGL_NO_CONTEXT || !eglMakeCurrent(display_, surface_, surface_, context_)) {
            ADD_FAILURE() << "cannot make a GLES 2 context current: " << std::hex << eglGetError();
            context_ = EGL_NO_CONTEXT;
        }
    }

    // What the surface shows, rows top to bottom.
    fw::Image read() const {
        fw::Image image;
        image.width = width_;
        image.height = height_;
        image.rgba.resize(size_t(width_) * height_ * 4);
        std::vector<uint8_t> rows(image.rgba.size());
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        for (int y = 0; y < height_; ++y) {
            std::copy_n(rows.data() + size_t(height_ - 1 - y) * width_ * 4, size_t(width_) * 4, image.at(0, y));
        }
        return image;
    }

private:
    int width_, height_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
};

// How two pictures of one frame differ. A pixel of `a` counts as differing when no pixel of `b`
// within `reach` pixels of it is within `tolerance` in every colour channel: the two paths may
// round a sprite's edge to neighbouring pixels and filter it a little differently, but the art
// must be where it belongs. `largest` is the largest plain per-pixel difference anywhere.
struct Difference {
    fw::Image marks;  // `a` dimmed, with the differing pixels in red
    size_t pixelsOver = 0;
    int largest = 0;
    double fractionOver(const fw::Image& a) const { return double(pixelsOver) / double(size_t(a.width) * a.height); }
};
inline int channelDistance(const uint8_t* p, const uint8_t* q) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(p[c]) - int(q[c])));
    return worst;
}
inline Difference compare(const fw::Image& a, const fw::Image& b, int tolerance, int reach = 1) {
    Difference d;
    if (a.width != b.width || a.height != b.height) {
        d.pixelsOver = size_t(-1);
        return d;
    }
    d.marks = a;
    for (size_t i = 0; i < d.marks.rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) d.marks.rgba[i + c] = uint8_t(d.marks.rgba[i + c] / 3);
    }
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            int here = channelDistance(a.at(x, y), b.at(x, y));
            d.largest = std::max(d.largest, here);
            bool matched = here <= tolerance;
            for (int dy = -reach; dy <= reach && !matched; ++dy) {
                for (int dx = -reach; dx <= reach && !matched; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= b.width || ny >= b.height) continue;
                    matched = channelDistance(a.at(x, y), b.at(nx, ny)) <= tolerance;
                }
            }
            if (!matched) {
                ++d.pixelsOver;
                uint8_t* m = d.marks.at(x, y);
                m[0] = 255;
                m[1] = m[2] = 0;
            }
        }
    }
    return d;
}

}  // namespace egltest
