/*
 * Checks an address against two accepted forms and hands it to the opener kept in the world's
 * global slot. LinkOpener::Open runs the check first and then the virtual OpenAddress, which
 * either logs the address or starts a child process. The system opener remembers its children and
 * collects finished ones on later calls.
 */
#include "platform/ui/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/World.h"

extern char** environ;

namespace Zelvo::Platform {

namespace {

// The pointer is never null: it starts with a logging opener and Install replaces null with a new
// one, so Of can dereference it directly.
struct OpenerSlot {
    std::unique_ptr<LinkOpener> opener = std::make_unique<LoggingLinkOpener>();
};

bool SafeCharacters(const std::string& s) {
    for (unsigned char c : s) {
        if (c <= 0x20 || c >= 0x7f) return false;  // spaces, control characters, anything not ASCII
        if (std::strchr("\"'<>\\`", c)) return false;
    }
    return true;
}

}  // namespace

bool IsOpenableAddress(const std::string& address) {
    if (!SafeCharacters(address)) return false;
    static const std::string https = "https://", mailto = "mailto:";
    if (address.rfind(https, 0) == 0) {
        const std::string rest = address.substr(https.size());
        const size_t hostEnd = rest.find_first_of("/?#");
        const std::string host = rest.substr(0, hostEnd);
        return !host.empty() && host.find('@') == std::string::npos;
    }
    if (address.rfind(mailto, 0) == 0) {
        const std::string rest = address.substr(mailto.size());
        const std::string to = rest.substr(0, rest.find('?'));
        const size_t at = to.find('@');
        // Exactly one '@' with text on both sides: "a@b" passes, "@b", "a@" and "a@b@c" do not.
        return at != std::string::npos && at > 0 && at + 1 < to.size() && to.find('@', at + 1) == std::string::npos;
    }
    return false;
}

LinkOpener& LinkOpener::Of(World& world) { return *world.Global<OpenerSlot>().opener; }

void LinkOpener::Install(World& world, std::unique_ptr<LinkOpener> opener) {
    world.Global<OpenerSlot>().opener = opener ? std::move(opener) : std::make_unique<LoggingLinkOpener>();
}

bool LinkOpener::Open(World& world, const std::string& address) {
    if (!IsOpenableAddress(address)) {
        Log::Warning("Refused to open an address that is not https or mailto: " + address);
        return false;
    }
    return Of(world).OpenAddress(address);
}

bool LoggingLinkOpener::OpenAddress(const std::string& address) {
    Log::Info("Would open: " + address);
    return true;
}

SystemLinkOpener::~SystemLinkOpener() { Reap(); }

void SystemLinkOpener::Reap() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        // WNOHANG returns 0 while the child still runs, so this never blocks; an ended child or an
        // error drops the entry.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

bool SystemLinkOpener::OpenAddress(const std::string& address) {
    Reap();
    // The address is one argument of its own; no shell ever sees it.
    std::string program = program_, argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not through errno.
    const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        Log::Error("Could not open " + address + " with " + program_ + ": " + std::strerror(err));
        return false;
    }
    children_.push_back(pid);
    return true;
}

}  // namespace Zelvo::Platform
