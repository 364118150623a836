#pragma once
// The interface layer: panels drawn in screen space over the game.
//
// A Canvas object is the root of a tree of interface objects. Each interface object has a
// RectTransform: a rectangle placed inside its parent's rectangle by anchors (fractions of the
// parent's rectangle), an anchored position and a size delta, in canvas units. The canvas scales
// with the screen: its rectangle is the screen divided by one scale factor, chosen so that the
// whole reference resolution (2048 x 1536 unless told otherwise) always fits, so a layout made for
// the reference is never cut off and a wider or taller screen only adds room at the sides or at
// the top and bottom.
//
// What an interface object shows: a UiImage (a sprite stretched over the rectangle, or a plain
// colour), a UiLabel (text laid out in the rectangle, with rich-text tags and tappable links), and
// what it does: a UiButton (a click event). An object's transform does not place it (its
// RectTransform does), but the transform's rotation and scale turn and scale it about its pivot,
// children included, so transform tweens (a bounce, a spin) work on panels too.
//
// Touches: a touch that begins on a shown image, label or button that takes touches is claimed
// by the interface layer (InputService::Claim) and never reaches the game behind the panel. Of the
// objects under the finger the one drawn last (on top) gets the touch; the nearest button on it or
// above it is pressed, and clicks when the touch ends inside it. A tap that begins and ends on the
// same link of a label raises the label's link event with the link's id, and the interface
// layer's world-wide link event (UiService::LinkSelected).
//
// Draw order: canvases by sorting order, then in the order they were enabled; inside a canvas
// parents before children and children in sibling order.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/Sprite.h"
#include "platform/ui/TextLayout.h"

namespace Zelvo::Platform {

// A rectangle in canvas units: x and y of the bottom-left corner, width and height.
struct UiRect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + w, y + h}; }
    Vec2 size() const { return {w, h}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

class Canvas : public Behaviour {
public:
    Vec2 referenceResolution{2048.0f, 1536.0f};
    int sortingOrder = 0;

    void Describe(Fields& f) override;
    void Enabled() override;
    void Disabled() override;

    // Screen pixels per canvas unit for the running world's screen.
    float ScaleFactor() const;
    // The canvas rectangle: (0, 0) to the screen's size in canvas units.
    UiRect Rect() const;
    // Screen pixels (origin bottom left) to canvas units, and back.
    Vec2 ScreenToCanvas(Vec2 pixels) const { return pixels / ScaleFactor(); }
    Vec2 CanvasToScreen(Vec2 units) const { return units * ScaleFactor(); }
};

class RectTransform : public Behaviour {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // The pivot's offset from its anchor point (the anchors' rectangle at the pivot's fractions).
    Vec2 anchoredPosition{0.0f};
    // Size minus the anchors' rectangle: with anchors together it is the size itself.
    Vec2 sizeDelta{100.0f, 100.0f};
    // Fractions of the own rectangle from its bottom left; the point that sits on the anchored
    // position and about which the transform's rotation and scale act.
    Vec2 pivot{0.5f, 0.5f};

    void Describe(Fields& f) override;

    // The rectangle for a parent rectangle (what Rect() gives inside `parent`).
    UiRect RectIn(const UiRect& parent) const;

    Vec2 getAnchoredPosition() const { return anchoredPosition; }
    void setAnchoredPosition(const Vec2& p) { anchoredPosition = p; }

    // The rectangle of the parent this one is placed in: the parent's own rectangle, or the
    // canvas's for an object right under the canvas. Empty outside a canvas.
    UiRect ParentRect() const;
    // This rectangle in its parent's space (unrotated, unscaled). A label that fits its height
    // gives its preferred height here.
    UiRect Rect() const;
    Vec2 Size() const { return Rect().size(); }
    // Sets sizeDelta so that the height is `height` with the current anchors.
    void SetHeight(float height);
    void SetWidth(float width);
    // The four corners in canvas units (bottom left, bottom right, top left, top right), with the
    // rotation and scale of this object and of every object up to the canvas.
    std::vector<Vec2> CanvasCorners() const;
    // The canvas this object is under (or is), or null.
    Canvas* FindCanvas() const;
};

// A picture stretched over its object's rectangle; without a sprite, a plain rectangle of its
// colour.
class UiImage : public Behaviour {
public:
    SpriteRef sprite;
    Color color{1.0f};
    // Whether touches on it are taken (and kept from the game behind).
    bool raycastTarget = true;
    // Keep the sprite's own aspect, centred in the rectangle.
    bool preserveAspect = false;

    void Describe(Fields& f) override;
    void setSprite(SpriteRef s) { sprite = std::move(s); }
    Color getColor() const { return color; }
    void setColor(const Color& c) { color = c; }
};

ZELVO_ENUM(ETextAnchor, int, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
           LowerLeft, LowerCenter, LowerRight)

// Text laid out in its object's rectangle with DejaVu Sans, wrapped at spaces to the rectangle's
// width and broken at '\n'.
//
// Rich text (unless richText is off): <b>...</b> bold, <color=#RRGGBB>...</color> (or #RRGGBBAA)
// coloured, <link=id>...</link> (or <link="id">) a tappable link. Tags nest; a tag the label
// does not know, or one that does not close, is shown as it is written.
class UiLabel : public Behaviour {
public:
    std::string text;
    // The height of a line's letters (the font size) in canvas units.
    float fontSize = 48.0f;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    bool bold = false;
    ETextAnchor alignment = ETextAnchor::MiddleCenter;
    bool richText = true;
    // Line spacing as a multiple of the font's own.
    float lineSpacing = 1.0f;
    // The rectangle's height follows the text (its preferred height).
    bool fitHeight = false;
    bool raycastTarget = false;
    // Shows only the first characters (UTF-8 code points) of the shown text, laid out where the
    // whole text would be, so a text typed out letter by letter never reflows; -1 shows all.
    int maxVisibleCharacters = -1;
    // Raised with a link's id when a link of this label is tapped.
    Event<std::string> onLinkSelected;

    void Describe(Fields& f) override;

    const std::string& getText() const { return text; }
    void setText(const std::string& t) { text = t; }
    Color getColor() const { return color; }
    void setColor(const Color& c) { color = c; }

    // The height the text needs at the rectangle's current width, in canvas units.
    float PreferredHeight() const;
    // The width of the widest line without wrapping, in canvas units.
    float PreferredWidth() const;
    // The text without its tags, as shown (only the visible characters).
    std::string ShownText() const;
    // The ids of the links in the text, in order.
    std::vector<std::string> LinkIds() const;
    // The id of the link under a point given in canvas units, or empty.
    std::string LinkAt(Vec2 canvasPoint) const;
    // Where the middle of the first piece of a link lies, in canvas units (for tests and scripts);
    // false when there is no such link.
    bool LinkCentre(const std::string& id, Vec2& out) const;
    // The number of laid-out lines at the current width.
    int LineCount() const;

    // The layout at a width in canvas units (cached until the text, its style, the width or the
    // canvas scale change).
    const TextLayout& LayoutAt(float width) const;
    // Calls `visit` for every laid-out run of the text placed in `rect` (canvas units of the
    // label's own space) with the left and top of the run; of the visible characters only.
    void ForEachRun(const UiRect& rect, const std::function<void(const LaidRun&, float left, float top)>& visit) const;

private:
    struct Cache {
        std::string text;
        float fontSize = -1, lineSpacing = -1, width = -1, scale = -1;
        bool bold = false, rich = false;
        ParsedText parsed;
        TextLayout layout;
    };
    mutable Cache cache_;
};

class UiButton : public Behaviour {
public:
    Event<> onClick;
    bool interactable = true;
    // How much the button shrinks while pressed.
    float pressedScale = 0.92f;

    void Describe(Fields& f) override;
    // Raises the click event now, as a finished tap would.
    void Click();
    // True while a touch that began on it is inside it.
    bool IsPressed() const;
};

}  // namespace Zelvo::Platform
