/*
 * Keeps track of what a world has to draw and by which keys it sorts; no pixels are produced here.
 * Renderers and masks enter their world's RenderRegistry when enabled and leave it when disabled.
 * Components store their sorting layer by name, and the world's SortingLayers turns that name into
 * a list position, reading its file on the first Of. A resolver looks up a sprite in the
 * SpriteLibrary and puts it into the SpriteRenderer on its object, while a skin copies that
 * renderer's world bounds when refreshed.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

#include "platform/content/Content.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Zelvo::Platform {

ZELVO_REGISTER(SpriteRenderer)
ZELVO_REGISTER(SpriteMask)
ZELVO_REGISTER(SortingGroup)
ZELVO_REGISTER(SpriteResolver)
ZELVO_REGISTER(SpriteSkin)

// ---- Sorting layers -----------------------------------------------------------------------------

SortingLayers& SortingLayers::Of(World& world) {
    SortingLayers& s = world.Global<SortingLayers>();
    if (!s.loaded) s.LoadFromContent();
    return s;
}

SortingLayers& SortingLayers::Current() { return Of(World::Current()); }

void SortingLayers::Set(std::vector<std::string> names) {
    // Marks the list as settled, so a later Of does not replace it with the file's.
    loaded = true;
    names_.clear();
    // Empty names are dropped and the first of two equal names wins, so a name has one id. For
    // example {"Back", "", "Back"} leaves "Back", and the insert below then makes it {"Default",
    // "Back"} with ids 0 and 1.
    for (auto& n : names)
        if (!n.empty() && std::find(names_.begin(), names_.end(), n) == names_.end()) names_.push_back(std::move(n));
    if (std::find(names_.begin(), names_.end(), "Default") == names_.end()) names_.insert(names_.begin(), "Default");
}

std::vector<std::string> SortingLayers::Parse(const std::string& text, const std::string& label) {
    const Json j = Files::ParseJson(text, label);
    if (!j.is_object() || !j.contains("layers") || !j["layers"].is_array())
        throw ContentError(label, "/layers", "expected a list of sorting layer names");
    // A misspelt or extra key is an error rather than being silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "layers") throw ContentError(label, "/" + it.key(), "unknown field of the sorting layers");
    std::vector<std::string> names;
    for (size_t i = 0; i < j["layers"].size(); ++i) {
        const Json& e = j["layers"][i];
        if (!e.is_string() || e.get<std::string>().empty())
            throw ContentError(label, "/layers/" + std::to_string(i), "expected a layer name");
        names.push_back(e.get<std::string>());
    }
    return names;
}

void SortingLayers::LoadFromContent() {
    // Set before the file is touched, so a missing or rejected file is not tried again at each Of.
    loaded = true;
    const auto file = Content::Root() / "settings" / "sorting_layers.json";
    if (Files::StatusOf(file).kind == Files::Status::Missing) return;  // only "Default"
    try {
        // Set runs only once Parse has accepted the whole text, so a rejected file leaves names_
        // as it was.
        Set(Parse(Files::Read(file), file.string()));
    } catch (const ContentError& e) {
        Log::Error(e.what());
    }
}

int SortingLayers::IdOf(const std::string& name) const {
    auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

// The reference points into names_ and does not survive a Set; an id out of range gives the static
// "Default" instead.
const std::string& SortingLayers::NameOf(int id) const {
    static const std::string kDefault = "Default";
    return id >= 0 && id < static_cast<int>(names_.size()) ? names_[id] : kDefault;
}

int SortingLayers::ValueOf(const std::string& name) const {
    const int id = IdOf(name);
    // "Default" need not be at 0: with {"Background", "Default"} an unknown name sorts at 1.
    return id >= 0 ? id : IdOf("Default");
}

// ---- Registry -----------------------------------------------------------------------------------

RenderRegistry& RenderRegistry::Of(World& world) { return world.Global<RenderRegistry>(); }

void RenderRegistry::Add(SortedRenderer& r) {
    if (r.registryIndex_ != SIZE_MAX) return;
    // 0 means no number yet, which is why nextSequence starts at 1. The number is kept through
    // disabling, so switching a renderer off and on does not change its place among equal keys.
    if (r.drawSequence_ == 0) r.drawSequence_ = nextSequence++;
    r.registryIndex_ = renderers.size();
    renderers.push_back(&r);
}

// Removes in constant time by moving the last entry into the gap, so the list's order is not
// stable; drawSequence_ carries the order instead.
void RenderRegistry::Remove(SortedRenderer& r) {
    const size_t i = r.registryIndex_;
    if (i == SIZE_MAX || i >= renderers.size() || renderers[i] != &r) return;
    renderers[i] = renderers.back();
    renderers[i]->registryIndex_ = i;
    renderers.pop_back();
    // Must come last: when r is itself the final entry, the lines above write i back into its own
    // index.
    r.registryIndex_ = SIZE_MAX;
}

// ---- Renderers ----------------------------------------------------------------------------------

void SortedRenderer::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("sortingLayerName", sortingLayerName, std::string("Default"));
    f("sortingOrder", sortingOrder, 0);
}

void SortedRenderer::Enabled() {
    // An unknown layer only warns; the name is kept and the renderer is still registered.
    if (SortingLayers::Of(world()).IdOf(sortingLayerName) < 0)
        Log::Warning("Unknown sorting layer " + sortingLayerName + " on " + sceneObject().Path() + "; drawn in Default");
    RenderRegistry::Of(world()).Add(*this);
}

void SortedRenderer::Disabled() { RenderRegistry::Of(world()).Remove(*this); }

int SortedRenderer::sortingLayerID() const { return SortingLayers::Of(world()).ValueOf(sortingLayerName); }
void SortedRenderer::setSortingLayerID(int id) { sortingLayerName = SortingLayers::Of(world()).NameOf(id); }

// The defaults given here repeat the member initialisers in the header; change both together.
void SpriteRenderer::Describe(Fields& f) {
    SortedRenderer::Describe(f);
    f("sprite", sprite);
    f("color", color, Color(1.0f));
    f("flipX", flipX, false);
    f("flipY", flipY, false);
    f("drawMode", drawMode, ESpriteDrawMode::Simple);
    f("tileMode", tileMode, ESpriteTileMode::Continuous);
    f("size", size, Vec2(1.0f, 1.0f));
    f("maskInteraction", maskInteraction, ESpriteMaskInteraction::None);
}

Bounds SpriteRenderer::localBounds() const {
    if (!sprite) return Bounds{};
    if (drawMode == ESpriteDrawMode::Simple) return sprite->bounds();
    // Negative sizes count as zero. With size (2, 4) and pivot (0.5, 0), min is (-1, 0), the
    // centre (0, 2) and the extents (1, 2).
    const Vec2 s = glm::max(size, Vec2(0.0f));
    const Vec2 min = -sprite->pivot() * s;
    return Bounds{Vec3(min + s * 0.5f, 0.0f), Vec3(s * 0.5f, 0.0f)};
}

Bounds SpriteRenderer::bounds() const {
    const Transform& t = transform();
    if (!sprite) return Bounds{t.position(), Vec3(0.0f)};
    const Bounds local = localBounds();
    // Starts inside out so the first corner replaces both. Bit 0 of i picks right or left, bit 1
    // top or bottom. All four corners are needed under rotation: a centred 2 x 1 rectangle turned
    // 90 degrees about z gets extents (0.5, 1).
    Vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 4; ++i) {
        const Vec3 corner(local.center.x + ((i & 1) ? local.extents.x : -local.extents.x),
                          local.center.y + ((i & 2) ? local.extents.y : -local.extents.y), 0.0f);
        const Vec3 w = t.TransformPoint(corner);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    const Vec3 centre = (lo + hi) * 0.5f;
    return Bounds{Vec3(centre.x, centre.y, t.position().z), Vec3((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0.0f)};
}

void SpriteMask::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("sprite", sprite);
    f("alphaCutoff", alphaCutoff, 0.2f);
}

void SpriteMask::Enabled() { RenderRegistry::Of(world()).masks.emplace_back(this); }

void SpriteMask::Disabled() {
    auto& list = RenderRegistry::Of(world()).masks;
    // Handles that have become empty are swept out in the same pass.
    std::erase_if(list, [this](const Handle<SpriteMask>& h) { return !h || h.Get() == this; });
}

void SortingGroup::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("sortingLayerName", sortingLayerName, std::string("Default"));
    f("sortingOrder", sortingOrder, 0);
}

// Draws from the same counter as the renderers, so groups and renderers never share a number.
void SortingGroup::Created() { drawSequence_ = RenderRegistry::Of(world()).nextSequence++; }

int SortingGroup::sortingLayerID() const { return SortingLayers::Of(world()).ValueOf(sortingLayerName); }
void SortingGroup::setSortingLayerID(int id) { sortingLayerName = SortingLayers::Of(world()).NameOf(id); }

// ---- Resolver and skin --------------------------------------------------------------------------

void SpriteResolver::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("category", category_, std::string());
    f("label", label_, std::string());
}

void SpriteResolver::Created() {
    if (!category_.empty() && !label_.empty()) ResolveSpriteToSpriteRenderer();
}

bool SpriteResolver::SetCategoryAndLabel(const std::string& category, const std::string& label) {
    // Stored before the lookup, so after a failure the getters return the names that were not
    // found.
    category_ = category;
    label_ = label;
    return ResolveSpriteToSpriteRenderer();
}

bool SpriteResolver::ResolveSpriteToSpriteRenderer() {
    // Find gives null for an unknown label where Get would give a placeholder, which lets the
    // renderer keep its sprite.
    SpritePtr s = SpriteLibrary::Of(world()).Find(category_, label_);
    if (!s) {
        Log::Error("No sprite " + category_ + "/" + label_ + " for the resolver of " + sceneObject().Path());
        return false;
    }
    // Without a SpriteRenderer on the object the result is still true: it reports that the sprite
    // exists.
    if (auto* r = GetComponent<SpriteRenderer>()) r->sprite = SpriteRef(std::move(s));
    return true;
}

void SpriteSkin::Describe(Fields& f) { Behaviour::Describe(f); }

void SpriteSkin::Created() { RefreshSkinAndBounds(); }

bool SpriteSkin::RefreshSkinAndBounds() {
    auto* r = GetComponent<SpriteRenderer>();
    // On false, bounds_ keeps the values of the last successful refresh.
    if (!r || !r->sprite) return false;
    bounds_ = r->bounds();
    return true;
}

}  // namespace Zelvo::Platform
