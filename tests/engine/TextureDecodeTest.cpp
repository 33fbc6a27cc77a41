// A picture read from a file knows its size from the header at once and decodes its pixels only
// when a renderer first draws it; a renderer that holds its own copy lets the texture's go.
#include "RenderTestSupport.h"

#include "core/Log.h"
#include "render/NullRenderer.h"
#include "render/OffscreenRenderer.h"
#include "sprites/Sprite.h"

namespace {

class TextureDecodeTest : public fwtest::CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        folder = fwtest::scratchFolder();
        fwtest::writePng(folder + "/red.png",
                         fwtest::makeImage(6, 4, [](int, int) { return fw::Color4B(255, 0, 0, 255); }));
    }
    static void draw(fw::Renderer& renderer, fw::Sprite* sprite) {
        renderer.beginFrame(fw::Color4B(0, 0, 0, 255));
        sprite->visit(renderer, fw::AffineTransform::identity());
        renderer.endFrame();
    }
    std::string folder;
};

}  // namespace

TEST_F(TextureDecodeTest, pixelsAreDecodedOnTheFirstRealDrawAndLetGoOnceUploaded) {
    fw::Texture2D* texture = fw::TextureCache::getInstance()->addImage("red.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), fw::Size(6, 4)) << "the size comes from the header";
    EXPECT_FALSE(texture->hasImage()) << "nothing decoded at load";

    fw::Sprite* sprite = fw::Sprite::createWithTexture(texture);
    sprite->setPosition(3, 2);
    fw::NullRenderer null;
    draw(null, sprite);
    EXPECT_FALSE(texture->hasImage()) << "a logic-only run decodes nothing";

    fw::OffscreenRenderer first(6, 4), second(6, 4);
    draw(first, sprite);
    EXPECT_FALSE(texture->hasImage()) << "the renderer holds the picture; the texture's copy is gone";
    EXPECT_EQ(first.pixelAt(1, 1), fw::Color4B(255, 0, 0, 255));
    draw(second, sprite);
    EXPECT_EQ(second.pixelAt(4, 2), fw::Color4B(255, 0, 0, 255)) << "another renderer decodes it again";
    EXPECT_EQ(texture->getImage().width, 6);
}

TEST_F(TextureDecodeTest, aBodyThatNoLongerDecodesIsLoggedOnceAndDrawsNothing) {
    fw::Texture2D* texture = fw::TextureCache::getInstance()->addImage("red.png");
    ASSERT_NE(texture, nullptr);
    // The file changes under the game: its header stays, its body is cut off.
    std::string bytes;
    {
        FILE* f = std::fopen((folder + "/red.png").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        size_t n = std::fread(buffer, 1, sizeof buffer, f);
        std::fclose(f);
        bytes.assign(buffer, std::min<size_t>(n, 40));
    }
    fwtest::writeFile(folder + "/red.png", bytes);
    fw::Sprite* sprite = fw::Sprite::createWithTexture(texture);
    sprite->setPosition(3, 2);
    fw::OffscreenRenderer renderer(6, 4);
    fw::LogCapture log;
    draw(renderer, sprite);
    draw(renderer, sprite);
    EXPECT_EQ(renderer.pixelAt(3, 2), fw::Color4B(0, 0, 0, 255));
    const std::string text = log.text();
    size_t first = text.find("cannot decode");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("cannot decode", first + 1), std::string::npos) << "logged once";
}

TEST_F(TextureDecodeTest, aDamagedHeaderIsRefusedAtLoad) {
    fwtest::writeFile(folder + "/bad.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDX", 16));
    fw::LogCapture log;
    EXPECT_EQ(fw::TextureCache::getInstance()->addImage("bad.png"), nullptr);
    EXPECT_NE(log.text().find("bad.png"), std::string::npos);
}
