// Loading scenes and templates, overrides, the dump, and every kind of bad content file.

#include <gtest/gtest.h>

#include <fstream>

#include "TestWorld.h"

using namespace Zelvo::Testing;
namespace fs = std::filesystem;

namespace {

// Loads small JSON texts into a world and checks the objects, fields and dump that come out, or
// the error and the untouched world when the text is bad. This component offers the loader a
// number of each kind, a string and a reference to fill. Tests that need files on disk make a
// TempContent first: it points the content root at a folder of its own, so relative paths resolve
// there, and restores the old root when it goes out of scope. Counting objects before and after a
// failed load shows whether anything was left.
class Probe : public Behaviour {
public:
    int count = 0;
    float speed = 0;
    std::string label;
    Handle<SceneObject> other;
    bool created = false;
    // These names are the keys that content may use for a Probe. A key not listed here, such as
    // the misspelt cuont below, is refused as an unknown field.
    void Describe(Fields& f) override {
        Behaviour::Describe(f);
        f("count", count, 1);
        f("speed", speed, 0.5f);
        f("label", label, std::string("probe"));
        f("other", other);
    }
    void Created() override { created = true; }
};
// Makes the type known to the loader, so that content can ask for it with "type": "Probe".
ZELVO_REGISTER(Probe)

// A content folder of its own for each test.
struct TempContent {
    fs::path root;
    // Set before the constructor body runs, so it still holds the root from before SetRoot.
    fs::path previous = Content::Root();
    TempContent() {
        // Process id and test name together keep tests and parallel runs apart. The name is read
        // from the running test, so this can only be built inside one.
        root = fs::temp_directory_path() / ("toytown-content-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that broke off may have left a folder of the same name; its files must
        // not be loaded here.
        fs::remove_all(root);
        fs::create_directories(root / "templates");
        fs::create_directories(root / "scenes");
        Content::SetRoot(root);
    }
    ~TempContent() {
        // The root goes back first, so it does not point at a folder already removed.
        Content::SetRoot(previous);
        fs::remove_all(root);
    }
    void Write(const std::string& rel, const std::string& text) {
        // Creates no folders: only templates and scenes exist to write into.
        std::ofstream(root / rel) << text;
    }
};

size_t ObjectCount(World& w) {
    size_t n = 0;
    // Walks every tree in every scene, so a child left under an older object counts too.
    for (Scene* s : w.Scenes())
        for (SceneObject* r : s->GetRootObjects()) r->VisitTree([&](SceneObject&) { ++n; });
    return n;
}

}  // namespace

TEST(Content, TemplateInstanceWithOverrides) {
    TestWorld w;
    TempContent c;
    c.Write("templates/apple.json", R"({
        // comments are allowed
        "name": "Apple", "id": "self",
        "components": [{"type": "Probe", "count": 3, "other": {"ref": "self"}}],
        "children": [{"name": "Stem", "components": [{"type": "Probe", "label": "stem"}]}]})");
    // The instance's own components apply to the template's root; overrides reach the children,
    // keyed by name.
    w.Load(R"({"objects": [{"template": "templates/apple.json", "name": "Red", "transform": {"position": [2, 1]},
        "components": [{"type": "Probe", "speed": 4}],
        "overrides": {"Stem": {"components": [{"type": "Probe", "count": 9}]}}}]})");
    auto& p = w.Get<Probe>("Red");
    EXPECT_EQ(p.count, 3);         // from the template
    EXPECT_FLOAT_EQ(p.speed, 4);   // from the instance
    EXPECT_EQ(p.other.Get(), &w.Object("Red"));  // the template's own id, resolved in its file
    // The override changes count alone; the label still comes from the template.
    EXPECT_EQ(w.Get<Probe>("Red/Stem").count, 9);
    EXPECT_EQ(w.Get<Probe>("Red/Stem").label, "stem");
    EXPECT_TRUE(p.created);
    // The instance's Probe is merged into the template's, not added as a second one.
    EXPECT_EQ(w.Object("Red").components().size(), 1u);
}

TEST(Content, SceneFilesLoadAdditivelyByName) {
    TestWorld w;
    TempContent c;
    c.Write("scenes/street.json", R"({"objects": [{"name": "A"}, {"name": "B", "active": false}]})");
    // The plain name stands for scenes/street.json under the content root, and becomes the scene's
    // name.
    Scene& s = Content::LoadSceneAdditive(w.world, "street");
    EXPECT_EQ(s.name(), "street");
    ASSERT_EQ(s.GetRootObjects().size(), 2u);
    EXPECT_FALSE(w.Object("B").activeSelf());
}

TEST(Content, BadFilesNameTheFileAndThePlaceAndLeaveNothing) {
    struct Case {
        const char* what;
        std::string text;
        std::string place;   // expected start of the place
        std::string reason;  // expected part of the reason
    };
    // 1e999 is too big even for a double and is refused while the text is parsed, hence line and
    // column. 1e300 fits a double but not a float, so the field itself is blamed. 4294967296 is
    // 2^32, which would turn into 0 if cut to 32 bits.
    const std::vector<Case> cases = {
        {"malformed", R"({"objects": [{"name": "A",}]})", "line 1, column 27", "not valid JSON"},
        {"unknown type", R"({"objects": [{"name": "A"}, {"components": [{"type": "Nope"}]}]})", "/objects/1/components/0/type", "unknown component type 'Nope'"},
        {"unknown field", R"({"objects": [{"components": [{"type": "Probe", "cuont": 1}]}]})", "/objects/0/components/0/cuont", "unknown field of Probe"},
        {"unknown object field", R"({"objects": [{"nmae": "A"}]})", "/objects/0/nmae", "unknown field"},
        {"wrong kind", R"({"objects": [{"components": [{"type": "Probe", "count": "three"}]}]})", "/objects/0/components/0/count", "expected a whole number"},
        {"too large", R"({"objects": [{"components": [{"type": "Probe", "speed": 1e999}]}]})", "line 1, column 57", "number too large: 1e999"},
        {"float overflow", R"({"objects": [{"components": [{"type": "Probe", "speed": 1e300}]}]})", "/objects/0/components/0/speed", "out of range"},
        {"int overflow", R"({"objects": [{"components": [{"type": "Probe", "count": 4294967296}]}]})", "/objects/0/components/0/count", "out of range"},
        {"missing id", R"({"objects": [{"name": "A"}, {"components": [{"type": "Probe", "other": {"ref": "ghost"}}]}]})", "/objects/1/components/0/other", "missing id 'ghost'"},
        {"twice declared id", R"({"objects": [{"id": "a"}, {"id": "a"}]})", "/objects/1/id", "declared twice"},
        {"bad layer", R"({"objects": [{"layer": 40}]})", "/objects/0/layer", "out of range"},
        {"bad transform", R"({"objects": [{"transform": {"position": [1]}}]})", "/objects/0/transform/position", "expected a list"},
    };
    for (const auto& k : cases) {
        TestWorld w;
        // With an object already there, the count also shows that a failed load does not clear
        // away what was loaded before.
        w.Load(R"({"name": "Existing"})");
        const size_t before = ObjectCount(w.world);
        try {
            Content::LoadText(w.world, k.text, "bad.json");
            ADD_FAILURE() << k.what << ": loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.File(), "bad.json") << k.what;
            // rfind from position 0 tests for a prefix, so the place may go deeper than the case
            // says.
            EXPECT_EQ(e.Place().rfind(k.place, 0), 0u) << k.what << ": " << e.what();
            EXPECT_NE(e.Reason().find(k.reason), std::string::npos) << k.what << ": " << e.what();
        }
        // In some cases the first object is sound and the second is bad; the sound one must not
        // stay either.
        EXPECT_EQ(ObjectCount(w.world), before) << k.what;
        w.Step();  // nothing half-loaded runs either
    }
}

TEST(Content, TemplateThatInstancesItselfFails) {
    TestWorld w;
    TempContent c;
    c.Write("templates/a.json", R"({"name": "A", "children": [{"template": "templates/b.json"}]})");
    c.Write("templates/b.json", R"({"name": "B", "children": [{"template": "templates/a.json"}]})");
    try {
        Content::InstantiateTemplate(w.world, "templates/a.json");
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(e.Reason().find("instances itself"), std::string::npos) << e.what();
        // The circle closes in b.json, where a.json is asked for again, so that file is named and
        // not the one first loaded.
        EXPECT_NE(e.File().find("b.json"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ObjectCount(w.world), 0u);
}

TEST(Content, MissingSceneAndBadSceneLeaveNoScene) {
    TestWorld w;
    TempContent c;
    c.Write("scenes/broken.json", R"({"objects": [{"components": [{"type": "Probe", "count": true}]}]})");
    // A scene without a file throws the same ContentError as a scene with a bad field.
    EXPECT_THROW(Content::LoadSceneAdditive(w.world, "nowhere"), ContentError);
    EXPECT_THROW(Content::LoadSceneAdditive(w.world, "broken"), ContentError);
    EXPECT_EQ(w.world.FindScene("broken"), nullptr);
}

TEST(Content, DumpListsObjectsWithFields) {
    TestWorld w;
    w.Load(R"({"name": "A", "transform": {"position": [1, 2, 0]},
               "children": [{"name": "B", "active": false, "components": [{"type": "Probe", "count": 7}]}]})");
    w.Step(2);
    Json d = Content::Dump(w.world);
    EXPECT_EQ(d["frame"], 2);
    // The dump is one flat list with the parent ahead of its child, so B is the second entry.
    ASSERT_EQ(d["objects"].size(), 2u);
    const Json& b = d["objects"][1];
    EXPECT_EQ(b["path"], "A/B");
    EXPECT_EQ(b["activeSelf"], false);
    // B sets no position of its own; the dump gives its place in the world, taken from A.
    EXPECT_EQ(b["position"], Json::parse("[1, 2, 0]"));
    EXPECT_EQ(b["components"][0]["type"], "Probe");
    EXPECT_EQ(b["components"][0]["count"], 7);
}
