// Sprite helpers that change a look: layers and tints flipped by a switch, the alpha fade, the
// one-off label force and the one-off mask interaction of a whole figure.

#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "sprites/SpriteHelpers.h"

using namespace Zelvo::Platform;
using namespace Zelvo::Core;
using Zelvo::Testing::TestWorld;

TEST(SpriteLookTest, ALayerChangerMovesEveryRendererAndGivesEachItsOwnLayerBack) {
    TestWorld w;
    w.Load(R"({"name": "Lamp", "components": [{"type": "SpriteLayerChanger", "layerName": "Front",
        "renderers": [{"ref": "a"}, {"ref": "b"}]}],
      "children": [
        {"name": "A", "components": [{"type": "SpriteRenderer", "id": "a", "sortingLayerName": "Back"}]},
        {"name": "B", "components": [{"type": "SpriteRenderer", "id": "b", "sortingLayerName": "Middle"}]}]})");
    auto& changer = w.Get<SpriteLayerChanger>("Lamp");
    auto& a = w.Get<SpriteRenderer>("Lamp/A");
    auto& b = w.Get<SpriteRenderer>("Lamp/B");
    // The two renderers start on different layers, so giving both the same remembered layer back
    // would fail below.
    changer.ChangeState(true);
    EXPECT_EQ(a.sortingLayerName, "Front");
    EXPECT_EQ(b.sortingLayerName, "Front");
    changer.ChangeState(false);
    EXPECT_EQ(a.sortingLayerName, "Back");
    EXPECT_EQ(b.sortingLayerName, "Middle");

    // Without its first renderer a switch on changes nothing.
    w.world.Destroy(a);
    w.Step();
    // `b` still exists, yet the missing first entry stops the whole change. `a` refers to a
    // destroyed renderer from here on and must not be used.
    changer.ChangeState(true);
    EXPECT_EQ(b.sortingLayerName, "Middle");
}

TEST(SpriteLookTest, AColorChangerTintsWithItsColourAndRestoresTheRenderersOwn) {
    TestWorld w;
    w.Load(R"({"name": "Sign", "components": [
        {"type": "SpriteRenderer", "id": "r", "color": [0.2, 0.4, 0.6, 1]},
        {"type": "ColorChanger", "targetRenderer": {"ref": "r"}, "color": [1, 0, 0, 0.5]}]})");
    auto& changer = w.Get<ColorChanger>("Sign");
    auto& r = w.Get<SpriteRenderer>("Sign");
    // Read before any ChangeState or step, so the component has to take its restore colour while
    // loading.
    EXPECT_EQ(changer.startColor, Color(0.2f, 0.4f, 0.6f, 1.0f)) << "taken from the renderer";
    for (bool on : {true, false, true, false}) {
        changer.ChangeState(on);
        // The tint replaces the whole colour, alpha included; multiplying would give (0.2, 0, 0,
        // 0.5). The second round shows that the stored colour survives being restored once.
        EXPECT_EQ(r.color, on ? Color(1, 0, 0, 0.5f) : Color(0.2f, 0.4f, 0.6f, 1.0f)) << on;
    }
}

TEST(SpriteLookTest, AnAlphaFadeKeepsTheHueAndAnInterruptingFadeGoesOnFromTheCurrentAlpha) {
    TestWorld w;
    SceneObject& o = w.Create("Smoke");
    auto* r = o.AddComponent<SpriteRenderer>();
    r->color = Color(0.5f, 0.25f, 1.0f, 1.0f);
    auto* fade = o.AddComponent<SpriteAlphaTransition>();
    fade->renderer.Reset(r);
    fade->Perform(1.0f, 0.0f, 1.0f);
    // Half of the one-second fade from 1 to 0 leaves about 0.5; the tolerance allows for small
    // differences in timing.
    w.StepSeconds(0.5f);
    const float midway = r->color.a;
    EXPECT_NEAR(midway, 0.5f, 0.05f);
    EXPECT_EQ(Vec3(r->color), Vec3(0.5f, 0.25f, 1.0f));

    // `from` is ignored: the new fade starts where the first one was, and the first one ends.
    fade->Perform(0.0f, 1.0f, 1.0f);
    w.Step();
    // Starting from the `from` argument would put the alpha near 0 after this one step, far
    // outside the tolerance around 0.5.
    EXPECT_NEAR(r->color.a, midway, 0.05f);
    // Slightly longer than the fade, so it is over and the end value can be compared closely.
    w.StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(r->color.a, 1.0f);
    EXPECT_EQ(Vec3(r->color), Vec3(0.5f, 0.25f, 1.0f));
}

TEST(SpriteLookTest, AForcerSetsTheLabelOnceUnlessAlreadyShownAndRemovesItself) {
    struct Case { const char* label; bool resolves; };
    // The resolver starts on the cap, so the crown is a real change while the cap asks for what it
    // already has.
    for (Case c : {Case{"Toy_Hat_Crown", true}, Case{"Toy_Hat_Cap", false}}) {
        SCOPED_TRACE(c.label);
        TestWorld w;
        w.Load(R"({"name": "Hat", "components": [{"type": "SpriteRenderer"},
            {"type": "SpriteResolver", "id": "res", "category": "testfigure_hat", "label": "Toy_Hat_Cap"}],
          "children": [{"name": "Forcer", "active": false, "components": [{"type": "SpriteForcer",
            "resolver": {"ref": "res"}, "category": "testfigure_hat", "label": ")" + std::string(c.label) + R"("}]}]})");
        auto& r = w.Get<SpriteRenderer>("Hat");
        auto& resolver = w.Get<SpriteResolver>("Hat");
        // A sprite set by hand shows whether the resolver was set again.
        const SpriteRef other = SpriteLibrary::Of(w.world).Get("testfigure_arm", "Toy_Arm_Side");
        r.sprite = other;
        SceneObject& forcer = w.Object("Hat/Forcer");
        // The forcer is loaded switched off and enabled only now; were it on from the start, it
        // could act before the hand-set sprite was in place.
        forcer.SetActive(true);
        w.Step();
        EXPECT_EQ(resolver.GetLabel(), c.label);
        // In the cap case the label reads the same whether or not it was set again, so only the
        // sprite tells: a fresh resolve would replace the arm sprite.
        EXPECT_EQ(r.sprite != other, c.resolves);
        EXPECT_EQ(forcer.GetComponent<SpriteForcer>(), nullptr);
    }
}

TEST(SpriteLookTest, AMaskInteractionIsSetOnTheSwitchedOnRenderersOfTheFigureOnce) {
    TestWorld w;
    w.Load(R"({"objects": [
      {"name": "Toy", "components": [{"type": "SpriteRenderer"},
         {"type": "SpriteMaskInteractionChange", "maskInteraction": "VisibleInsideMask"}],
       "children": [{"name": "Arm", "components": [{"type": "SpriteRenderer"}],
                     "children": [{"name": "Hand", "components": [{"type": "SpriteRenderer"}]}]},
                    {"name": "Hat", "active": false, "components": [{"type": "SpriteRenderer"}]}]},
      {"name": "Other", "components": [{"type": "SpriteRenderer"}]}]})");
    w.Step();
    // The change has to reach the object itself, its child and its grandchild, all within the
    // single step above.
    for (const char* part : {"Toy", "Toy/Arm", "Toy/Arm/Hand"})
        EXPECT_EQ(w.Get<SpriteRenderer>(part).maskInteraction, ESpriteMaskInteraction::VisibleInsideMask) << part;
    EXPECT_EQ(w.Get<SpriteRenderer>("Toy/Hat").maskInteraction, ESpriteMaskInteraction::None) << "switched off";
    // A separate root with a renderer of its own, which shows that the change stays inside the
    // figure.
    EXPECT_EQ(w.Get<SpriteRenderer>("Other").maskInteraction, ESpriteMaskInteraction::None);
    EXPECT_EQ(w.Object("Toy").GetComponent<SpriteMaskInteractionChange>(), nullptr);
}
