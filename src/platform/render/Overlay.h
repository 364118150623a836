#pragma once
// The renderer's extension point for what is drawn over the world in screen space (the interface
// layer's panels): a world service that also implements OverlaySource is asked, every drawn
// frame and after the world has been drawn, for a list of items in screen pixels. Items are drawn
// in list order, sources in the order the services were added; nothing is clipped to the camera.
//
// Header only, with core types only, so a library can draw over the world without linking the
// renderer.

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace Zelvo::Platform {

// Coordinates are pixels of the output with the origin at the top left and y going down.
struct OverlayItem {
    enum class Kind { Sprite, Solid, Text };
    Kind kind = Kind::Solid;
    // Sprite and Solid: the parallelogram origin + s * axisX + t * axisY for s, t in [0, 1], with
    // origin the top-left corner of the picture. Text: the same with s and t running over the
    // rendered text's pixels, so the axes are per text pixel.
    Vec2 origin{0.0f};
    Vec2 axisX{1.0f, 0.0f};
    Vec2 axisY{0.0f, 1.0f};
    Color color{1.0f};     // tint (text is rendered white and tinted)
    std::string sprite;    // Sprite: "category/label"
    std::string text;      // Text: one line of UTF-8
    int pixelSize = 16;    // Text: the font size in pixels
    bool bold = false;     // Text
};

class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    // Appends this frame's items for an output of `width` x `height` pixels.
    virtual void CollectOverlay(std::vector<OverlayItem>& out, int width, int height) = 0;
};

}  // namespace Zelvo::Platform
