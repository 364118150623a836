/*
 * Resolves the rectangles of interface elements and lays out label text inside them. A canvas
 * derives one scale from the screen, and each rectangle is worked out on request from its
 * parent's, up to the nearest canvas, in canvas units with y upwards. Labels cache their last
 * parse and layout, and link lookups walk the runs through ForEachRun, so they follow the same
 * alignment and visible character limit.
 */
#include "platform/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui/UiService.h"

namespace Zelvo::Platform {

ZELVO_REGISTER(Canvas)
ZELVO_REGISTER(RectTransform)
ZELVO_REGISTER(UiImage)
ZELVO_REGISTER(UiLabel)
ZELVO_REGISTER(UiButton)

namespace {

// The rectangle of any object under a canvas: the canvas's own for the canvas, the parent's for
// an object without a RectTransform (it stretches over its parent).
UiRect RectOf(const SceneObject& o) {
    // A canvas ends the climb, so a nested one does not depend on its parents. Without a canvas
    // above, the root's parent rectangle is a default UiRect.
    if (const Canvas* c = o.GetComponent<Canvas>()) return c->Rect();
    const UiRect parent = o.parent() ? RectOf(*o.parent()) : UiRect{};
    if (const RectTransform* rt = o.GetComponent<RectTransform>()) return rt->RectIn(parent);
    return parent;
}

float CanvasScaleOf(const Component& c) {
    for (const SceneObject* o = &c.sceneObject(); o; o = o->parent())
        if (const Canvas* canvas = o->GetComponent<Canvas>()) return canvas->ScaleFactor();
    return 1.0f;
}

}  // namespace

// ---- Canvas

void Canvas::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("referenceResolution", referenceResolution, Vec2(2048.0f, 1536.0f));
    f("sortingOrder", sortingOrder, 0);
}

void Canvas::Enabled() { UiService::Of(world()).Register(*this); }
void Canvas::Disabled() {
    // The service may be absent by now, so a null result is simply skipped.
    if (UiService* s = world().FindService<UiService>()) s->Unregister(*this);
}

float Canvas::ScaleFactor() const {
    const Screen& s = world().Global<Screen>();
    const float rx = referenceResolution.x > 0 ? static_cast<float>(s.width) / referenceResolution.x : 1.0f;
    const float ry = referenceResolution.y > 0 ? static_cast<float>(s.height) / referenceResolution.y : 1.0f;
    // The smaller ratio makes the whole reference area fit. A 1920 x 1080 screen with the
    // reference 2048 x 1536 gives 0.9375 and 0.703125; the second wins, and Rect becomes about
    // 2730.7 x 1536.
    const float scale = std::min(rx, ry);
    // A screen without size would give 0, and Rect divides by this value.
    return scale > 0.0f ? scale : 1.0f;
}

UiRect Canvas::Rect() const {
    const Screen& s = world().Global<Screen>();
    const float k = ScaleFactor();
    return UiRect{0.0f, 0.0f, static_cast<float>(s.width) / k, static_cast<float>(s.height) / k};
}

// ---- RectTransform

void RectTransform::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("anchorMin", anchorMin, Vec2(0.5f, 0.5f));
    f("anchorMax", anchorMax, Vec2(0.5f, 0.5f));
    f("anchoredPosition", anchoredPosition, Vec2(0.0f));
    f("sizeDelta", sizeDelta, Vec2(100.0f, 100.0f));
    f("pivot", pivot, Vec2(0.5f, 0.5f));
}

UiRect RectTransform::RectIn(const UiRect& parent) const {
    const Vec2 amin = parent.min() + parent.size() * anchorMin;
    const Vec2 amax = parent.min() + parent.size() * anchorMax;
    // Anchors that coincide leave the size to sizeDelta alone; anchors apart stretch with the
    // parent. In a parent 1000 wide, anchors 0 and 1 with a sizeDelta of -20 give 980.
    Vec2 size = (amax - amin) + sizeDelta;
    if (const UiLabel* label = GetComponent<UiLabel>(); label && label->fitHeight && label->enabled())
        size.y = label->LayoutAt(size.x).Height();
    // Comes after the fitted label height, so such a label grows about its pivot: with pivot.y at
    // 1 the top edge stays put as lines are added.
    const Vec2 pivotAt = amin + (amax - amin) * pivot + anchoredPosition;
    const Vec2 min = pivotAt - size * pivot;
    return UiRect{min.x, min.y, size.x, size.y};
}

UiRect RectTransform::ParentRect() const {
    if (const Canvas* c = GetComponent<Canvas>()) return c->Rect();
    const SceneObject* p = sceneObject().parent();
    return p ? RectOf(*p) : UiRect{};
}

UiRect RectTransform::Rect() const {
    if (const Canvas* c = GetComponent<Canvas>()) return c->Rect();
    return RectIn(ParentRect());
}

// Solves RectIn's size for sizeDelta: for height 480 in a parent 500 high with anchors 0 and 1,
// sizeDelta.y becomes -20. An enabled label with fitHeight on the same object still overrides the
// height.
void RectTransform::SetHeight(float height) { sizeDelta.y = height - ParentRect().h * (anchorMax.y - anchorMin.y); }
void RectTransform::SetWidth(float width) { sizeDelta.x = width - ParentRect().w * (anchorMax.x - anchorMin.x); }

std::vector<Vec2> RectTransform::CanvasCorners() const {
    const UiPlacement p = UiService::Place(sceneObject());
    const UiRect& r = p.rect;
    // Order: lower left, lower right, upper left, upper right, each taken through the element's
    // placement.
    return {p.toCanvas.Apply({r.x, r.y}), p.toCanvas.Apply({r.x + r.w, r.y}), p.toCanvas.Apply({r.x, r.y + r.h}),
            p.toCanvas.Apply({r.x + r.w, r.y + r.h})};
}

Canvas* RectTransform::FindCanvas() const {
    for (const SceneObject* o = &sceneObject(); o; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

// ---- UiImage

void UiImage::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("sprite", sprite);
    f("color", color, Color(1.0f));
    f("raycastTarget", raycastTarget, true);
    f("preserveAspect", preserveAspect, false);
}

// ---- UiLabel

void UiLabel::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("text", text, std::string());
    f("fontSize", fontSize, 48.0f);
    f("color", color, Color(0.0f, 0.0f, 0.0f, 1.0f));
    f("bold", bold, false);
    f("alignment", alignment, ETextAnchor::MiddleCenter);
    f("richText", richText, true);
    f("lineSpacing", lineSpacing, 1.0f);
    f("fitHeight", fitHeight, false);
    f("raycastTarget", raycastTarget, false);
    f("maxVisibleCharacters", maxVisibleCharacters, -1);
    f("onLinkSelected", onLinkSelected);
}

// The reference points into the label's single cache entry, so a later call with another width or
// changed text overwrites what it shows.
const TextLayout& UiLabel::LayoutAt(float width) const {
    const float scale = CanvasScaleOf(*this);
    Cache& c = cache_;
    // A negative cached font size forces a parse whatever the other fields hold. A change of
    // width, scale, size or spacing only wraps the parsed spans again.
    const bool parseStale = c.text != text || c.rich != richText || c.bold != bold || c.fontSize < 0;
    if (parseStale) c.parsed = ParseRichText(text, richText, bold);
    if (parseStale || c.fontSize != fontSize || c.lineSpacing != lineSpacing || c.width != width || c.scale != scale) {
        c.layout = LayoutText(c.parsed, width, fontSize, scale, lineSpacing, FontMetrics::Of(world()));
        c.text = text;
        c.rich = richText;
        c.bold = bold;
        c.fontSize = fontSize;
        c.lineSpacing = lineSpacing;
        c.width = width;
        c.scale = scale;
    }
    return c.layout;
}

void UiLabel::ForEachRun(const UiRect& rect, const std::function<void(const LaidRun&, float, float)>& visit) const {
    const TextLayout& layout = LayoutAt(rect.w);
    const int a = static_cast<int>(alignment);
    // Relies on the anchor values running in rows of three: 5 gives column 2 and row 1, the right
    // end of the middle row.
    const int column = a % 3, row = a / 3;  // 0 left / upper, 1 centre / middle, 2 right / lower
    const float height = layout.Height();
    float top = rect.y + rect.h;
    // With a rectangle 100 high and text 40 high, the top drops by 30. Text taller than the
    // rectangle sticks out equally above and below.
    if (row == 1) top -= (rect.h - height) * 0.5f;
    if (row == 2) top = rect.y + height;
    size_t remaining = maxVisibleCharacters < 0 ? SIZE_MAX : static_cast<size_t>(maxVisibleCharacters);
    for (const LaidLine& line : layout.lines) {
        float left = rect.x;
        if (column == 1) left += (rect.w - line.width) * 0.5f;
        if (column == 2) left += rect.w - line.width;
        for (const LaidRun& run : line.runs) {
            if (remaining == 0) return;
            const size_t n = Utf8Length(run.text);
            if (n <= remaining) {
                visit(run, left + run.x, top);
                remaining -= n;
                continue;
            }
            // Cuts a copy, so the cached layout stays whole and lines do not wrap differently as
            // more characters appear. The width is a proportional estimate: 3 of 8 characters in a
            // run 80 wide give 30.
            LaidRun part = run;
            part.text = Utf8Prefix(run.text, remaining);
            part.w = run.w * static_cast<float>(remaining) / static_cast<float>(n);
            visit(part, left + run.x, top);
            return;
        }
        top -= layout.lineHeight;
    }
}

float UiLabel::PreferredHeight() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    const float width = rt ? rt->Rect().w : RectOf(sceneObject()).w;
    return LayoutAt(width).Height();
}

// Width 0 means no wrapping. This replaces the cached layout, so the next call with the real width
// lays the text out again.
float UiLabel::PreferredWidth() const { return LayoutAt(0.0f).Width(); }

int UiLabel::LineCount() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    return static_cast<int>(LayoutAt(rt ? rt->Rect().w : RectOf(sceneObject()).w).lines.size());
}

std::string UiLabel::ShownText() const {
    std::string out;
    for (const TextSpan& s : ParseRichText(text, richText, bold).spans) out += s.text;
    return maxVisibleCharacters < 0 ? out : Utf8Prefix(out, static_cast<size_t>(maxVisibleCharacters));
}

std::vector<std::string> UiLabel::LinkIds() const { return ParseRichText(text, richText, bold).links; }

std::string UiLabel::LinkAt(Vec2 canvasPoint) const {
    const UiPlacement p = UiService::Place(sceneObject());
    UiAffine inverse;
    // A placement that cannot be inverted has no local point to test, so no link is reported.
    if (!p.toCanvas.Inverse(inverse)) return {};
    const Vec2 local = inverse.Apply(canvasPoint);
    // ForEachRun asks for the same width, so this reference stays valid during the walk.
    const TextLayout& layout = LayoutAt(p.rect.w);
    const std::vector<std::string> ids = LinkIds();
    std::string found;
    ForEachRun(p.rect, [&](const LaidRun& run, float left, float top) {
        // The visitor cannot stop the walk, so later runs are ignored once a link is found.
        if (run.link < 0 || !found.empty()) return;
        if (local.x >= left && local.x <= left + run.w && local.y <= top && local.y >= top - layout.lineHeight &&
            static_cast<size_t>(run.link) < ids.size())
            found = ids[static_cast<size_t>(run.link)];
    });
    return found;
}

bool UiLabel::LinkCentre(const std::string& id, Vec2& out) const {
    const UiPlacement p = UiService::Place(sceneObject());
    const TextLayout& layout = LayoutAt(p.rect.w);
    const std::vector<std::string> ids = LinkIds();
    bool found = false;
    ForEachRun(p.rect, [&](const LaidRun& run, float left, float top) {
        if (found || run.link < 0 || static_cast<size_t>(run.link) >= ids.size() || ids[static_cast<size_t>(run.link)] != id)
            return;
        // Takes the first visible run of the link, so a link wrapped over two lines gives the
        // centre of its first part. When nothing matches, out is left untouched.
        out = p.toCanvas.Apply({left + run.w * 0.5f, top - layout.lineHeight * 0.5f});
        found = true;
    });
    return found;
}

// ---- UiButton

void UiButton::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("onClick", onClick);
    f("interactable", interactable, true);
    f("pressedScale", pressedScale, 0.92f);
}

void UiButton::Click() { onClick.Invoke(); }

bool UiButton::IsPressed() const {
    const UiService* s = world().FindService<UiService>();
    // The pressed state lives in the service; without one, no button counts as pressed.
    return s && s->IsPressed(*this);
}

}  // namespace Zelvo::Platform
