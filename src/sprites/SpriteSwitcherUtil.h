#pragma once
// Shared pieces of the sprite switchers: the name hash, the label rules, setting a resolver's
// label, the skinned-sprite refresh, the SpriteSwitchIgnore marker and the collection of a figure's
// parts.
//
// A label is made of segments separated by '_': "Bird1_ArmLeft_Side" is the figure, the part and
// the variant. A switcher's prefix replaces the first segment (the figure), a group's postfix the
// last one (the variant).

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Core.h"
#include "platform/render/SpriteRenderer.h"

namespace Zelvo::Core {

using Platform::Handle;
using Platform::SceneObject;
using Platform::SpriteRenderer;
using Platform::SpriteResolver;
using Platform::SpriteSkin;

// The hash both switchers and the animation tracker use for part names and group identifiers:
// 32-bit FNV-1a over the name's bytes, read as a signed integer.
int SpriteNameHash(std::string_view name);

constexpr char kLabelDelimiter = '_';

// The label rules:
// - an empty label is left alone ("Can't rebuild label without length." is logged);
// - a non-empty prefix replaces the first segment; a label without a delimiter is then returned
//   unchanged, and no postfix is applied either;
// - a non-empty postfix first has every occurrence of itself removed from the label and then
//   replaces the last segment ("P_Arm_Side" + "Hold" gives "P_Arm_Hold", "P_Arm__Side" gives
//   "P_Arm_Hold": a doubled delimiter before the last segment becomes one). A label that has no
//   delimiter left cannot take a postfix: it is returned unchanged and a warning is logged.
std::string RebuildLabel(std::string_view label, std::string_view prefix, std::string_view postfix = {});

// Sets the resolver to `category` (its own category when empty) and `label`. An empty label is
// refused with "Invalid label for: " and the part's name. False when refused or when the sprite
// library has no such sprite.
bool UpdateLabel(SpriteResolver& resolver, const std::string& label, const std::string& category = {});

// The label a part starts from: the resolver's label, or the first label of `category` in the
// sprite library when the resolver has none (empty when the category is empty too).
std::string InitialLabel(SpriteResolver& resolver, const std::string& category);

namespace SpriteResolverExtensions {
// Sets the resolver to its current category with `label`.
bool SetLabel(SpriteResolver& resolver, const std::string& label);
}  // namespace SpriteResolverExtensions

namespace SpriteSwitcherUtil {
// The skinned sprite on a scene object, or none.
SpriteSkin* GetSkin(SceneObject& object);
// Makes a skinned sprite follow its renderer's new sprite (deformation and bounds) at once. Does
// nothing without a skin or when its renderer shows no sprite.
void RefreshSkinAndBounds(SpriteSkin* skin);
// True while the skin exists.
bool IsValid(const SpriteSkin* skin);
}  // namespace SpriteSwitcherUtil

// A part that a SpriteSwitcher leaves alone. With doInitialUpdate the switcher still gives it its
// initial label once at setup.
class SpriteSwitchIgnore : public Platform::Behaviour {
public:
    bool doInitialUpdate = true;
    void Describe(Platform::Fields& f) override;
};

// One part of a figure as a switcher finds it at setup.
struct FoundPart {
    Handle<SpriteResolver> resolver;
    Handle<SpriteRenderer> renderer;
    bool wasActive = false;  // whether the part's scene object was switched on
};

// Whether `renderer` is one of `list` (a switcher's ignoreForDefault).
bool IsListed(const std::vector<Handle<SpriteRenderer>>& list, const SpriteRenderer* renderer);

// Every sprite resolver on and below `root`, switched-off objects included, in hierarchy order.
// Parts without a sprite renderer and parts whose name is taken by an earlier part are left out
// with a warning (parts are known by their names).
std::vector<FoundPart> FindParts(SceneObject& root);

}  // namespace Zelvo::Core
