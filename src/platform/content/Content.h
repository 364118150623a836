#pragma once
// Content: scenes and templates as JSON files under the content folder.
//
// A scene file is {"objects": [object, ...]}; a template file is one object. An object:
//   {
//     "name": "Bowl", "id": "bowl", "active": true, "layer": 8,        // or a layer's name
//     "transform": {"position": [x, y, z], "rotation": 30, "scale": [sx, sy, sz]},
//     "components": [{"type": "ObjectGroup", "id": "group", "field": value, ...}],
//     "children": [object, ...]
//   }
// "rotation" is degrees about z, or Euler angles [x, y, z]; "scale" a number or a list.
// An object may instance a template instead: {"template": "templates/apple.json", ...} with the
// keys above as overrides: name, active, layer and transform replace the template's; components
// whose type the template has change that component's fields (the n-th of a type matches the
// n-th), other components and children are added; "overrides": {"Child/Path": {...}} patches a
// descendant the same way. Ids are local to their file; {"ref": "id"} refers to one.
//
// Comments are allowed. A file that is malformed, names an unknown type or field, holds a value
// of the wrong kind or out of range, refers to a missing id, or instances a template that instances
// itself fails with a ContentError naming the file, the place and the reason, and nothing of it
// is left in the world.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace Zelvo::Platform::Content {

// The content folder: --content, else $TOYTOWN_CONTENT, else the source tree's content/.
void SetRoot(const std::filesystem::path& root);
const std::filesystem::path& Root();

// Names for the 32 object layers ("Ground", ...); content may use them instead of numbers.
void SetLayerName(int layer, const std::string& name);
int LayerByName(const std::string& name);  // -1 when unknown
const std::string& LayerName(int layer);

// Loads content/scenes/<name>.json as a new scene beside the running ones.
Scene& LoadSceneAdditive(World& world, const std::string& name);
// Loads a scene file from anywhere (for --scene and tests).
Scene& LoadSceneFile(World& world, const std::filesystem::path& file, const std::string& sceneName = "");
// Builds objects from JSON text (a scene's {"objects": [...]} or one object) under `parent`, or
// at the root of the active scene. `label` names the text in errors.
std::vector<SceneObject*> LoadText(World& world, const std::string& json, const std::string& label,
                                   Transform* parent = nullptr);
// A new copy of a template file (relative to the content folder) under `parent`.
SceneObject& InstantiateTemplate(World& world, const std::string& templatePath, Transform* parent = nullptr);

// JSON of every scene object: path, active flags, world position and each component's fields.
Json Dump(World& world);

}  // namespace Zelvo::Platform::Content
