// A bitmap-font label whose text may mark one span between '<' and '>'. The link variant shows only
// the span's letters, underlined and touchable; the plain variant shows everything else. Two of them
// with the same text, font metrics and position read as one text with a link in it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "text/LabelBMFont.h"

class MenuLabelTouched;
namespace fw {
class MenuItem;
class Renderer;
}  // namespace fw

// A touchable span: first and last character index (UTF-16 units of the text without markers),
// both inclusive.
struct LabelTouchableIndex {
    int first = 0;
    int last = 0;
};

// One underline segment, in the label's coordinates.
struct DrawLinePosition {
    fw::Vec2 start;
    fw::Vec2 end;
};

class LabelTouchable : public fw::LabelBMFont {
public:
    using Callback = std::function<void(fw::Ref* sender)>;

    // An auto-released label showing `text` without its markers in `fontFile`; the link variant
    // (`touchable`) calls `callback` with itself when its span is pressed and released.
    static LabelTouchable* createWithBMFont(const std::string& fontFile, const std::string& text,
                                            bool touchable, Callback callback = nullptr,
                                            fw::Ref* target = nullptr);
    // The same with a member function of `target` (not retained: the target outlives the label).
    template <class T>
    static LabelTouchable* createWithBMFont(const std::string& fontFile, const std::string& text,
                                            bool touchable, void (T::*method)(fw::Ref*), T* target) {
        return createWithBMFont(
            fontFile, text, touchable, [target, method](fw::Ref* sender) { (target->*method)(sender); },
            target);
    }

    const char* getClassName() const override { return "LabelTouchable"; }

    // `text` with every '<' and the first '>' after it cut out, pair by pair; unmatched markers stay.
    static std::string parseTouchText(const std::string& text);
    // Records the first marked span of `text` (with markers) when it holds at least two characters.
    void parseTouchText_UTF16(const std::string& text);
    // First index of `needle` in `haystack`, or -1 (also for an empty needle).
    static int findCharsInVectorPos(const std::u16string& haystack, const std::u16string& needle);
    bool isTouchableIndex(int index) const;

    // Rebuilds the underline segments of the spans from the letters' places.
    void drawTouchLine(float dt = 0.0f);
    // Appends one segment, lowered to sit under the letters (only while the label has a parent).
    void drawLine(const fw::Vec2& p1, const fw::Vec2& p2);
    // Lays an invisible menu over the span's letters (link variant only), in the label's parent.
    void initTouchedLabelMenu();
    // Scales every letter of the spans.
    void scaleTouchLabel(float scale);
    // A link letter was released on: the label's callback with the label.
    void menuCallback(fw::Ref* sender);
    // The finger is on a link letter (item set) or off every one (null).
    void menuSelectedCallback(fw::MenuItem* item);

    virtual MenuLabelTouched* getTouchedMenu();
    virtual void setTouchedMenu(MenuLabelTouched* menu);

    const std::vector<LabelTouchableIndex>& getSpans() const { return spans; }
    const std::vector<DrawLinePosition>& getUnderlines() const { return underlines; }
    bool isTouchable() const { return touchable; }

    // Hides the letters the other variant shows, then (link variant) underlines the span.
    void onEnterTransitionDidFinish() override;
    // Draws the letters, then the underline segments in blue.
    void visit(fw::Renderer& renderer, const fw::AffineTransform& parentToWorld) override;

protected:
    std::vector<LabelTouchableIndex> spans;
    std::vector<DrawLinePosition> underlines;
    Callback callback;
    fw::Ref* target = nullptr;  // receiver of the callback, not owned
    bool touchable = false;
    MenuLabelTouched* touchedMenu = nullptr;  // a child of the label's parent, kept alive there

private:
    template <class F>
    void forEachSpanLetter(F f) const;
};
