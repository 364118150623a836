#pragma once
// Opening an address (a web page or an e-mail) in the system's browser or mail program.
//
// Only two kinds of address are ever opened: "https://" followed by a host, and "mailto:"
// followed by an address with an '@'; both in printable ASCII without spaces or quotes. Anything
// else is refused and logged.
//
// The system opener runs xdg-open with the address as its one argument, started directly
// (posix_spawnp, no shell), so nothing in an address can run a command. A world starts with an
// opener that only logs what it would open; the windowed game installs the system's opener, and
// tests install a fake that records.

#include <memory>
#include <string>
#include <vector>

namespace Zelvo::Platform {

class World;

// True for the addresses that may be opened (see above).
bool IsOpenableAddress(const std::string& address);

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // Opens an address that IsOpenableAddress accepted; false when it could not be opened.
    virtual bool OpenAddress(const std::string& address) = 0;

    // The opener of `world` (one that logs, until another is installed).
    static LinkOpener& Of(World& world);
    static void Install(World& world, std::unique_ptr<LinkOpener> opener);
    // Checks the address, then hands it to the world's opener. False (and logged) when it is
    // refused or cannot be opened.
    static bool Open(World& world, const std::string& address);
};

// Logs "Would open: <address>" and opens nothing (headless runs).
class LoggingLinkOpener : public LinkOpener {
public:
    bool OpenAddress(const std::string& address) override;
};

// Starts `program` (xdg-open unless told otherwise) with the address as its only argument.
class SystemLinkOpener : public LinkOpener {
public:
    explicit SystemLinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~SystemLinkOpener() override;
    bool OpenAddress(const std::string& address) override;

private:
    void Reap();
    std::string program_;
    std::vector<int> children_;
};

}  // namespace Zelvo::Platform
