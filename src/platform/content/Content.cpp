/*
 * Builds world objects from JSON scenes and templates, and dumps the live world back to JSON. The
 * loading functions all end in BuildAll, which runs a Builder inside one batch and undoes its work
 * on an error. Builder recurses through children, templates and overrides while a FileScope per
 * file gathers ids and pending references; these are connected only once that file's objects
 * exist. The content root and the layer names are state shared by the whole program, so set them
 * before loading anything that depends on them.
 */
#include "platform/content/Content.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/core/Files.h"

namespace Zelvo::Platform::Content {

namespace fs = std::filesystem;

namespace {

fs::path DefaultRoot() {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("TOYTOWN_CONTENT"); env && *env) return env;
#ifdef TOYTOWN_DEFAULT_CONTENT_DIR
    return TOYTOWN_DEFAULT_CONTENT_DIR;
#else
    return "content";
#endif
}

fs::path& RootPath() {
    // Worked out on first use and then kept, so later changes to the environment have no effect.
    // SetRoot writes to this same object.
    static fs::path root = DefaultRoot();
    return root;
}

// Layer names by index. An empty text marks a layer without a name.
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}

Json ParseText(const std::string& text, const std::string& label) { return Files::ParseJson(text, label); }

Json ParseFile(const fs::path& file) { return Files::ReadJson(file); }

// One file's ids and the references waiting for them.
struct FileScope {
    explicit FileScope(std::string file) : ctx(std::move(file)) {}
    LoadContext ctx;
    // Ids are unique per file and not per world, so one template can be instanced many times. The
    // pointers own nothing and are needed only until Resolve has run.
    std::unordered_map<std::string, Object*> ids;
};

// Builds objects from JSON. Build only collects references in the scope it is given, so whoever
// opens a FileScope must call Resolve on it once the whole file is built. This is what lets an
// object refer to one that comes later in the file.
class Builder {
public:
    explicit Builder(World& w) : world_(w) {}

    SceneObject& Build(const Json& j, FileScope& scope, Transform* parent) {
        LoadContext& c = scope.ctx;
        if (!j.is_object()) c.Fail("expected an object");
        if (auto it = j.find("template"); it != j.end()) {
            SceneObject* obj = nullptr;
            {
                LoadContext::Scope s(c, "template");
                if (!it->is_string()) c.Fail("expected a template file name");
                obj = &Instance(it->get<std::string>(), c, parent);
            }
            // The template is complete and its own references are resolved by now. Fields written
            // next to "template" are laid over it, and their ids and references belong to the
            // instancing file.
            Apply(j, *obj, scope, true);
            return *obj;
        }
        SceneObject& obj = world_.CreateObject("Object", parent);
        Apply(j, obj, scope, false);
        return obj;
    }

    SceneObject& Instance(const std::string& relative, LoadContext& c, Transform* parent) {
        const fs::path rel(relative);
        if (relative.empty() || rel.is_absolute() ||
            std::any_of(rel.begin(), rel.end(), [](const fs::path& part) { return part == ".."; }))
            c.Fail("template '" + relative + "' is not a path inside the content folder");
        const fs::path file = Root() / rel;
        const Files::Status status = Files::StatusOf(file);
        switch (status.kind) {
            case Files::Status::File: break;
            case Files::Status::Missing: c.Fail("template '" + relative + "' does not exist");
            case Files::Status::Unreadable: c.Fail("template '" + relative + "' cannot be read: " + status.why);
            default: c.Fail("template '" + relative + "' cannot be read: it is not a file");
        }
        std::error_code ec;
        // A canonical path makes spellings such as "./a.json" and "a.json" compare equal in the
        // check below. If it cannot be had, a purely textual clean-up has to do.
        fs::path key = fs::weakly_canonical(file, ec);
        if (ec) key = file.lexically_normal();
        if (std::find(stack_.begin(), stack_.end(), key) != stack_.end())
            c.Fail("template '" + relative + "' instances itself");
        // Holds just the files being built at this moment, outermost first. A template may
        // therefore appear twice side by side, but not inside itself, where building would never
        // end.
        stack_.push_back(key);
        Json tj = ParseFile(file);
        FileScope inner(file.string());
        SceneObject& obj = Build(tj, inner, parent);
        Resolve(inner);
        stack_.pop_back();
        return obj;
    }

    void Resolve(FileScope& scope) {
        for (auto& ref : scope.ctx.References()) {
            auto it = scope.ids.find(ref.id);
            if (it == scope.ids.end())
                throw ContentError(scope.ctx.File(), ref.pointer, "refers to missing id '" + ref.id + "'");
            // The target can refuse, for which assign returns false and leaves the reason here for
            // the message.
            std::string why;
            if (!ref.assign(it->second, why))
                throw ContentError(scope.ctx.File(), ref.pointer, "'" + ref.id + "' " + why);
        }
        scope.ctx.References().clear();
    }

private:
    void Declare(FileScope& scope, const Json& id, Object* target) {
        LoadContext::Scope s(scope.ctx, "id");
        if (!id.is_string() || id.get<std::string>().empty()) scope.ctx.Fail("expected an id text");
        if (!scope.ids.emplace(id.get<std::string>(), target).second)
            scope.ctx.Fail("id '" + id.get<std::string>() + "' is declared twice");
    }

    // Applies the fields of one JSON object to obj. An absent key leaves that part alone, so an
    // override need only name what differs. With instance set, obj came from a template:
    // components are matched to existing ones before new ones are added, and overrides are
    // allowed.
    void Apply(const Json& j, SceneObject& obj, FileScope& scope, bool instance) {
        LoadContext& c = scope.ctx;
        static const std::array<const char*, 9> kKeys = {"name", "id", "active", "layer", "transform",
                                                          "components", "children", "template", "overrides"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::find_if(kKeys.begin(), kKeys.end(), [&](const char* k) { return it.key() == k; }) == kKeys.end()) {
                LoadContext::Scope s(c, it.key());
                c.Fail("unknown field of an object");
            }
        }
        if (auto it = j.find("name"); it != j.end()) {
            LoadContext::Scope s(c, "name");
            if (!it->is_string()) c.Fail("expected a text");
            obj.name = it->get<std::string>();
        }
        if (auto it = j.find("id"); it != j.end()) Declare(scope, *it, &obj);
        if (auto it = j.find("layer"); it != j.end()) {
            LoadContext::Scope s(c, "layer");
            int layer = -1;
            if (it->is_string()) {
                layer = LayerByName(it->get<std::string>());
                if (layer < 0) c.Fail("unknown layer '" + it->get<std::string>() + "'");
            } else {
                FieldCodec<int>::Load(*it, layer, c);
                if (layer < 0 || layer > 31) c.Fail("layer out of range (0 to 31)");
            }
            obj.setLayer(layer);
        }
        if (auto it = j.find("transform"); it != j.end()) LoadTransform(*it, obj.transform(), c);
        if (auto it = j.find("components"); it != j.end()) {
            LoadContext::Scope s(c, "components");
            if (!it->is_array()) c.Fail("expected a list of components");
            std::unordered_map<const TypeInfo*, int> seenOfType;
            for (size_t i = 0; i < it->size(); ++i) {
                LoadContext::Scope si(c, i);
                LoadComponent((*it)[i], obj, scope, instance, seenOfType);
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            LoadContext::Scope s(c, "children");
            if (!it->is_array()) c.Fail("expected a list of objects");
            for (size_t i = 0; i < it->size(); ++i) {
                LoadContext::Scope si(c, i);
                // Children listed on an instance are added to those of the template. Changing an
                // existing child takes an override.
                Build((*it)[i], scope, &obj.transform());
            }
        }
        if (auto it = j.find("overrides"); it != j.end()) {
            LoadContext::Scope s(c, "overrides");
            if (!instance) c.Fail("overrides belong to a template instance");
            if (!it->is_object()) c.Fail("expected {\"Child/Path\": {...}}");
            for (auto o = it->begin(); o != it->end(); ++o) {
                LoadContext::Scope so(c, o.key());
                // Runs after the children were built, so a path can also lead to a child added
                // just above.
                Transform* t = obj.transform().Find(o.key());
                if (!t) c.Fail("the template has no child '" + o.key() + "'");
                if (!o->is_object()) c.Fail("expected an object");
                // Apply accepts this key because Build has normally dealt with it already. No
                // Build comes before an override, so the key would be ignored without a word.
                if (o->contains("template")) c.Fail("an override cannot instance a template");
                // Uses the scope of the file that holds the override, so an id given here names an
                // object inside the template for references in this file.
                Apply(*o, t->sceneObject(), scope, true);
            }
        }
        // Comes last, when components, children and overrides are in place.
        if (auto it = j.find("active"); it != j.end()) {
            LoadContext::Scope s(c, "active");
            bool active = true;
            FieldCodec<bool>::Load(*it, active, c);
            obj.SetActive(active);
        }
    }

    // Sets only the parts that are present, so an override of the position keeps the template's
    // rotation and scale.
    void LoadTransform(const Json& j, Transform& t, LoadContext& c) {
        LoadContext::Scope s(c, "transform");
        if (!j.is_object()) c.Fail("expected {\"position\", \"rotation\", \"scale\"}");
        for (auto it = j.begin(); it != j.end(); ++it) {
            LoadContext::Scope k(c, it.key());
            if (it.key() == "position") {
                Vec3 p(0.0f);
                FieldCodec<Vec3>::Load(*it, p, c);
                t.setLocalPosition(p);
            } else if (it.key() == "rotation") {
                if (it->is_number()) {
                    float z = 0;
                    FieldCodec<float>::Load(*it, z, c);
                    t.setLocalRotation(QuatFromZ(z));
                } else {
                    Vec3 e(0.0f);
                    FieldCodec<Vec3>::Load(*it, e, c);
                    t.setLocalEulerAngles(e);
                }
            } else if (it.key() == "scale") {
                if (it->is_number()) {
                    float f = 1;
                    FieldCodec<float>::Load(*it, f, c);
                    t.setLocalScale(Vec3(f));
                } else {
                    // Starts at 1 so that a list of two leaves z unscaled: [2, 3] becomes (2, 3,
                    // 1).
                    float f[3] = {1, 1, 1};
                    if (!it->is_array() || it->size() < 2 || it->size() > 3) c.Fail("expected a number or a list of 2 or 3 numbers");
                    for (size_t i = 0; i < it->size(); ++i) {
                        LoadContext::Scope si(c, i);
                        FieldCodec<float>::Load((*it)[i], f[i], c);
                    }
                    t.setLocalScale(Vec3(f[0], f[1], f[2]));
                }
            } else {
                c.Fail("unknown field of a transform");
            }
        }
    }

    void LoadComponent(const Json& j, SceneObject& obj, FileScope& scope, bool instance,
                       std::unordered_map<const TypeInfo*, int>& seenOfType) {
        LoadContext& c = scope.ctx;
        if (!j.is_object()) c.Fail("expected a component {\"type\": ...}");
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string()) c.Fail("a component needs a \"type\"");
        const std::string typeName = typeIt->get<std::string>();
        const TypeInfo* type = TypeRegistry::Global().Find(typeName);
        if (!type) {
            LoadContext::Scope s(c, "type");
            c.Fail("unknown component type '" + typeName + "'");
        }
        Component* comp = nullptr;
        if (instance) {
            // The n-th component of a type in the overrides changes the n-th one of the template.
            const int nth = seenOfType[type]++;
            // The second entry of a type has nth 1, so the loop passes the first existing
            // component of that type and stops at the next. If the template has too few, comp
            // stays null and a new component is added.
            int k = 0;
            for (const auto& existing : obj.components())
                if (existing->Type() == type && k++ == nth) { comp = existing.get(); break; }
        }
        if (!comp) comp = obj.AddComponent(typeName);
        // Describe asks for its fields by name through f, which notes them in seen. Whatever else
        // the JSON holds is unknown to the component, so the check has to follow Describe.
        std::vector<std::string> seen;
        Fields f = Fields::ForLoad(j, c, seen);
        comp->Describe(f);
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "type" || it.key() == "id") continue;
            if (std::find(seen.begin(), seen.end(), it.key()) == seen.end()) {
                LoadContext::Scope s(c, it.key());
                c.Fail("unknown field of " + typeName);
            }
        }
        if (auto it = j.find("id"); it != j.end()) Declare(scope, *it, comp);
    }

    World& world_;
    std::vector<fs::path> stack_;
};

// Builds the objects of `j` inside one batch; on any error everything built is destroyed again.
std::vector<SceneObject*> BuildAll(World& world, const Json& j, const std::string& label, Transform* parent) {
    std::vector<SceneObject*> built;
    // Everything this call makes is appended after the objects that were there before.
    auto container = [&]() -> const std::vector<std::unique_ptr<SceneObject>>& {
        return parent ? parent->sceneObject().children() : world.ActiveScene().roots();
    };
    // The rollback destroys all that lies behind this count, so nothing unrelated may be added to
    // the same container during the build.
    const size_t before = container().size();
    world.BeginBatch();
    try {
        FileScope scope(label);
        Builder b(world);
        // A JSON object with "objects" is a list and may give any number of results; every other
        // form is a single object and gives exactly one.
        if (j.is_object() && j.contains("objects")) {
            for (auto it = j.begin(); it != j.end(); ++it)
                if (it.key() != "objects") {
                    LoadContext::Scope s(scope.ctx, it.key());
                    scope.ctx.Fail("unknown field of a scene");
                }
            const Json& list = j["objects"];
            LoadContext::Scope s(scope.ctx, "objects");
            if (!list.is_array()) scope.ctx.Fail("expected a list of objects");
            for (size_t i = 0; i < list.size(); ++i) {
                LoadContext::Scope si(scope.ctx, i);
                built.push_back(&b.Build(list[i], scope, parent));
            }
        } else {
            built.push_back(&b.Build(j, scope, parent));
        }
        // One scope serves the whole list, so its objects can refer to each other in either
        // direction.
        b.Resolve(scope);
    } catch (...) {
        while (container().size() > before) world.DestroyImmediate(*container().back());
        // The batch must be closed on both ways out. The loop before this works from the newest
        // object back and ends only because DestroyImmediate shrinks the container at once.
        world.EndBatch();
        throw;
    }
    world.EndBatch();
    return built;
}

}  // namespace

void SetRoot(const fs::path& root) { RootPath() = root; }
const fs::path& Root() { return RootPath(); }

void SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer > 31) throw GameError("Layer out of range: " + std::to_string(layer));
    LayerNames()[layer] = name;
}

// Returns -1 for an unknown name. Unnamed layers are skipped, so an empty text finds nothing, and
// if two layers share a name the lower index wins.
int LayerByName(const std::string& name) {
    auto& names = LayerNames();
    for (int i = 0; i < 32; ++i)
        if (!names[i].empty() && names[i] == name) return i;
    return -1;
}

const std::string& LayerName(int layer) {
    static const std::string none;
    return layer >= 0 && layer < 32 ? LayerNames()[layer] : none;
}

std::vector<SceneObject*> LoadText(World& world, const std::string& json, const std::string& label, Transform* parent) {
    return BuildAll(world, ParseText(json, label), label, parent);
}

Scene& LoadSceneFile(World& world, const fs::path& file, const std::string& sceneName) {
    // Parsed before the world is touched, so a file that is not valid JSON leaves no empty scene
    // behind.
    const Json j = ParseFile(file);
    const std::string name = sceneName.empty() ? file.stem().string() : sceneName;
    const bool first = world.Scenes().empty();
    Scene* previous = first ? nullptr : &world.ActiveScene();
    Scene& scene = world.CreateScene(name);
    // Objects without a parent go to the active scene, so the new scene has to be active while
    // they are built. Afterwards the previous one is restored; the first scene of a world has no
    // predecessor and stays active.
    world.SetActiveScene(scene);
    try {
        BuildAll(world, j, file.string(), nullptr);
    } catch (...) {
        // Switched back first, so that with a previous scene the one being removed is no longer
        // active.
        if (previous) world.SetActiveScene(*previous);
        world.RemoveScene(scene);
        throw;
    }
    if (previous) world.SetActiveScene(*previous);
    if (first) world.time().sceneLoadedAt = world.time().time;
    return scene;
}

Scene& LoadSceneAdditive(World& world, const std::string& name) {
    return LoadSceneFile(world, Root() / "scenes" / (name + ".json"), name);
}

SceneObject& InstantiateTemplate(World& world, const std::string& templatePath, Transform* parent) {
    Json j;
    // Wrapping the path in a small object sends it through BuildAll, with the same batch, rollback
    // and check for loops. This form yields exactly one object, so front() is valid.
    j["template"] = templatePath;
    return *BuildAll(world, j, templatePath, parent).front();
}

// Lists the living objects of all scenes in one flat array, where the path tells their place in
// the tree. Components are written by the same Describe that loads them.
Json Dump(World& world) {
    Json out;
    out["frame"] = world.time().frameCount;
    out["time"] = FieldCodec<float>::Save(static_cast<float>(world.time().time));
    Json objects = Json::array();
    for (Scene* scene : world.Scenes())
        for (SceneObject* root : scene->GetRootObjects())
            root->VisitTree([&](SceneObject& o) {
                if (!o.IsAlive()) return;
                Json e;
                e["scene"] = scene->name();
                e["path"] = o.Path();
                e["activeSelf"] = o.activeSelf();
                e["activeInHierarchy"] = o.activeInHierarchy();
                e["layer"] = o.layer();
                e["position"] = FieldCodec<Vec3>::Save(o.transform().position());
                Json comps = Json::array();
                for (const auto& comp : o.components()) {
                    if (!comp->IsAlive()) continue;
                    Json cj;
                    cj["type"] = comp->Type() ? comp->Type()->name : "?";
                    // The fields are written into cj through f, so cj may be moved away only after
                    // Describe.
                    Fields f = Fields::ForSave(cj);
                    comp->Describe(f);
                    comps.push_back(std::move(cj));
                }
                e["components"] = std::move(comps);
                objects.push_back(std::move(e));
            });
    out["objects"] = std::move(objects);
    return out;
}

}  // namespace Zelvo::Platform::Content
