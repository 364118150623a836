#pragma once
// The interface layer's service: it takes the touches that begin on panels (before the game reads
// its touches in the same frame), presses and clicks buttons, selects links, and gives the
// renderer the panels to draw over the world. Without a renderer everything but the drawing works
// the same, so tests and headless runs use the same layer.

#include <map>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/Overlay.h"
#include "platform/ui/Ui.h"

namespace Zelvo::Platform {

// A 2D affine map: p' = (a x + c y + tx, b x + d y + ty).
struct UiAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    UiAffine operator*(const UiAffine& o) const;
    // False when the map cannot be undone (a scale of zero).
    bool Inverse(UiAffine& out) const;
};

// Where one interface object lies: its rectangle in its parent's space and the map from that
// space to canvas units.
struct UiPlacement {
    UiRect rect;
    UiAffine toCanvas;  // maps this object's (and its children's) coordinates to canvas units
};

class UiService final : public WorldService, public OverlaySource {
public:
    // The world's service, added on first use (after the world's input service, whose touches it
    // reads in the same step).
    static UiService& Of(World& world);

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    // Raised with the id of every tapped link of every label.
    Event<std::string>& LinkSelected() { return linkSelected_; }

    // The object drawn on top that takes touches at a screen point (pixels, origin bottom left),
    // or null.
    SceneObject* HitTest(Vec2 screen);
    bool IsPressed(const UiButton& button) const;

    // The placement of an object under a canvas (the canvas itself: its rectangle, identity).
    static UiPlacement Place(const SceneObject& object);

    void ReadInput() override;
    void CollectOverlay(std::vector<OverlayItem>& out, int width, int height) override;

private:
    struct Press {
        Handle<SceneObject> hit;
        Handle<UiButton> button;
        Handle<UiLabel> label;
        std::string link;
        bool inside = true;
    };
    struct Node {
        SceneObject* object;
        Canvas* canvas;
        UiPlacement place;
    };
    // The shown objects of every enabled canvas, in drawing order.
    std::vector<Node> Walk(bool pressedLook);
    std::vector<Canvas*> SortedCanvases();
    bool Inside(const SceneObject& object, Vec2 canvasPoint) const;

    World* world_ = nullptr;
    std::vector<Handle<Canvas>> canvases_;
    std::map<int, Press> presses_;
    Event<std::string> linkSelected_;
};

}  // namespace Zelvo::Platform
