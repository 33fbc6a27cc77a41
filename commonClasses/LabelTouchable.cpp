#include "LabelTouchable.h"

#include <algorithm>
#include <cmath>

#include "MenuLabelTouched.h"
#include "render/Renderer.h"
#include "sprites/Sprite.h"
#include "text/BMFontConfiguration.h"
#include "text/Utf.h"
#include "ui/MenuItem.h"

namespace {

// The link menu sits above the privacy panel's own touch handling (-1000).
constexpr int kLinkMenuTouchPriority = -1005;
// Letters of the link shrink to this while a finger is on them.
constexpr float kPressedLetterScale = 0.8f;
// Two letters whose baselines differ by this much or more sit on different lines.
constexpr float kSameLineTolerance = 5.0f;
// The underline hangs this far below the letters' bottom edge, for the 64-point fonts the panel uses.
constexpr float kFontSize = 64.0f;
constexpr float kUnderlineRaise = 15.0f;

}  // namespace

LabelTouchable* LabelTouchable::createWithBMFont(const std::string& fontFile, const std::string& text,
                                                 bool touchable, Callback callback, fw::Ref* target) {
    auto* label = new LabelTouchable();
    if (!label->init() || !label->initWithString("", fontFile, 0.0f, fw::TextAlignment::Left, fw::Vec2())) {
        fw::log("LabelTouchable: could not be initialised with the font \"%s\"", fontFile.c_str());
        label->release();
        return nullptr;
    }
    label->setString(parseTouchText(text));
    label->parseTouchText_UTF16(text);
    label->touchable = touchable;
    label->callback = std::move(callback);
    label->target = target;
    label->autorelease();
    return label;
}

std::string LabelTouchable::parseTouchText(const std::string& text) {
    std::string out = text;
    for (;;) {
        size_t open = out.find('<');
        if (open == std::string::npos) break;
        size_t close = out.find('>', open + 1);
        if (close == std::string::npos) break;
        out.erase(close, 1);
        out.erase(open, 1);
    }
    return out;
}

void LabelTouchable::parseTouchText_UTF16(const std::string& text) {
    std::u16string all = fw::utf8ToUtf16(text);
    int s = findCharsInVectorPos(all, u"<");
    int e = findCharsInVectorPos(all, u">");
    // The span's indices are those of the text without the two markers; one marked letter is not a link.
    if (s >= 0 && s < e - 2) spans.push_back(LabelTouchableIndex{s, e - 2});
}

int LabelTouchable::findCharsInVectorPos(const std::u16string& haystack, const std::u16string& needle) {
    if (needle.empty()) return -1;
    size_t at = haystack.find(needle);
    return at == std::u16string::npos ? -1 : int(at);
}

bool LabelTouchable::isTouchableIndex(int index) const {
    for (const LabelTouchableIndex& span : spans) {
        if (index >= span.first && index <= span.last) return true;
    }
    return false;
}

// Calls f(letter) for every span letter the label has a sprite for: a line break or a character the
// font lacks has none and is passed over.
template <class F>
void LabelTouchable::forEachSpanLetter(F f) const {
    for (const LabelTouchableIndex& span : spans) {
        for (int i = span.first; i <= span.last && i < getStringLength(); ++i) {
            if (fw::Sprite* letter = getLetter(i)) f(letter);
        }
    }
}

void LabelTouchable::onEnterTransitionDidFinish() {
    fw::LabelBMFont::onEnterTransitionDidFinish();
    for (int i = 0; i < getStringLength(); ++i) {
        fw::Sprite* letter = getLetter(i);
        if (!letter) continue;
        bool inSpan = isTouchableIndex(i);
        if (touchable ? !inSpan : inSpan) letter->setVisible(false);
    }
    // The letters are laid out by now, but their parent may still be placing the label this frame.
    if (touchable) scheduleOnce([this](float dt) { drawTouchLine(dt); }, "LabelTouchable.underline", 0.01f);
}

// Where a letter's line of text sits: its baseline, found from the letter's top edge through the
// font's glyph metrics. Letter sprites are cut to their glyphs, so their own bottom edges differ by
// the descenders (p, y) and cannot tell a new line from a deeper letter. Without metrics for the
// letter, its bottom edge stands in.
static float baselineOf(const fw::Sprite* letter, char16_t c, const fw::BMFontConfiguration* font) {
    const fw::Vec2& p = letter->getPosition();
    const fw::Vec2& a = letter->getAnchorPoint();
    fw::Size size = letter->getContentSize();
    const fw::BMFontGlyph* glyph = font ? font->glyph(c) : nullptr;
    if (!glyph) return p.y - a.y * size.height;
    float lineTop = p.y + (1.0f - a.y) * size.height + float(glyph->yOffset);
    return lineTop - float(font->getBase());
}

void LabelTouchable::drawTouchLine(float) {
    underlines.clear();
    noteChange();  // the underlines are this label's own drawing
    std::u16string text = fw::utf8ToUtf16(getString());
    for (const LabelTouchableIndex& span : spans) {
        bool open = false;
        float left = 0.0f, right = 0.0f, base = 0.0f;
        for (int i = span.first; i <= span.last && i < getStringLength(); ++i) {
            char16_t c = size_t(i) < text.size() ? text[size_t(i)] : u'\0';
            if (c == u' ') continue;
            fw::Sprite* letter = getLetter(i);
            if (!letter) continue;  // a line break or a glyph the font lacks: nothing to underline
            const fw::Vec2& p = letter->getPosition();
            const fw::Vec2& a = letter->getAnchorPoint();
            fw::Size size = letter->getContentSize();
            float baseline = baselineOf(letter, c, getConfiguration());
            float letterRight = p.x + (1.0f - a.x) * size.width;
            if (open && std::fabs(baseline - base) < kSameLineTolerance) {
                right = letterRight;
                continue;
            }
            // A new segment: the first letter, or the first one after the text wrapped.
            if (open) drawLine(fw::Vec2(left, base), fw::Vec2(right, base));
            open = true;
            left = p.x - a.x * size.width;
            right = letterRight;
            base = baseline;
        }
        if (open) drawLine(fw::Vec2(left, base), fw::Vec2(right, base));
    }
}

void LabelTouchable::drawLine(const fw::Vec2& p1, const fw::Vec2& p2) {
    if (!getParent()) return;
    float down = kFontSize * getScale() * 0.5f - kUnderlineRaise;
    underlines.push_back(DrawLinePosition{fw::Vec2(p1.x, p1.y - down), fw::Vec2(p2.x, p2.y - down)});
}

void LabelTouchable::initTouchedLabelMenu() {
    if (!touchable || !getParent()) return;
    std::vector<fw::MenuItem*> items;
    fw::AffineTransform toParent = getNodeToParentTransform();
    forEachSpanLetter([&](fw::Sprite* letter) {
        fw::Size size = letter->getBoundingBox().size;
        fw::Sprite* normal = fw::Sprite::create();
        normal->setContentSize(size);
        fw::Sprite* selected = fw::Sprite::create();
        selected->setContentSize(size);
        fw::MenuItemSprite* item = fw::MenuItemSprite::create(
            normal, selected, fw::menuCallback(this, &LabelTouchable::menuCallback));
        item->setPosition(toParent.apply(letter->getPosition()));
        items.push_back(item);
    });
    MenuLabelTouched* menu = MenuLabelTouched::createWithArray(items);
    if (!menu) return;
    menu->setPosition(fw::Vec2());
    menu->setTouchPriority(kLinkMenuTouchPriority);
    menu->setMenuSelectedCallback(&LabelTouchable::menuSelectedCallback, this);
    getParent()->addChild(menu);
    setTouchedMenu(menu);
}

void LabelTouchable::scaleTouchLabel(float scale) {
    forEachSpanLetter([scale](fw::Sprite* letter) { letter->setScale(scale); });
}

void LabelTouchable::menuCallback(fw::Ref*) {
    if (callback) callback(this);
}

void LabelTouchable::menuSelectedCallback(fw::MenuItem* item) {
    scaleTouchLabel(item ? kPressedLetterScale : 1.0f);
}

MenuLabelTouched* LabelTouchable::getTouchedMenu() {
    return touchedMenu;
}

void LabelTouchable::setTouchedMenu(MenuLabelTouched* menu) {
    touchedMenu = menu;
}

void LabelTouchable::visit(fw::Renderer& renderer, const fw::AffineTransform& parentToWorld) {
    fw::LabelBMFont::visit(renderer, parentToWorld);
    if (!isVisible() || underlines.empty()) return;
    fw::AffineTransform toWorld = getNodeToParentTransform().then(parentToWorld);
    float widthScale = std::sqrt(std::fabs(toWorld.a * toWorld.d - toWorld.b * toWorld.c));
    fw::Color4B blue(0, 0, 255, getDisplayedOpacity());
    for (const DrawLinePosition& line : underlines) {
        renderer.drawLine(toWorld.apply(line.start), toWorld.apply(line.end),
                          std::max(1.0f, 3.0f * widthScale), blue);
    }
}
