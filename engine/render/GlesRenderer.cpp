/*
 * Draw calls turn points into surface pixels and append quads to one vertex list, split into
 * batches by texture, filter and clip. GL draws nothing until endFrame, which renders the batches
 * into a kept texture and copies that onto the framebuffer noted in beginFrame. Textures are
 * uploaded at their first draw, so the context must be current during the draw calls too. A
 * nonzero program_ means the context's objects exist, and targetValid_ means the kept picture may
 * be reused; losing the context clears both.
 */
#include "render/GlesRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/Log.h"
#include "sprites/Texture2D.h"

namespace fw {

namespace {

// Positions arrive in surface pixels, origin top-left; the shader turns them into clip space.
const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec2 u_surface;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position.x / u_surface.x * 2.0 - 1.0, 1.0 - a_position.y / u_surface.y * 2.0, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// GLSL ES fragment shaders have no default float precision, so the precision line is needed for
// this to compile.
const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    // Solids and lines carry texture coordinates below zero: their colour alone, whatever texture
    // the batch they joined has bound.
    gl_FragColor = v_texCoord.x < 0.0 ? v_color : texture2D(u_texture, v_texCoord) * v_color;
}
)";

// Returns 0 on failure, after logging the compiler's message and deleting the shader, so the
// caller has only successful shaders to clean up.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char info[512] = {0};
        // At most 511 bytes are written into the zeroed buffer, so the text stays terminated
        // however long the log is.
        glGetShaderInfoLog(shader, sizeof info - 1, nullptr, info);
        logAt(LogLevel::Error, "GlesRenderer: a shader does not compile: %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Acts on the texture currently bound to GL_TEXTURE_2D, so bind first. GL's default minifying
// filter expects mipmaps; without this call a texture that has none would be incomplete and sample
// as black.
void setFilter(bool linear) {
    GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

// The id solids are batched under (no Texture2D has 0), and their texture coordinates.
constexpr uint64_t kWhiteId = 0;
// All four corners are equal, so interpolation gives -1 at every fragment and the shader's test
// for x below zero holds across the whole quad.
const Vec2 kSolidTexCoords[4] = {{-1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, -1.0f}};

}  // namespace

// The observer captures this and drops the GL name, or the failure mark, of each texture as it is
// destroyed, so both maps hold entries for living textures only.
GlesRenderer::GlesRenderer(const Size& surfacePixels) : viewport_(Viewport::identity(surfacePixels)) {
    observerHandle_ = Texture2D::addDestroyObserver([this](uint64_t id) {
        auto it = uploads_.find(id);
        if (it != uploads_.end()) {
            GLuint name = it->second.name;
            glDeleteTextures(1, &name);
            uploads_.erase(it);
        }
        failedUploads_.erase(id);
    });
}

GlesRenderer::~GlesRenderer() {
    // Unregistered first: a texture destroyed later would otherwise call into a renderer that no
    // longer exists.
    Texture2D::removeDestroyObserver(observerHandle_);
    // After contextLost() the map is empty and every name below is 0, so nothing is deleted from a
    // newer context.
    for (auto& entry : uploads_) glDeleteTextures(1, &entry.second.name);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (program_) glDeleteProgram(program_);
    if (targetTexture_) glDeleteTextures(1, &targetTexture_);
    if (targetFramebuffer_) glDeleteFramebuffers(1, &targetFramebuffer_);
}

// Zeroes the names without deleting them: a new context may hand out the same numbers, and a
// delete would then hit its objects. Clearing failedUploads_ and broken_ gives textures and
// shaders another try there.
void GlesRenderer::forget() {
    uploads_.clear();
    failedUploads_.clear();
    program_ = 0;
    vertexBuffer_ = indexBuffer_ = whiteTexture_ = 0;
    targetTexture_ = targetFramebuffer_ = 0;
    targetW_ = targetH_ = 0;
    targetValid_ = false;
    broken_ = false;
}

void GlesRenderer::setViewport(const Viewport& viewport) {
    // Setting an equal viewport keeps the picture, so a repeated call does not force a whole
    // redraw.
    if (viewport != viewport_) targetValid_ = false;
    viewport_ = viewport;
}

void GlesRenderer::contextLost() {
    fw::log("GlesRenderer: context lost; %zu texture(s) to upload again", uploads_.size());
    forget();
}

// Builds the program, the index and vertex buffers and the white texture once per context. A
// failed build sets broken_, which stops further attempts until forget() clears it.
bool GlesRenderer::ensureContextObjects() {
    if (program_) return true;
    if (broken_) return false;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        broken_ = true;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only flags it; GL frees it together with the program, so just
    // the program's name needs keeping.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char info[512] = {0};
        glGetProgramInfoLog(program, sizeof info - 1, nullptr, info);
        logAt(LogLevel::Error, "GlesRenderer: the shaders do not link: %s", info);
        glDeleteProgram(program);
        broken_ = true;
        return false;
    }
    program_ = program;
    // Locations are fixed by the link, so they are looked up once here and reused by both the
    // scene and the copy onto the surface.
    positionAttribute_ = glGetAttribLocation(program, "a_position");
    texCoordAttribute_ = glGetAttribLocation(program, "a_texCoord");
    colorAttribute_ = glGetAttribLocation(program, "a_color");
    surfaceUniform_ = glGetUniformLocation(program, "u_surface");
    samplerUniform_ = glGetUniformLocation(program, "u_texture");

    // The same two triangles for every quad, so the index buffer never changes.
    std::vector<uint16_t> indices(size_t(kMaxQuadsPerBatch) * 6);
    for (int q = 0; q < kMaxQuadsPerBatch; ++q) {
        // Quad 1 has base 4 and gives indices 4, 5, 6 and 6, 5, 7. The last quad, 16383, has base
        // 65532 and ends at 65535, the largest 16-bit index, so kMaxQuadsPerBatch cannot grow with
        // this index type.
        uint16_t base = uint16_t(q * 4);
        uint16_t* i = &indices[size_t(q) * 6];
        i[0] = base;
        i[1] = uint16_t(base + 1);
        i[2] = uint16_t(base + 2);
        i[3] = uint16_t(base + 2);
        i[4] = uint16_t(base + 1);
        i[5] = uint16_t(base + 3);
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);

    // One opaque pixel, bound for batches holding nothing but solids and lines. The shader takes
    // their colour from the vertices alone, so its value does not show.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    setFilter(false);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// Makes the kept texture match the viewport's pixel size and returns at once if it already does.
// False means there is nowhere to draw, and endFrame then gives up on the frame.
bool GlesRenderer::ensureTarget() {
    const int w = int(viewport_.framePixels.width), h = int(viewport_.framePixels.height);
    if (targetFramebuffer_ && w == targetW_ && h == targetH_) return true;
    if (targetTexture_) glDeleteTextures(1, &targetTexture_);
    if (targetFramebuffer_) glDeleteFramebuffers(1, &targetFramebuffer_);
    targetTexture_ = targetFramebuffer_ = 0;
    // New storage has no defined contents, so damaged frames stay off until endFrame has drawn a
    // whole one.
    targetValid_ = false;
    if (w <= 0 || h <= 0) return false;
    glGenTextures(1, &targetTexture_);
    glBindTexture(GL_TEXTURE_2D, targetTexture_);
    // The null pointer allocates the storage without filling it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    setFilter(false);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &targetFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTexture_, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Puts back the framebuffer beginFrame noted, so the surface stays bound even when the check
    // fails.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(surfaceFramebuffer_));
    if (!complete) {
        logAt(LogLevel::Error, "GlesRenderer: no %dx%d framebuffer to keep the picture in", w, h);
        glDeleteTextures(1, &targetTexture_);
        glDeleteFramebuffers(1, &targetFramebuffer_);
        // With the framebuffer name at 0 the early return above cannot match, so the next frame
        // tries again.
        targetTexture_ = targetFramebuffer_ = 0;
        return false;
    }
    targetW_ = w;
    targetH_ = h;
    return true;
}

// Finds the texture's GL copy or makes it. A failure is remembered by id, so a bad picture is
// logged once rather than every frame. The returned pointer goes into the map and lasts until that
// entry is erased, by the destroy observer or forget().
const GlesRenderer::Upload* GlesRenderer::uploaded(Texture2D* texture) {
    uint64_t id = texture->getUniqueId();
    auto it = uploads_.find(id);
    if (it != uploads_.end()) return &it->second;
    if (failedUploads_.count(id)) return nullptr;
    const Image& image = texture->getImage();
    if (image.empty()) {
        failedUploads_[id] = true;  // the texture has said why
        return nullptr;
    }
    // Checked before uploading so that an oversized picture gets a message naming the limit
    // instead of a bare GL error.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (image.width > largest || image.height > largest) {
        logAt(LogLevel::Error, "GlesRenderer: a %dx%d texture is larger than this GL takes (%d)", image.width,
              image.height, int(largest));
        failedUploads_[id] = true;
        return nullptr;
    }
    Upload upload;
    glGenTextures(1, &upload.name);
    glBindTexture(GL_TEXTURE_2D, upload.name);
    // Rows are read from memory with no padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    // Pictures of any size: no mipmaps and clamped edges are what GLES 2 allows for those.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The filter now in force is stored so that flushBatches can tell when the texture's setting
    // has changed since.
    upload.linear = texture->isAntiAlias();
    setFilter(upload.linear);
    if (glGetError() != GL_NO_ERROR) {
        logAt(LogLevel::Error, "GlesRenderer: cannot upload a %dx%d texture", image.width, image.height);
        glDeleteTextures(1, &upload.name);
        failedUploads_[id] = true;
        return nullptr;
    }
    // GL holds the picture now; a lost context decodes it again from its file.
    texture->releaseImage();
    return &(uploads_[id] = upload);
}

// Resets everything collected for the previous frame; uploads and the kept picture survive. Call
// it with the surface's framebuffer bound, since that binding is where endFrame will copy the
// picture.
void GlesRenderer::beginFrame(const Color4B& clear) {
    clear_ = clear;
    vertices_.clear();
    batches_.clear();
    clips_.clear();
    damage_.clear();
    damagedFrame_ = false;
    drawCount_ = 0;
    quadCount_ = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &surfaceFramebuffer_);
    // Must come before the draw calls, which test program_. If the build fails they all return
    // early and endFrame draws nothing.
    ensureContextObjects();
}

void GlesRenderer::beginDamagedFrame(const Color4B& clear, const std::vector<Rect>& damage) {
    beginFrame(clear);
    // Asked after beginFrame, which may just have rebuilt the program in a new context.
    // targetValid_ is still false then, so the frame is drawn whole.
    if (!canDrawDamageOnly()) return;  // drawn whole after all
    damagedFrame_ = true;
    // These rectangles only limit the clearing in endFrame. Quads are not cut to them, so the
    // caller has to push matching clips while drawing.
    for (const Rect& r : damage) damage_.push_back(clipToPixels(viewport_, r, nullptr));
}

// Both counts become 0 even when no copy is made, because they describe the scene and none was
// drawn.
void GlesRenderer::skipFrame() {
    drawCount_ = 0;
    quadCount_ = 0;
    if (!copyOnSkip_ || !canDrawDamageOnly()) return;
    // beginFrame did not run for this frame, so the surface's framebuffer has to be noted here.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &surfaceFramebuffer_);
    vertices_.clear();
    copyTargetToSurface();
}

// Needs a program and a complete target. It sets the GL state it relies on itself, as skipFrame
// calls it without a scene drawn before it.
void GlesRenderer::copyTargetToSurface() {
    const int w = targetW_, h = targetH_;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(surfaceFramebuffer_));
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    // The picture replaces the surface's pixels; with blending on, its translucent parts would mix
    // with whatever the surface held.
    glDisable(GL_BLEND);
    glUseProgram(program_);
    glUniform2f(surfaceUniform_, float(w), float(h));
    glUniform1i(samplerUniform_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, targetTexture_);
    // The kept picture's rows run bottom up: the surface's top-left pixel shows its (0, 1).
    const size_t first = vertices_.size();
    const float fw = float(w), fh = float(h);
    // Corners go top-left, top-right, bottom-left, bottom-right in texture space, the order the
    // shared indices expect. White vertices leave the picture's colours unchanged.
    vertices_.push_back(Vertex{0, fh, 0, 0, 255, 255, 255, 255});
    vertices_.push_back(Vertex{fw, fh, 1, 0, 255, 255, 255, 255});
    vertices_.push_back(Vertex{0, 0, 0, 1, 255, 255, 255, 255});
    vertices_.push_back(Vertex{fw, 0, 1, 1, 255, 255, 255, 255});
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Only these four vertices are sent, replacing the scene's data in the buffer, so the
    // attribute offsets below start at 0 whatever vertices_ held before.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(4 * sizeof(Vertex)), &vertices_[first], GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(GLuint(positionAttribute_));
    glEnableVertexAttribArray(GLuint(texCoordAttribute_));
    glEnableVertexAttribArray(GLuint(colorAttribute_));
    glVertexAttribPointer(GLuint(positionAttribute_), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(GLuint(texCoordAttribute_), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(GLuint(colorAttribute_), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
}

// Appends four vertices and either extends the last batch or opens a new one. Only the last batch
// is considered, which keeps the drawing order. Solid, sprite A, solid, sprite A under one clip
// make one batch; a sprite B after them opens a second.
void GlesRenderer::addQuad(unsigned texture, uint64_t textureId, bool linear, const Vec2 pixels[4],
                           const Vec2 uv[4], const Color4B& color) {
    bool clipped = !clips_.empty();
    PixelRect clip = clipped ? clips_.back() : PixelRect{};
    bool solid = textureId == kWhiteId;
    bool joins = !batches_.empty();
    if (joins) {
        const Batch& last = batches_.back();
        // A solid joins whatever batch is open: it samples no texture.
        bool sameTexture = solid || (last.textureId == kWhiteId) ||
                           (last.texture == texture && last.linear == linear);
        // The rectangles are compared only when both sides are clipped; without a clip the stored
        // one is just a placeholder.
        bool sameClip = last.clipped == clipped && (!clipped || (last.clip.x == clip.x && last.clip.y == clip.y &&
                                                                 last.clip.w == clip.w && last.clip.h == clip.h));
        joins = sameTexture && sameClip && last.quads < size_t(kMaxQuadsPerBatch);
    }
    if (!joins) {
        // firstQuad is taken before the vertices are appended, so a batch's quads lie next to each
        // other in vertices_ from there on.
        batches_.push_back(Batch{texture, textureId, linear, clipped, clip, vertices_.size() / 4, 0});
    } else if (!solid && batches_.back().textureId == kWhiteId) {
        // A batch of solids so far takes the first texture drawn into it.
        batches_.back().texture = texture;
        // The id changes along with the name: later quads are matched against it, and flushBatches
        // uses it to look up the filter.
        batches_.back().textureId = textureId;
        batches_.back().linear = linear;
    }
    // Counted for new and joined batches alike, since a new one starts at 0.
    ++batches_.back().quads;
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back(Vertex{pixels[i].x, pixels[i].y, uv[i].x, uv[i].y, color.r, color.g, color.b, color.a});
    }
}

void GlesRenderer::drawTexturedQuad(Texture2D* texture, const Rect& sourcePixels, bool rotated,
                                    const Vec2 corners[4], const Color4B& tint) {
    // Tested before uploaded(), so an invisible sprite does not cause an upload.
    if (!program_ || texture == nullptr || tint.a == 0 || clippedAway()) return;
    const Upload* upload = uploaded(texture);
    if (!upload) return;
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = viewport_.toPixels(corners[i]);
    Rect source = sourcePixels;
    // The size comes from the texture rather than its image, whose pixels are released once
    // uploaded.
    float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    if (!fitRegionToTexture(source, tw, th, rotated, p)) return;
    // A quad along the pixel axes (nearly every sprite and label) lands on whole pixels, so a
    // picture at a fractional position is drawn crisp rather than smeared over two pixels.
    if (std::fabs(p[0].y - p[1].y) < 1e-3f && std::fabs(p[0].x - p[2].x) < 1e-3f &&
        std::fabs(p[2].y - p[3].y) < 1e-3f && std::fabs(p[1].x - p[3].x) < 1e-3f) {
        // Each corner is rounded by itself: a quad from x 10.4 to 42.4 lands on 10 to 42, while
        // one from 10.4 to 20.6 becomes 10 to 21, a little wider.
        for (Vec2& corner : p) corner = Vec2(std::round(corner.x), std::round(corner.y));
    }
    Vec2 uv[4];
    regionTexCoords(source, tw, th, rotated, uv);
    addQuad(upload->name, texture->getUniqueId(), texture->isAntiAlias(), p, uv, tint);
}

void GlesRenderer::drawSolidQuad(const Vec2 corners[4], const Color4B& color) {
    if (!program_ || color.a == 0 || clippedAway()) return;
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) p[i] = viewport_.toPixels(corners[i]);
    addQuad(whiteTexture_, kWhiteId, false, p, kSolidTexCoords, color);
}

void GlesRenderer::drawLine(const Vec2& from, const Vec2& to, float widthPoints, const Color4B& color) {
    if (!program_ || color.a == 0 || clippedAway()) return;
    Vec2 quad[4];
    // Both ends and the width are in pixels by now: 2 points at a scale of 1.5 are passed as 3. A
    // false result means there is no quad to draw.
    if (!lineQuad(viewport_.toPixels(from), viewport_.toPixels(to), widthPoints * viewport_.scale, quad)) return;
    addQuad(whiteTexture_, kWhiteId, false, quad, kSolidTexCoords, color);
}

void GlesRenderer::pushClip(const Rect& worldRect) {
    // Drawing looks only at the top of the stack, so each entry must already account for those
    // below it; that is why the enclosing clip is handed over.
    clips_.push_back(clipToPixels(viewport_, worldRect, clips_.empty() ? nullptr : &clips_.back()));
}

void GlesRenderer::popClip() {
    if (clips_.empty()) {
        fw::log("GlesRenderer: popClip without a matching pushClip ignored");
        return;
    }
    clips_.pop_back();
}

// Reads the kept texture rather than the surface, then restores the caller's framebuffer binding.
// The outputs are left untouched when it returns false.
bool GlesRenderer::readPicture(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!canDrawDamageOnly()) return false;
    width = targetW_;
    height = targetH_;
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> bottomUp(row * size_t(height));
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        // GL returns the bottom row first, so rows are swapped end for end: with a height of 4,
        // output row 0 comes from row 3.
        std::copy_n(bottomUp.data() + size_t(height - 1 - y) * row, row, rgba.data() + size_t(y) * row);
    }
    return true;
}

// Order matters here: target, clear, scene, then copy. Without a program or a target it returns
// before touching the surface.
void GlesRenderer::endFrame() {
    if (!clips_.empty()) {
        fw::log("GlesRenderer: frame ended with %zu clip rectangle(s) still pushed", clips_.size());
        clips_.clear();
    }
    if (!program_ || !ensureTarget()) return;
    const int w = int(viewport_.framePixels.width), h = int(viewport_.framePixels.height);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer_);
    glViewport(0, 0, w, h);
    // glClear obeys the scissor box, so one left enabled by the host would leave part of the
    // picture uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(clear_.r / 255.0f, clear_.g / 255.0f, clear_.b / 255.0f, clear_.a / 255.0f);
    if (damagedFrame_) {
        // Only the damaged rectangles are cleared, exactly as their clips will let the scene through.
        glEnable(GL_SCISSOR_TEST);
        for (const PixelRect& r : damage_) {
            if (r.empty()) continue;
            // The y axis is flipped for GL: with h at 600, a rectangle at y 100 and 50 high starts
            // at 450 from the bottom.
            glScissor(r.x, h - (r.y + r.h), r.w, r.h);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Counted before the copy, which appends four vertices of its own.
    quadCount_ = int(vertices_.size() / 4);
    flushBatches(w, h);
    // A whole frame makes the picture reusable; a damaged one could only start with this already
    // true.
    targetValid_ = true;
    copyTargetToSurface();
}

void GlesRenderer::flushBatches(int w, int h) {
    if (batches_.empty()) return;

    glEnable(GL_BLEND);
    // Alpha gets its own factors so that an opaque target stays opaque: source alpha 0.5 over 1
    // gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    // Gives the shader its pixel scale: in an 800x600 frame, pixel (200, 150) becomes clip
    // position (-0.5, 0.5).
    glUniform2f(surfaceUniform_, float(w), float(h));
    glUniform1i(samplerUniform_, 0);
    glActiveTexture(GL_TEXTURE0);
    // The whole frame in one upload into the streaming buffer (its old storage orphaned).
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(GLuint(positionAttribute_));
    glEnableVertexAttribArray(GLuint(texCoordAttribute_));
    glEnableVertexAttribArray(GLuint(colorAttribute_));

    // Tracks whether the scissor test is on, so it is switched only between clipped and unclipped
    // batches.
    bool scissoring = false;
    for (const Batch& b : batches_) {
        if (b.clipped && b.clip.empty()) continue;
        if (b.clipped) {
            if (!scissoring) glEnable(GL_SCISSOR_TEST);
            scissoring = true;
            // Scissor boxes count from the bottom-left; clips are kept from the top-left.
            glScissor(b.clip.x, h - (b.clip.y + b.clip.h), b.clip.w, b.clip.h);
        } else if (scissoring) {
            glDisable(GL_SCISSOR_TEST);
            scissoring = false;
        }
        glBindTexture(GL_TEXTURE_2D, b.texture);
        if (b.textureId != kWhiteId) {
            // A texture's filtering may be switched after its upload.
            Upload& upload = uploads_[b.textureId];
            // Filtering belongs to the texture object, bound just above, so it is set only when it
            // differs from the last value applied.
            if (upload.linear != b.linear) {
                setFilter(b.linear);
                upload.linear = b.linear;
            }
        }
        // GLES 2 draws have no base vertex, so every batch uses indices from 0 and the attribute
        // pointers move instead. A vertex takes 20 bytes, so a batch starting at quad 10 begins at
        // byte 800.
        const size_t offset = b.firstQuad * 4 * sizeof(Vertex);
        glVertexAttribPointer(GLuint(positionAttribute_), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset + offsetof(Vertex, x)));
        glVertexAttribPointer(GLuint(texCoordAttribute_), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset + offsetof(Vertex, u)));
        glVertexAttribPointer(GLuint(colorAttribute_), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset + offsetof(Vertex, r)));
        glDrawElements(GL_TRIANGLES, GLsizei(b.quads * 6), GL_UNSIGNED_SHORT, nullptr);
        ++drawCount_;
    }
    if (scissoring) glDisable(GL_SCISSOR_TEST);
}

}  // namespace fw
