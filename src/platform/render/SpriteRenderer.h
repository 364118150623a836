#pragma once
// What the renderer draws: sprite renderers, sprite masks, sorting groups, sprite resolvers and
// skinned sprites.
//
// Draw order (DrawOrder.h): sorting layer (in the order content/settings/sorting_layers.json lists them), then
// order in layer, then depth: the camera looks along +z, so of two things with the same layer and
// order the one with the greater z is farther away and drawn first. A sorting group makes
// everything below it one unit that sorts at the group's layer, order and depth; inside the unit
// its renderers sort among themselves the same way. Draw sources (DrawSource.h: particles) sort
// among the renderers by the same keys.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/SpriteAnimationTarget.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Fields.h"
#include "platform/render/Sprite.h"

namespace Zelvo::Platform {

ZELVO_ENUM(ESpriteDrawMode, int, Simple = 0, Sliced = 1, Tiled = 2)
ZELVO_ENUM(ESpriteTileMode, int, Continuous = 0, Adaptive = 1)
ZELVO_ENUM(ESpriteMaskInteraction, int, None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2)

// The named sorting layers, back to front. One list per world, read from
// content/settings/sorting_layers.json ({"layers": ["Background", "Default", ...]}) on first use;
// "Default" is always there (at the front of the list when the file does not place it). A layer's
// id is its place in the list.
class SortingLayers {
public:
    static SortingLayers& Of(World& world);
    static SortingLayers& Current();

    // Replaces the list (content does this through the file; tests may call it).
    void Set(std::vector<std::string> names);
    const std::vector<std::string>& Names() const { return names_; }
    // The id of a name, or -1.
    int IdOf(const std::string& name) const;
    const std::string& NameOf(int id) const;
    // Sort position of a name; unknown names sort as "Default".
    int ValueOf(const std::string& name) const;

    // content/settings/sorting_layers.json: {"layers": ["Background", "Default", ...]}, back to
    // front. A file that cannot be used is logged (file, place, reason) and only "Default" stays.
    void LoadFromContent();  // the first use does this
    // The names in such a file's text; throws ContentError.
    static std::vector<std::string> Parse(const std::string& text, const std::string& label);
    bool loaded = false;

private:
    std::vector<std::string> names_{"Default"};
};

// The common part of everything the renderer draws in sorting order (sprites and text labels).
class SortedRenderer : public Behaviour {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    void Describe(Fields& f) override;
    void Enabled() override;
    void Disabled() override;

    int sortingLayerID() const;
    void setSortingLayerID(int id);
    // Identity for stable ordering of equal keys: the order in which renderers were first enabled.
    uint64_t drawSequence() const { return drawSequence_; }

private:
    friend struct RenderRegistry;
    uint64_t drawSequence_ = 0;
    size_t registryIndex_ = SIZE_MAX;
};

// Animation clips' "spriteEnabled" tracks switch the renderer on and off (its enabled flag), and
// their "color" tracks set its colour. (The target interface is header-only: the renderer does not
// link the animation library.)
class SpriteRenderer : public SortedRenderer, public SpriteAnimationTarget {
public:
    SpriteRef sprite;
    Color color{1.0f};
    bool flipX = false;
    bool flipY = false;
    ESpriteDrawMode drawMode = ESpriteDrawMode::Simple;
    ESpriteTileMode tileMode = ESpriteTileMode::Continuous;
    // The drawn rectangle in local units for tiled (and sliced) drawing, placed on the pivot.
    Vec2 size{1.0f, 1.0f};
    ESpriteMaskInteraction maskInteraction = ESpriteMaskInteraction::None;

    void Describe(Fields& f) override;

    // The drawn rectangle in world space (z extent 0); empty (zero extents at the position) with
    // no sprite.
    Bounds bounds() const;
    // The drawn rectangle in local units.
    Bounds localBounds() const;

    void SetAnimatedSpriteEnabled(bool on) override { setEnabled(on); }
    Color AnimatedSpriteColor() const override { return color; }
    void SetAnimatedSpriteColor(const Color& c) override { color = c; }
};

// Shapes where sprites with a mask interaction show: wherever the mask sprite's alpha is above
// alphaCutoff. Every enabled mask takes part (their union), whatever its sorting.
class SpriteMask : public Behaviour {
public:
    SpriteRef sprite;
    float alphaCutoff = 0.2f;

    void Describe(Fields& f) override;
    void Enabled() override;
    void Disabled() override;
};

class SortingGroup : public Behaviour {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    void Describe(Fields& f) override;
    void Created() override;
    int sortingLayerID() const;
    void setSortingLayerID(int id);
    uint64_t drawSequence() const { return drawSequence_; }

private:
    uint64_t drawSequence_ = 0;
};

// Picks the sprite of the sprite renderer on the same object from the sprite library by category
// and label. The sprite changes at once when the label is set, and when the resolver is created
// with a category and label from content.
class SpriteResolver : public Behaviour {
public:
    void Describe(Fields& f) override;
    void Created() override;

    const std::string& GetCategory() const { return category_; }
    const std::string& GetLabel() const { return label_; }
    // False (and an error logged naming the resolver's object) when the library has no such
    // sprite; the renderer then keeps its sprite.
    bool SetCategoryAndLabel(const std::string& category, const std::string& label);
    // Applies the current category and label again.
    bool ResolveSpriteToSpriteRenderer();

private:
    std::string category_;
    std::string label_;
};

// A sprite that follows its renderer's sprite. This engine deforms no meshes, so following a new
// sprite means refreshing the cached bounds.
class SpriteSkin : public Behaviour {
public:
    void Describe(Fields& f) override;
    void Created() override;
    // Takes the bounds of the renderer's current sprite; false when there is no sprite to show.
    bool RefreshSkinAndBounds();
    // World bounds as of the last refresh.
    const Bounds& bounds() const { return bounds_; }

private:
    Bounds bounds_;
};

// Renderers and masks of a world that are enabled, in the order they were enabled.
struct RenderRegistry {
    static RenderRegistry& Of(World& world);
    std::vector<SortedRenderer*> renderers;
    std::vector<Handle<SpriteMask>> masks;
    // Objects drawn lifted (DrawOrder.h), each with the sequence it was lifted at.
    std::vector<std::pair<Handle<SceneObject>, uint64_t>> lifted;
    uint64_t nextSequence = 1;
    void Add(SortedRenderer& r);
    void Remove(SortedRenderer& r);
};

}  // namespace Zelvo::Platform
