// Replays every saved input of every fuzz target: its seeds (the real files named in seeds.txt),
// the minimised corpus (corpus/<target>/) and the inputs that once found a fault
// (crashes/<target>/). A target that crashes, reports to a sanitizer or throws anything but a
// clean refusal fails its test here, in the normal build.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// The build renames each target's entry points to Fuzz<Name>Input and Fuzz<Name>Init.
#define TOYTOWN_FUZZ_TARGETS(X) X(Content) X(Animation) X(Sound) X(Touch) X(Physics) X(Sorting) X(Store) X(Locale)
#define TOYTOWN_DECLARE(Name)                                                \
    extern "C" int Fuzz##Name##Input(const uint8_t* data, size_t size);      \
    extern "C" int Fuzz##Name##Init(int* argc, char*** argv);
TOYTOWN_FUZZ_TARGETS(TOYTOWN_DECLARE)

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;  // the folder names: corpus/<name>, crashes/<name>
    int (*input)(const uint8_t*, size_t);
    int (*init)(int*, char***);
};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

// The files seeds.txt names for `target` ("target: path path ..."), relative to the repository.
std::vector<fs::path> Seeds(const std::string& target) {
    const fs::path here = TOYTOWN_FUZZ_DIR, repository = here.parent_path().parent_path();
    std::ifstream in(here / "seeds.txt");
    std::vector<fs::path> out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(target + ":", 0) != 0) continue;
        std::istringstream paths(line.substr(target.size() + 1));
        for (std::string p; paths >> p;) {
            const fs::path at = repository / p;
            if (fs::is_regular_file(at)) out.push_back(at);
            for (const fs::path& f : FilesIn(at))
                if (f.extension() == ".json" || f.extension() == ".txt") out.push_back(f);
        }
    }
    return out;
}

class Replay : public ::testing::TestWithParam<Target> {};

TEST_P(Replay, EverySavedInputIsHandled) {
    const Target& t = GetParam();
    int argc = 1;
    char arg0[] = "replay";
    char* args[] = {arg0, nullptr};
    char** argv = args;
    t.init(&argc, &argv);
    const std::string name = Lower(t.name);
    const fs::path here = TOYTOWN_FUZZ_DIR;
    const auto corpus = FilesIn(here / "corpus" / name), crashes = FilesIn(here / "crashes" / name);
    EXPECT_FALSE(corpus.empty()) << "no saved corpus for " << name;
    for (const auto& list : {Seeds(name), corpus, crashes})
        for (const fs::path& file : list) {
            SCOPED_TRACE(file.string());
            std::ifstream in(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            try {
                EXPECT_EQ(t.input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
            } catch (const std::exception& e) {
                ADD_FAILURE() << file.string() << ": escaped: " << e.what();
            }
        }
}

#define TOYTOWN_TARGET(Name) Target{#Name, &Fuzz##Name##Input, &Fuzz##Name##Init},
const Target kTargets[] = {TOYTOWN_FUZZ_TARGETS(TOYTOWN_TARGET)};
INSTANTIATE_TEST_SUITE_P(Loaders, Replay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& i) { return std::string(i.param.name); });

}  // namespace
