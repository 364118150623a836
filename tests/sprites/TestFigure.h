#pragma once
// A small test figure: Toy with a body, two arms (the left one skinned), eyes whose resolver names
// no label, and a hat that is switched off at start. Sprites are in content/sprites/testfigure_*.

#include <string>

#include "TestWorld.h"
#include "platform/render/SpriteRenderer.h"

namespace Zelvo::Testing {

// `switcher` is the switcher component's JSON (it gets the id "switcher"); `extra` more root
// components; `extraParts` more children.
inline std::string FigureJson(const std::string& switcher, const std::string& extra = "",
                              const std::string& extraParts = "") {
    auto part = [](const std::string& name, const std::string& category, const std::string& label,
                   const std::string& more = "", bool active = true) {
        return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
               R"(, "components": [{"type": "SpriteRenderer"}, {"type": "SpriteResolver", "category": ")" + category +
               R"(", "label": ")" + label + "\"}" + more + "]}";
    };
    return R"({"name": "Toy", "components": [)" + switcher + extra + R"(], "children": [)" +
           part("Body", "testfigure_body", "Toy_Body_Normal") + "," +
           part("ArmLeft", "testfigure_arm", "Toy_Arm_Side", R"(, {"type": "SpriteSkin"})") + "," +
           part("ArmRight", "testfigure_arm", "Toy_Arm_Side") + "," + part("Eyes", "testfigure_eyes", "") + "," +
           part("Hat", "testfigure_hat", "Toy_Hat_Cap", "", false) + extraParts + "]}";
}

struct Figure {
    TestWorld& w;
    std::string Label(const std::string& part) { return w.Get<Platform::SpriteResolver>("Toy/" + part).GetLabel(); }
    bool Visible(const std::string& part) { return w.Get<Platform::SpriteRenderer>("Toy/" + part).enabled(); }
    Platform::SpriteResolver& Resolver(const std::string& part) { return w.Get<Platform::SpriteResolver>("Toy/" + part); }
};

}  // namespace Zelvo::Testing
