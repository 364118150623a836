/*
 * Supplies the string and lookup work behind switching sprites, with no state kept between calls.
 * A part found by FindParts gets its starting label from InitialLabel; RebuildLabel derives
 * variants from it, and UpdateLabel or SetLabel hands the result to the resolver.
 * RefreshSkinAndBounds belongs after that step, since it works from the sprite already set.
 */
#include "sprites/SpriteSwitcherUtil.h"

#include <algorithm>
#include <unordered_set>

#include "platform/render/Sprite.h"

namespace Zelvo::Core {

using namespace Zelvo::Platform;

ZELVO_REGISTER(SpriteSwitchIgnore)

int SpriteNameHash(std::string_view name) {
    // Unsigned arithmetic lets the multiplication wrap at 32 bits, and unsigned char keeps bytes
    // above 127 from being sign-extended before the XOR. Both are needed for the same name to give
    // the same hash everywhere.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

std::string RebuildLabel(std::string_view label, std::string_view prefix, std::string_view postfix) {
    if (label.empty()) {
        Log::Error("Can't rebuild label without length.");
        return {};
    }
    std::string out(label);
    if (!prefix.empty()) {
        const size_t first = out.find(kLabelDelimiter);
        if (first == std::string::npos) return out;
        // The substring starts at the delimiter, so the prefix needs none of its own.
        out = std::string(prefix) + out.substr(first);
    }
    if (postfix.empty()) return out;

    std::string stripped;
    stripped.reserve(out.size());
    // Matches inside a segment are removed too: "P_Handle_Side" with "Hand" ends as "P_le_Hand". A
    // postfix should therefore not occur within a part's name.
    for (size_t i = 0; i < out.size();) {
        if (out.compare(i, postfix.size(), postfix) == 0) {
            i += postfix.size();
        } else {
            stripped += out[i++];
        }
    }
    const size_t last = stripped.rfind(kLabelDelimiter);
    if (last == std::string::npos) {
        Log::Warning("Label has no delimiter for the postfix " + std::string(postfix) + ": " + out);
        // Returns the label from before the stripping, with any new prefix already in place.
        return out;
    }
    // A doubled delimiter before the last segment becomes one.
    const size_t keep = (last > 0 && stripped[last - 1] == kLabelDelimiter) ? last : last + 1;
    // For "P_Arm__Side" the last delimiter is at 6 with another at 5, so 6 characters are kept;
    // for "P_Arm_Side" it is at 5 and 6 are kept as well. Both start with "P_Arm_".
    return stripped.substr(0, keep) + std::string(postfix);
}

bool UpdateLabel(SpriteResolver& resolver, const std::string& label, const std::string& category) {
    if (label.empty()) {
        Log::Error("Invalid label for: " + resolver.sceneObject().name);
        return false;
    }
    const std::string cat = category.empty() ? resolver.GetCategory() : category;
    return resolver.SetCategoryAndLabel(cat, label);
}

std::string InitialLabel(SpriteResolver& resolver, const std::string& category) {
    if (!resolver.GetLabel().empty()) return resolver.GetLabel();
    if (category.empty()) return {};
    const auto labels = SpriteLibrary::Of(resolver.world()).Labels(category);
    return labels.empty() ? std::string() : labels.front();
}

bool SpriteResolverExtensions::SetLabel(SpriteResolver& resolver, const std::string& label) {
    return resolver.SetCategoryAndLabel(resolver.GetCategory(), label);
}

SpriteSkin* SpriteSwitcherUtil::GetSkin(SceneObject& object) { return object.GetComponent<SpriteSkin>(); }

void SpriteSwitcherUtil::RefreshSkinAndBounds(SpriteSkin* skin) {
    // The platform's skin rebuilds from its renderer's sprite at once and does nothing without one.
    if (skin && skin->IsAlive()) skin->RefreshSkinAndBounds();
}

bool SpriteSwitcherUtil::IsValid(const SpriteSkin* skin) { return skin && skin->IsAlive(); }

void SpriteSwitchIgnore::Describe(Fields& f) {
    Behaviour::Describe(f);
    f("doInitialUpdate", doInitialUpdate, true);
}

bool IsListed(const std::vector<Handle<SpriteRenderer>>& list, const SpriteRenderer* renderer) {
    return std::any_of(list.begin(), list.end(), [renderer](const Handle<SpriteRenderer>& h) { return h.Get() == renderer; });
}

std::vector<FoundPart> FindParts(SceneObject& root) {
    std::vector<FoundPart> parts;
    std::unordered_set<std::string> names;
    for (SpriteResolver* resolver : root.GetComponentsInChildren<SpriteResolver>(true)) {
        SceneObject& o = resolver->sceneObject();
        auto* renderer = o.GetComponent<SpriteRenderer>();
        if (!renderer) {
            Log::Warning("Sprite part without a sprite renderer: " + o.Path());
            continue;
        }
        // Comes after the renderer check, so a part without a renderer does not use up its name
        // for a later one.
        if (!names.insert(o.name).second) {
            Log::Warning("Sprite part name used twice below " + root.name + ": " + o.Path());
            continue;
        }
        // The active flag is recorded here because SetupRoutine switches objects on afterwards.
        parts.push_back({Handle<SpriteResolver>(resolver), Handle<SpriteRenderer>(renderer), o.activeSelf()});
    }
    return parts;
}

}  // namespace Zelvo::Core
