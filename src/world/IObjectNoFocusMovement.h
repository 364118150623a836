#pragma once
// A marker for behaviours whose dragged object must never scroll the view: the camera focus
// system skips a touched object that carries one.

namespace Zelvo::Game {

class IObjectNoFocusMovement {
public:
    virtual ~IObjectNoFocusMovement() = default;
};

}  // namespace Zelvo::Game
