#pragma once
// Small streets for the world tests. The camera is the design camera (orthographic size 7.68 on
// the 2048 x 1536 screen: 100 pixels a unit, a view 20.48 wide and 15.36 high), looking at
// (x, 7.68). Sections stand on layer 2, which the input manager does not hit, so a touch between
// things hits nothing: the background.

#include <string>
#include <vector>

#include "TestWorld.h"
#include "input/InputManager.h"
#include "platform/input/Input.h"
#include "world/Section.h"
#include "world/SectionManager.h"

namespace StreetTest {

using namespace Zelvo::Platform;

struct SectionSpec {
    std::string name;
    float x;              // transform position
    float width = 24.0f;
    float offsetX = 0.0f;  // collider offset: the transform need not be the centre
};

inline std::string Num(float v) { return std::to_string(v); }

inline std::string SectionJson(const SectionSpec& s) {
    return R"({"name": ")" + s.name + R"(", "id": ")" + s.name + R"(", "layer": 2, "transform": {"position": [)" +
           Num(s.x) + R"(, 0, 0]}, "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [)" + Num(s.width) +
           R"(, 16], "offset": [)" + Num(s.offsetX) + R"(, 8]}, {"type": "Section", "visuals": {"ref": ")" + s.name +
           R"(Looks"}}], "children": [{"name": "Looks", "id": ")" + s.name + R"(Looks"}]})";
}

// Sections side by side from x = 0 (centres at 0, 24, 48, ...).
inline std::vector<SectionSpec> Row(const std::vector<std::string>& names, float width = 24.0f) {
    std::vector<SectionSpec> out;
    for (size_t i = 0; i < names.size(); ++i) out.push_back({names[i], width * static_cast<float>(i), width});
    return out;
}

// The camera, the input manager and a "Street" root holding the manager and the sections, plus
// `extra` objects (JSON, comma-separated) under the street's root and `outside` ones beside it.
inline std::string StreetScene(const std::vector<SectionSpec>& sections, const std::string& extra = "",
                         const std::string& outside = "", float cameraX = 0.0f) {
    std::string refs, objects;
    for (const auto& s : sections) {
        refs += std::string(refs.empty() ? "" : ", ") + R"({"ref": ")" + s.name + R"("})";
        objects += ", " + SectionJson(s);
    }
    return R"({"objects": [
        {"name": "Main Camera", "transform": {"position": [)" + Num(cameraX) + R"(, 7.68, -10]},
         "components": [{"type": "Camera"}]},
        {"name": "Input", "components": [{"type": "InputManager", "inputMask": 4294967291}]},
        {"name": "Street", "children": [
          {"name": "Manager", "components": [{"type": "SectionManager", "sections": [)" + refs + "]}]}" + objects +
           (extra.empty() ? "" : ", " + extra) + "]}" + (outside.empty() ? "" : ", " + outside) + "]}";
}

// Screen pixels of a world point seen by the camera at (cameraX, 7.68).
inline Vec2 Px(float x, float y, float cameraX = 0.0f) { return {1024 + 100 * (x - cameraX), 768 + 100 * (y - 7.68f)}; }

inline std::vector<std::string> Order(const Zelvo::Game::SectionManager& m) {
    std::vector<std::string> out;
    for (const auto& s : m.sections) out.push_back(s->name());
    return out;
}

}  // namespace StreetTest
