// The settings store, two ways per input, each with a good backup beside the file:
//   - the input is the settings file: whatever it holds, the store opens, and a file it refuses is
//     moved aside with the backup used in its place;
//   - the input damages a good settings file (up to three flipped bits, and a cut-off end when
//     its length leaves one byte over): a damaged file is never read as values, the backup is.

#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzSupport.h"
#include "platform/store/Store.h"

using namespace Zelvo;
using namespace Zelvo::Platform;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Files as the store itself writes them: the backup {"backup": 1}, and the good file.
std::string& Backup() {
    static std::string bytes;
    return bytes;
}
std::string& Good() {
    static std::string bytes;
    return bytes;
}

std::string Made(const char* name, void (*fill)(Store&)) {
    const fs::path file = Fuzz::Scratch() / name;
    {
        Store s(file);
        fill(s);
    }
    return Slurp(file);
}

// Opens the store on `bytes` with the backup beside it; answers whether the file was refused.
bool Open(const std::string& bytes, Store*& out, std::unique_ptr<Store>& keep) {
    const fs::path file = Fuzz::Scratch() / "settings.json";
    std::error_code ec;
    for (const char* suffix : {"", ".tmp", ".bak", ".damaged"}) fs::remove(file.string() + suffix, ec);
    Fuzz::WriteFile(file.string() + ".bak", Backup());
    Fuzz::WriteFile(file, bytes);
    keep = std::make_unique<Store>(file);
    out = keep.get();
    const bool refused = fs::exists(file.string() + ".damaged", ec);
    if (refused && out->GetFloat("backup") != 1.0f) Fuzz::Fault("a refused settings file without the backup in its place");
    return refused;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Quiet();
    Backup() = Made("backup.json", [](Store& s) { s.SetFloat("backup", 1.0f); });
    Good() = Made("good.json", [](Store& s) {
        s.SetFloat("sound_volume", 0.0f);
        s.SetString("collection_mailbox", "0,3,7");
        s.SetFloat("scale", 12.5f);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Store* store = nullptr;
    std::unique_ptr<Store> keep;

    // The input as the file.
    Open(Fuzz::Text(data, size), store, keep);
    (void)store->GetFloat("sound_volume", 1.0f);
    (void)store->GetString("collection_mailbox");

    // The input as damage to a good file.
    std::string damaged = Good();
    for (size_t i = 0; i + 3 <= size && i < 9; i += 3) {
        const size_t at = ((size_t{data[i]} << 8) | data[i + 1]) % damaged.size();
        damaged[at] = static_cast<char>(damaged[at] ^ (1 << (data[i + 2] & 7)));
    }
    if (size % 3 == 1) damaged.resize(damaged.size() * data[size - 1] / 256);
    if (damaged != Good() && !Open(damaged, store, keep)) Fuzz::Fault("a damaged settings file was read as values");
    return 0;
}
