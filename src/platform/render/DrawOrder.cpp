/*
 * Builds the keys that decide what is drawn in front of what, and keeps the list of lifted
 * objects. Both forms of DrawKeyOf first walk up the parents for the lift and the sorting groups,
 * then add the thing's own level, so comparison runs from the outside in and a group stays
 * together. The lifted list lives in the world's RenderRegistry; a key is a snapshot, so lifting
 * an object affects keys made afterwards.
 */
#include "platform/render/DrawOrder.h"

#include <algorithm>
#include <optional>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/DrawSource.h"
#include "platform/render/SpriteRenderer.h"

namespace Zelvo::Platform {

namespace {

// Two levels stay reserved, for the lift and the renderer itself. A fourth group would fill the
// key, and Push would silently drop the renderer's own level.
constexpr int kMaxGroups = DrawKey::kMaxLevels - 2;

// The sorting value of the lift: the "Lifted" layer, or in front of every layer.
int LiftLayer(const SortingLayers& layers) {
    const int id = layers.IdOf("Lifted");
    // With four layer names the fallback is 4, one past the last index.
    return id >= 0 ? id : static_cast<int>(layers.Names().size());
}

// The lift level (when `object` or a parent is lifted) and the levels of the sorting groups above
// `object`, outermost first.
void PushOuterLevels(World& world, DrawKey& key, const SceneObject* object) {
    RenderRegistry& reg = RenderRegistry::Of(world);
    const SortingLayers& layers = SortingLayers::Of(world);
    const SortingGroup* groups[16];
    int groupCount = 0;
    std::optional<uint64_t> lift;
    for (const SceneObject* o = object; o; o = o->parent()) {
        if (!reg.lifted.empty()) {
            for (const auto& [h, sequence] : reg.lifted)
                if (h.Get() == o) lift = sequence;  // the outermost lifted parent wins
        }
        if (auto* g = o->GetComponent<SortingGroup>(); g && g->isActiveAndEnabled() && groupCount < 16)
            groups[groupCount++] = g;
    }
    if (lift) key.Push(DrawLevel{LiftLayer(layers), 0, 0.0f, *lift});
    // The walk collected groups from the inside out, so they are read backwards. Of five groups,
    // entries 4, 3 and 2 are kept and the two innermost are dropped.
    const int keep = std::min(groupCount, kMaxGroups);
    for (int i = 0; i < keep; ++i) {
        const SortingGroup* g = groups[groupCount - 1 - i];
        key.Push(DrawLevel{layers.ValueOf(g->sortingLayerName), g->sortingOrder, g->transform().position().z,
                           g->drawSequence()});
    }
}

}  // namespace

int CompareDrawLevels(const DrawLevel& a, const DrawLevel& b) {
    if (a.layer != b.layer) return a.layer < b.layer ? -1 : 1;
    if (a.order != b.order) return a.order < b.order ? -1 : 1;
    if (a.depth != b.depth) return a.depth > b.depth ? -1 : 1;  // farther first
    if (a.sequence != b.sequence) return a.sequence < b.sequence ? -1 : 1;
    return 0;
}

int CompareDrawKeys(const DrawKey& a, const DrawKey& b) {
    const int n = std::min(a.count, b.count);
    for (int i = 0; i < n; ++i)
        if (const int c = CompareDrawLevels(a.levels[i], b.levels[i]); c != 0) return c;
    // When one key is the beginning of the other, the shorter one is drawn first.
    return a.count == b.count ? 0 : (a.count < b.count ? -1 : 1);
}

DrawKey DrawKeyOf(const SortedRenderer& renderer) {
    DrawKey key;
    World& world = renderer.world();
    PushOuterLevels(world, key, &renderer.sceneObject());
    key.Push(DrawLevel{SortingLayers::Of(world).ValueOf(renderer.sortingLayerName), renderer.sortingOrder,
                       renderer.transform().position().z, renderer.drawSequence()});
    return key;
}

DrawKey DrawKeyOf(World& world, const DrawBatch& batch, uint64_t sequence) {
    DrawKey key;
    PushOuterLevels(world, key, batch.object);
    key.Push(DrawLevel{SortingLayers::Of(world).ValueOf(batch.sortingLayer), batch.sortingOrder, batch.depth, sequence});
    return key;
}

void SetDrawnLifted(SceneObject& object, bool lifted) {
    RenderRegistry& reg = RenderRegistry::Of(object.world());
    // Removes handles whose object is gone along with this object's own entry, so it is listed at
    // most once. Lifting it again gives a new sequence and puts it in front of the others in the
    // lift.
    std::erase_if(reg.lifted, [&](const auto& e) { return !e.first || e.first.Get() == &object; });
    if (lifted) reg.lifted.emplace_back(Handle<SceneObject>(&object), reg.nextSequence++);
}

bool IsDrawnLifted(const SceneObject& object) {
    const RenderRegistry& reg = RenderRegistry::Of(object.world());
    for (const SceneObject* o = &object; o; o = o->parent())
        for (const auto& e : reg.lifted)
            if (e.first.Get() == o) return true;
    return false;
}

}  // namespace Zelvo::Platform
