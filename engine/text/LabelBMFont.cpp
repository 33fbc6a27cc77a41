/*
 * Keeps a node's child sprites in step with a laid-out text. The setters store their value and
 * call rebuild(), which runs the layout and hands its letters, in order, to the sprites of pool_.
 * The pool holds the references, while byIndex_ only points into it and is filled anew on each
 * rebuild.
 */
#include "text/LabelBMFont.h"

#include <set>
#include <utility>

#include "core/Log.h"
#include "sprites/Sprite.h"
#include "sprites/TextureCache.h"
#include "text/BMFontLayout.h"

namespace fw {

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment, const Vec2& imageOffset) {
    auto* label = new LabelBMFont();
    if (!label->init() || !label->initWithString(text, fntFile, width, alignment, imageOffset)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

// Without a font the label stays empty, whatever text it is given, until setFntFile() or
// initWithString() supplies one.
LabelBMFont* LabelBMFont::create() { return createAutoreleased<LabelBMFont>(); }

bool LabelBMFont::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// The other fields are stored before setFntFile() because its rebuild reads them all. The result
// is true even when the font could not be loaded.
bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment, const Vec2& imageOffset) {
    text_ = text;
    width_ = width;
    alignment_ = alignment;
    imageOffset_ = imageOffset;
    setFntFile(fntFile);  // rebuilds
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    // Setting the same text again leaves existing letters alone, along with any scaling or hiding
    // done to them. An empty byIndex_ means there are no letters to keep, so the rebuild goes
    // ahead.
    if (text == text_ && !byIndex_.empty()) return;
    text_ = text;
    rebuild();
}

void LabelBMFont::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    font_ = fntFile.empty() ? nullptr : BMFontConfiguration::cached(fntFile);
    rebuild();
}

void LabelBMFont::setWidth(float width) {
    width_ = width;
    rebuild();
}

void LabelBMFont::setAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    rebuild();
}

// The sprite may stand for another character, or be gone, after the next rebuild, so callers
// should ask again rather than keep the pointer.
Sprite* LabelBMFont::getLetter(int index) const {
    if (index < 0 || index >= static_cast<int>(byIndex_.size())) return nullptr;
    return byIndex_[index];
}

void LabelBMFont::rebuild() {
    byIndex_.assign(0, nullptr);
    if (!font_) {
        // The sprites leave the node but stay in pool_, ready for a later font. The parent test
        // passes over those already detached.
        for (auto& s : pool_) {
            if (s->getParent() == this) removeChild(s.get(), true);
        }
        utf16Length_ = 0;
        setContentSize(Size());
        return;
    }
    BMFontLayoutResult layout = layoutBMFontText(*font_, text_, width_, alignment_);
    utf16Length_ = layout.utf16Length;
    byIndex_.assign(static_cast<size_t>(layout.utf16Length), nullptr);
    static std::set<std::pair<std::string, uint32_t>> reported;  // once per font and character
    for (uint32_t cp : layout.missing) {
        if (reported.insert({fntFile_, cp}).second)
            fw::log("LabelBMFont %s: the font has no character U+%04X; it is left out", fntFile_.c_str(), cp);
    }

    std::vector<Texture2D*> pages;
    // A glyph's page number indexes this list, so a page without a name still takes a slot;
    // dropping it would shift the later pages.
    for (const std::string& page : font_->getPages()) {
        pages.push_back(page.empty() ? nullptr : TextureCache::getInstance()->addImage(page));
    }

    size_t used = 0;
    for (const BMFontLetter& letter : layout.letters) {
        Texture2D* texture = letter.glyph->page < static_cast<int>(pages.size()) ? pages[letter.glyph->page] : nullptr;
        Rect rect = letter.glyph->rect;
        // The offset moves the area cut from the page image, not the letter's place in the label;
        // `rect` is a copy, so the shared glyph stays unchanged.
        rect.origin = rect.origin + imageOffset_;
        Sprite* sprite;
        if (used < pool_.size()) {
            sprite = pool_[used].get();
            sprite->setTexture(texture);
            sprite->setTextureRect(rect);
            sprite->setScale(1.0f);
            sprite->setRotation(0.0f);
            sprite->setOpacity(255);
            sprite->setColor(Color3B::white());
            sprite->setVisible(true);
        } else {
            sprite = texture ? Sprite::createWithTexture(texture, rect) : Sprite::create();
            if (!texture) sprite->setTextureRect(rect);
            pool_.push_back(sprite);
        }
        // A missing page still lays out; the letter shows nothing rather than a solid block.
        if (!texture) sprite->setVisible(false);
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        sprite->setPosition(letter.center);
        if (sprite->getParent() != this) addChild(sprite, kLetterZOrder, letter.index);
        // A reused sprite that is still a child skips addChild() and would otherwise keep the tag
        // of its old character.
        sprite->setTag(letter.index);
        byIndex_[static_cast<size_t>(letter.index)] = sprite;
        ++used;
    }
    // Sprites are detached before the pool shrinks. Going from 100 letters to 10 detaches 90, of
    // which 16 remain in the pool as spares.
    for (size_t i = used; i < pool_.size(); ++i) {
        if (pool_[i]->getParent() == this) removeChild(pool_[i].get(), true);
    }
    // Shrink the pool when a long text gave way to a short one, keeping a few spares.
    if (pool_.size() > used + 16) pool_.resize(used + 16);
    setContentSize(layout.contentSize);
}

}  // namespace fw
