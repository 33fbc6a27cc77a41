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
        // The picture is a fully opaque red of 6 by 4 pixels, so it is told apart from the black
        // clear colour wherever it is sampled. Tests load it from the cache by its bare name and
        // write further files beside it.
        CacheTest::SetUp();
        folder = fwtest::scratchFolder();
        fwtest::writePng(folder + "/red.png",
                         fwtest::makeImage(6, 4, [](int, int) { return fw::Color4B(255, 0, 0, 255); }));
    }
    // One complete frame with a single sprite in it. The frame starts opaque black, so a sprite
    // that could not be drawn leaves (0, 0, 0, 255) behind, which is what the failure tests look
    // for.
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
    // The middle of a 6 by 4 surface: the picture then covers it edge to edge, and any pixel may
    // be sampled.
    sprite->setPosition(3, 2);
    fw::NullRenderer null;
    draw(null, sprite);
    EXPECT_FALSE(texture->hasImage()) << "a logic-only run decodes nothing";

    // The second renderer has never seen this texture. By the time it draws, the first has let the
    // texture's copy go, so the pixels have to come from the file again.
    fw::OffscreenRenderer first(6, 4), second(6, 4);
    draw(first, sprite);
    EXPECT_FALSE(texture->hasImage()) << "the renderer holds the picture; the texture's copy is gone";
    EXPECT_EQ(first.pixelAt(1, 1), fw::Color4B(255, 0, 0, 255));
    draw(second, sprite);
    EXPECT_EQ(second.pixelAt(4, 2), fw::Color4B(255, 0, 0, 255)) << "another renderer decodes it again";
    // Asking for the picture itself still works after both draws, so a texture whose copy was let
    // go is not an empty one.
    EXPECT_EQ(texture->getImage().width, 6);
}

TEST_F(TextureDecodeTest, aBodyThatNoLongerDecodesIsLoggedOnceAndDrawsNothing) {
    // The file must still be whole here, since loading reads the header. Decoding waits for the
    // first draw, which then meets the shortened file.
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
        // The PNG signature takes 8 bytes and the IHDR chunk 25, so 40 bytes keep the complete
        // 33-byte header and only 7 bytes of what follows: the size is still readable, but there
        // is no pixel data.
        bytes.assign(buffer, std::min<size_t>(n, 40));
    }
    fwtest::writeFile(folder + "/red.png", bytes);
    fw::Sprite* sprite = fw::Sprite::createWithTexture(texture);
    sprite->setPosition(3, 2);
    fw::OffscreenRenderer renderer(6, 4);
    fw::LogCapture log;
    // Two draws with the same renderer: the first fails and logs, the second must fail silently,
    // or a broken picture would fill the log frame after frame.
    draw(renderer, sprite);
    draw(renderer, sprite);
    EXPECT_EQ(renderer.pixelAt(3, 2), fw::Color4B(0, 0, 0, 255));
    const std::string text = log.text();
    size_t first = text.find("cannot decode");
    // This has to stop the test when nothing was found: npos + 1 wraps to 0, and the search below
    // would then start from the beginning and pass.
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("cannot decode", first + 1), std::string::npos) << "logged once";
}

TEST_F(TextureDecodeTest, aDamagedHeaderIsRefusedAtLoad) {
    // The length is given because the literal contains zero bytes, at which a plain C string would
    // end. It counts 8 signature bytes, 4 of chunk length and 4 of chunk name; the name differs
    // from IHDR in its last letter.
    fwtest::writeFile(folder + "/bad.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDX", 16));
    fw::LogCapture log;
    EXPECT_EQ(fw::TextureCache::getInstance()->addImage("bad.png"), nullptr);
    EXPECT_NE(log.text().find("bad.png"), std::string::npos);
}

TEST_F(TextureDecodeTest, idlePicturesPastTheBudgetArePackedAndComeBackAsTheyWere) {
    const int w = 64, h = 48;
    // Four bytes a pixel: 64 * 48 * 4 = 12288.
    const size_t pictureBytes = size_t(w) * h * 4;
    fwtest::writePng(folder + "/bands.png", fwtest::makeImage(w, h, [](int x, int y) {
                         // Squares of 8 pixels with alternating alpha: x = 0, y = 0 gives 0 and x
                         // = 8, y = 0 gives 90. The long runs of equal pixels pack well, and the
                         // partial alpha shows whether transparency survives.
                         return fw::Color4B(255, 255, 255, (x / 8 + y / 8) % 2 ? 90 : 0);
                     }));
    fwtest::writePng(folder + "/flat.png",
                     fwtest::makeImage(w, h, [](int, int) { return fw::Color4B(20, 120, 200, 255); }));
    // A fixed seed makes the noise the same in every run. The state is captured by reference and
    // carries on from pixel to pixel.
    uint32_t state = 7;
    fwtest::writePng(folder + "/noise.png", fwtest::makeImage(w, h, [&state](int, int) {
                         // Unsigned arithmetic wraps at 32 bits, as this kind of generator needs.
                         // The colours come from the upper three bytes, because its lowest bits
                         // repeat soonest.
                         state = state * 1103515245u + 12345u;
                         return fw::Color4B(uint8_t(state >> 24), uint8_t(state >> 16), uint8_t(state >> 8),
                                            255);
                     }));
    const char* names[] = {"bands.png", "flat.png", "noise.png"};
    fw::OffscreenRenderer packing(w, h), keeping(w, h);
    // With a budget of nothing any resident picture is past it, so only the idle time and the
    // packed size decide. The other renderer stays at its default budget for comparison.
    packing.setTextureMemoryBudget(0);
    std::vector<fw::Sprite*> sprites;
    std::vector<fw::Image> shown;
    for (const char* name : names) {
        fw::Texture2D* texture = fw::TextureCache::getInstance()->addImage(name);
        ASSERT_NE(texture, nullptr) << name;
        fw::Sprite* sprite = fw::Sprite::createWithTexture(texture);
        sprite->setPosition(w / 2.0f, h / 2.0f);
        draw(packing, sprite);
        // Captured before anything has been packed, with this sprite alone in the frame, so it can
        // serve as the reference for the unpacked picture later.
        shown.push_back(packing.capture());
        draw(keeping, sprite);
        sprites.push_back(sprite);
    }
    // Being over the budget is not enough by itself: all three were drawn within the last few
    // frames and are still textures.
    EXPECT_EQ(packing.getResidentTextureBytes(), 3 * pictureBytes);

    // Frames that draw none of them: past the idle frames each is packed in turn, except the noise,
    // which would keep most of its size.
    fw::LogCapture log;
    // Both renderers go through the same number of empty frames, so the budget is the only
    // difference between them. The three extra frames allow for pictures drawn in different
    // frames, which do not become idle at the same moment.
    auto idleFrames = [&] {
        for (uint64_t i = 0; i < fw::SdlRenderer::kIdleFramesBeforePacking + 3; ++i) {
            for (fw::OffscreenRenderer* r : {&packing, &keeping}) {
                r->beginFrame(fw::Color4B(0, 0, 0, 255));
                r->endFrame();
            }
        }
    };
    idleFrames();
    EXPECT_EQ(packing.getResidentTextureBytes(), pictureBytes) << "only the noise stays a texture";
    EXPECT_GT(packing.getPackedTextureBytes(), 0u);
    // The bound is 12288 / 3 = 4096 bytes for the bands and the flat picture together.
    EXPECT_LT(packing.getPackedTextureBytes(), pictureBytes / 3) << "both together in a third of one";
    EXPECT_EQ(keeping.getResidentTextureBytes(), 3 * pictureBytes)
        << "within the default budget nothing is packed";
    EXPECT_EQ(keeping.getPackedTextureBytes(), 0u);

    // Drawn again they are unpacked, not decoded from their files, and show the same pixels.
    for (size_t i = 0; i < sprites.size(); ++i) {
        SCOPED_TRACE(names[i]);
        draw(packing, sprites[i]);
        EXPECT_FALSE(sprites[i]->getTexture()->hasImage()) << "not decoded again";
        // The bytes are compared exactly, so packing may not lose anything, not even a step in one
        // channel.
        EXPECT_EQ(packing.capture().rgba, shown[i].rgba);
    }
    EXPECT_EQ(packing.getResidentTextureBytes(), 3 * pictureBytes);

    // Idle again: the copies packed the first time serve again, nothing is packed a second time.
    const size_t packedBytes = packing.getPackedTextureBytes();
    idleFrames();
    EXPECT_EQ(packing.getResidentTextureBytes(), pictureBytes);
    // The figure was taken while all three were textures again, so the packed copies are kept
    // through unpacking and counted apart from the resident bytes.
    EXPECT_EQ(packing.getPackedTextureBytes(), packedBytes);
    size_t packings = 0;
    // The capture was opened before the first idle round and covers both, so two messages mean one
    // each for the bands and the flat picture.
    for (size_t at = log.text().find("packed a"); at != std::string::npos;
         at = log.text().find("packed a", at + 1))
        ++packings;
    EXPECT_EQ(packings, 2u) << log.text();
    draw(packing, sprites[0]);
    EXPECT_EQ(packing.capture().rgba, shown[0].rgba);
}

TEST_F(TextureDecodeTest, decodingIntoRowsGivesThePictureInEitherByteOrder) {
    // Four channels that all differ, so a swapped pair shows.
    const fw::Image picture = fwtest::makeImage(5, 3, [](int x, int y) {
        // Pixel (4, 2), for example, is 40, 102, 200, 56. The ranges of the four channels do not
        // overlap anywhere in the picture.
        return fw::Color4B(uint8_t(10 * x), uint8_t(100 + y), 200, uint8_t(50 + x + y));
    });
    fwtest::writePng(folder + "/mixed.png", picture);
    fw::Texture2D* fromFile = fw::TextureCache::getInstance()->addImage("mixed.png");
    // This texture already holds its pixels, while the other has to decode its file, so the loop
    // checks both sources against the same picture.
    fw::Texture2D* inMemory = fw::Texture2D::createWithImage(picture);
    ASSERT_NE(fromFile, nullptr);
    ASSERT_NE(inMemory, nullptr);
    const int pitch = 5 * 4 + 8;  // rows wider than the picture, as a texture's may be
    for (fw::Texture2D* texture : {fromFile, inMemory}) {
        for (fw::PixelOrder order : {fw::PixelOrder::Rgba, fw::PixelOrder::Bgra}) {
            SCOPED_TRACE(std::string(texture == fromFile ? "file" : "memory") +
                         (order == fw::PixelOrder::Rgba ? ", RGBA" : ", BGRA"));
            // Each row has 20 bytes of pixels and 8 of padding. The filler value makes a write
            // into the padding visible.
            std::vector<uint8_t> rows(size_t(pitch) * 3, 0xee);
            ASSERT_TRUE(texture->decodeInto(rows.data(), pitch, order));
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 5; ++x) {
                    const uint8_t* got = rows.data() + y * pitch + x * 4;
                    const uint8_t* want = picture.at(x, y);
                    const bool rgba = order == fw::PixelOrder::Rgba;
                    // Pixel (1, 0) is 10, 100, 200, 51 and must arrive as 200, 100, 10, 51 in
                    // BGRA. The colours are expected unscaled by alpha.
                    EXPECT_EQ(got[0], want[rgba ? 0 : 2]) << x << "," << y;
                    EXPECT_EQ(got[1], want[1]) << x << "," << y;
                    EXPECT_EQ(got[2], want[rgba ? 2 : 0]) << x << "," << y;
                    EXPECT_EQ(got[3], want[3]) << x << "," << y;
                }
                for (int i = 5 * 4; i < pitch; ++i)
                    EXPECT_EQ(rows[size_t(y) * pitch + i], 0xee) << "past row " << y;
            }
        }
    }
    EXPECT_FALSE(fromFile->hasImage()) << "the file decodes into the rows alone";
}

// A picture made at run time that can be made again (a label's text) goes like a file's once a
// renderer holds it, and is made again for the next renderer, as after a lost GL context; one
// that cannot be made again keeps its pixels.
TEST_F(TextureDecodeTest, aPictureMadeAtRunTimeIsMadeAgainWhenARendererNeedsItAgain) {
    auto red = [] { return fwtest::makeImage(6, 4, [](int, int) { return fw::Color4B(255, 0, 0, 255); }); };
    int remakes = 0;
    // The callback borrows remakes and red from this test, so the draws that may call it have to
    // happen while they exist.
    fw::Texture2D* remade = fw::Texture2D::createWithImage(red(), [&] {
        ++remakes;
        return red();
    });
    // Without a callback the texture's own copy is the only source for a further renderer, so it
    // must outlast the first upload.
    fw::Texture2D* kept = fw::Texture2D::createWithImage(red());
    ASSERT_TRUE(remade && kept);
    fw::Sprite* remadeSprite = fw::Sprite::createWithTexture(remade);
    fw::Sprite* keptSprite = fw::Sprite::createWithTexture(kept);
    remadeSprite->setPosition(3, 2);
    keptSprite->setPosition(3, 2);

    fw::OffscreenRenderer first(6, 4), second(6, 4);
    draw(first, remadeSprite);
    draw(first, keptSprite);
    EXPECT_FALSE(remade->hasImage()) << "the renderer holds the picture; the texture's copy is gone";
    EXPECT_TRUE(kept->hasImage()) << "nothing could make it again";
    EXPECT_EQ(remakes, 0) << "the first picture is the one made at the start";

    draw(second, remadeSprite);
    EXPECT_EQ(remakes, 1);
    EXPECT_EQ(second.pixelAt(4, 2), fw::Color4B(255, 0, 0, 255)) << "another renderer draws it made again";
    draw(second, keptSprite);
    EXPECT_EQ(second.pixelAt(4, 2), fw::Color4B(255, 0, 0, 255));
}

// A remake that no longer gives the picture the texture was made with (another size, nothing at
// all) is logged once and draws nothing, as a file that no longer decodes.
TEST_F(TextureDecodeTest, aRemakeThatGivesAnotherPictureIsLoggedOnceAndDrawsNothing) {
    struct Case {
        const char* name;
        fw::Image remade;
    };
    // The replacement is one column narrower and green, so drawing it by mistake would show up
    // against both the red original and the black background.
    const Case cases[] = {
        {"another size", fwtest::makeImage(5, 4, [](int, int) { return fw::Color4B(0, 255, 0, 255); })},
        {"empty", fw::Image()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::Texture2D* texture = fw::Texture2D::createWithImage(
            fwtest::makeImage(6, 4, [](int, int) { return fw::Color4B(255, 0, 0, 255); }),
            [&c] { return c.remade; });
        ASSERT_NE(texture, nullptr);
        fw::Sprite* sprite = fw::Sprite::createWithTexture(texture);
        sprite->setPosition(3, 2);
        fw::OffscreenRenderer first(6, 4), second(6, 4);
        // The first renderer takes the original picture and the texture lets its copy go. Without
        // this draw the second renderer would not need a remake at all.
        draw(first, sprite);
        EXPECT_EQ(first.pixelAt(3, 2), fw::Color4B(255, 0, 0, 255));
        fw::LogCapture log;
        draw(second, sprite);
        draw(second, sprite);
        EXPECT_EQ(second.pixelAt(3, 2), fw::Color4B(0, 0, 0, 255));
        const std::string text = log.text();
        size_t at = text.find("cannot make a picture made at run time again");
        ASSERT_NE(at, std::string::npos) << text;
        // Starting one past the first match skips that message itself, and the shorter text also
        // catches a repeat that is worded differently further on.
        EXPECT_EQ(text.find("cannot make", at + 1), std::string::npos) << "logged once";
    }
}
