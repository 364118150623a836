#pragma once
// Small scenes for the physics object tests: a room whose floor band spans y from 0.15 to 0.85
// (a thin band, so that things stacked above it hang over its back edge), and boxes whose
// position is their bottom centre.

#include <string>

#include "TestWorld.h"
#include "platform/physics/Physics.h"

namespace PhysicsTest {

// The room: a trigger box from x -10 to 10 and y 0 to 1.
inline std::string Room() {
    return R"({"name": "Room", "transform": {"position": [0, 0.5, 0]},
               "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [20, 1]},
                              {"type": "PhysicsRoom"}]})";
}

// A physics object with a box collider of `size` on the landing layer, its bottom at `at`.
inline std::string Box(const std::string& name, float x, float y, const std::string& extra = "",
                       float w = 1.0f, float h = 1.0f, const std::string& more = "") {
    return R"({"name": ")" + name + R"(", "layer": 8, "transform": {"position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(, 0]},
               "components": [{"type": "Rigidbody2D", "freezeRotation": true},
                              {"type": "BoxCollider2D", "size": [)" +
           std::to_string(w) + ", " + std::to_string(h) + R"(], "offset": [0, )" + std::to_string(h / 2) + R"(]},
                              {"type": "PhysicsObject")" + extra + "}" + more + "]}";
}

inline std::string SceneJson(std::initializer_list<std::string> objects) {
    std::string s = R"({"objects": [)";
    bool first = true;
    for (const auto& o : objects) {
        if (!first) s += ",";
        s += o;
        first = false;
    }
    return s + "]}";
}

// Stackable things do not push each other: landing is the physics object's own business.
inline void QuietLandingLayer() { Zelvo::Platform::Physics2D::IgnoreLayerCollision(8, 8, true); }

}  // namespace PhysicsTest
