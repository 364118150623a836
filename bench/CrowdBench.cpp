// A crowded street, headless: the street's floor widened, its five characters, N things that can be
// picked up standing in rows, and one finger dragging one of them along a path through the whole
// run. Reports, for N = 100, 1,000 and 10,000 (or the counts given):
//   - CPU time per frame (thread CPU time of World::Step), median and 99th percentile after a
//     warm-up;
//   - heap allocations per frame in the measured frames (this program counts every operator new),
//     and how many measured frames allocated at all;
//   - peak memory (the maximum resident set of the process that ran the scene);
//   - the CPU time of tearing the scene down;
// and once: the CPU time of `toytown --headless --frames 1` (start-up to the first frame, with
// its peak memory).
//
// Every figure is the median of several runs, each in a fresh process so that peak memory is the
// scene's own. Usage:
//   build/release/bench/bench_crowd [--runs R] [--frames F] [--warmup W] [--cpu K] [N ...]
// --cpu pins the runs to one core (e.g. --cpu 3). To see where a measured frame allocates:
//   build/release/bench/bench_crowd --child 1000 --where 20 2>&1 | c++filt The idle cost of the game's window is measured by
// bench/window_idle.sh.

#include <execinfo.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "physics/PhysicsRoom.h"
#include "platform/content/Content.h"
#include "platform/core/Launch.h"
#include "platform/store/Store.h"
#include "platform/core/Core.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

extern char** environ;

// ---- Counting every heap allocation of this program ------------------------------------------

// The replacements pair malloc with free; GCC, seeing operator new inlined into a free, warns of a
// mismatch that is not one.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<uint64_t> g_allocations{0};
// --where: the call stacks of the first allocations in measured frames go to standard error.
int g_traceLeft = 0;
bool g_tracing = false, g_inTrace = false;

void Trace() {
    if (!g_tracing || g_traceLeft <= 0 || g_inTrace) return;
    g_inTrace = true;
    --g_traceLeft;
    void* frames[24];
    const int n = backtrace(frames, 24);
    static const char line[] = "---- allocation in a measured frame\n";
    (void)!write(2, line, sizeof line - 1);
    backtrace_symbols_fd(frames, n, 2);
    g_inTrace = false;
}
}  // namespace

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Trace();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Trace();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    Trace();
    const std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

using namespace Zelvo::Platform;

namespace {

// The things in the rows, in turn.
const char* const kItems[] = {"templates/food/apple.json", "templates/holdables/teddy.json",
                              "templates/food/banana.json", "templates/holdables/ice_cream.json"};
constexpr int kRows = 8;
constexpr float kColumnStep = 0.9f, kFirstRowY = 0.3f, kRowStep = 0.45f, kFirstColumnX = -6.0f;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(q * static_cast<double>(v.size()))) - 1);
    return v[i];
}

// Where the finger is in frame `f` of the drag: a slow loop over the front of the street.
Vec2 FingerPath(Vec2 start, int f) {
    const float t = static_cast<float>(f) / 60.0f;
    return start + Vec2(1.5f * std::sin(t * 0.9f), 0.8f * (1.0f - std::cos(t * 1.3f)));
}

Vec2 ToScreen(Vec2 world) {
    const Vec3 s = Camera::Main()->WorldToScreenPoint(Vec3(world, 0.0f));
    return {s.x, s.y};
}

// The street with its floor widened to hold `count` things in rows, started without its intro
// (which keeps touches from the street until its camera arrives).
void BuildScene(World& world, int count) {
    LaunchSwitches::Of(world).Set("skip-intro");
    Physics2D::LoadContentSettings();
    Content::LoadSceneAdditive(world, "street");
    const int columns = (count + kRows - 1) / kRows;
    const float right = kFirstColumnX + static_cast<float>(columns) * kColumnStep + 2.0f;
    // The street's room, wherever the scene keeps it.
    SceneObject* room = nullptr;
    for (SceneObject* root : world.ActiveScene().GetRootObjects())
        root->VisitTree([&room](SceneObject& o) {
            if (!room && o.GetComponent<Zelvo::Core::PhysicsRoom>()) room = &o;
        });
    if (!room || !room->GetComponent<BoxCollider2D>()) throw std::runtime_error("the street has no room");
    // Widened to the right, from the street's left edge to past the last column.
    auto* floor = room->GetComponent<BoxCollider2D>();
    const float left = room->transform().position().x - floor->size().x / 2.0f;
    const float width = std::max(floor->size().x, right - left);
    floor->setSize({width, floor->size().y});
    floor->setOffset({left + width / 2.0f - room->transform().position().x, floor->offset().y});
    SceneObject& crowd = world.CreateObject("Crowd");
    for (int i = 0; i < count; ++i) {
        SceneObject& o = Content::InstantiateTemplate(world, kItems[i % 4], &crowd.transform());
        const int column = i / kRows, row = i % kRows;
        o.transform().setPosition(Vec3(kFirstColumnX + column * kColumnStep, kFirstRowY + row * kRowStep, 0.0f));
    }
}

struct Figures {
    double median = 0, p99 = 0, allocationsPerFrame = 0, framesAllocating = 0, peakMiB = 0, exitMs = 0,
           loadMs = 0;
    bool dragged = false;
};

// One run of the scene in this process.
Figures RunScene(int count, int warmup, int frames) {
    Log::SetConsole(false);
    Content::SetRoot(TOYTOWN_CONTENT_DIR);
    // Settings of its own, so that the player's are neither read nor changed.
    const auto settings = std::filesystem::temp_directory_path() / ("bench_crowd_" + std::to_string(getpid()) + ".json");
    Store::SetPath(settings);
    Figures out;
    auto* world = new World(1);
    const double loadStart = ThreadCpuMs();
    BuildScene(*world, count);
    world->Step(1.0f / 60.0f);
    out.loadMs = ThreadCpuMs() - loadStart;

    // The dragged thing: the first of the front row, picked up in the first warm-up frame.
    const Vec2 start(kFirstColumnX, kFirstRowY + 0.3f);
    InputService& input = InputService::Of(*world);
    for (int i = 0; i < 30; ++i) world->Step(1.0f / 60.0f);  // everything placed on the floor
    input.FingerDown(0, ToScreen(start));
    std::vector<double> times;
    times.reserve(static_cast<size_t>(frames));
    uint64_t allocations = 0;
    int allocating = 0;
    Transform& held = *world->Find("Crowd")->transform().GetChild(0);
    const Vec3 resting = held.position();
    float farthest = 0.0f;
    for (int f = 1; f <= warmup + frames; ++f) {
        input.FingerMove(0, ToScreen(FingerPath(start, f)));
        const uint64_t a0 = g_allocations.load(std::memory_order_relaxed);
        g_tracing = f > warmup;
        const double t0 = ThreadCpuMs();
        world->Step(1.0f / 60.0f);
        const double t1 = ThreadCpuMs();
        g_tracing = false;
        const uint64_t a1 = g_allocations.load(std::memory_order_relaxed);
        if (f <= warmup) continue;
        times.push_back(t1 - t0);
        allocations += a1 - a0;
        if (a1 != a0) ++allocating;
        farthest = std::max(farthest, glm::length(Vec2(held.position() - resting)));
    }
    out.dragged = farthest > 0.5f;
    input.FingerUp(0);
    world->Step(1.0f / 60.0f);
    out.median = Percentile(times, 0.5);
    out.p99 = Percentile(times, 0.99);
    out.allocationsPerFrame = static_cast<double>(allocations) / frames;
    out.framesAllocating = allocating;
    const double exitStart = ThreadCpuMs();
    delete world;
    out.exitMs = ThreadCpuMs() - exitStart;
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    out.peakMiB = static_cast<double>(ru.ru_maxrss) / 1024.0;
    std::error_code ec;
    std::filesystem::remove(settings, ec);
    return out;
}

// Runs `argv` as a child process; its standard output goes to `out`, its resource use to `ru`.
bool RunChild(std::vector<std::string> args, std::string& out, rusage& ru) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        return false;
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    if (wait4(pid, &status, 0, &ru) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> v) { return Percentile(std::move(v), 0.5); }

std::string SelfPath() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    path[n] = 0;
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5, frames = 600, warmup = 240, cpu = -1, child = -1;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> int {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "bench_crowd: %s needs a number\n", a.c_str());
                std::exit(2);
            }
            return std::atoi(argv[++i]);
        };
        if (a == "--runs") runs = std::max(1, next());
        else if (a == "--frames") frames = std::max(10, next());
        else if (a == "--warmup") warmup = std::max(0, next());
        else if (a == "--cpu") cpu = next();
        else if (a == "--child") child = next();
        else if (a == "--where") g_traceLeft = next();
        else if (a == "--help" || a == "-h") {
            std::puts("bench_crowd [--runs R] [--frames F] [--warmup W] [--cpu K] [N ...]\n"
                      "bench_crowd --child N [--where K]   one run in this process; K allocation stacks");
            return 0;
        } else if (std::atoi(a.c_str()) > 0) counts.push_back(std::atoi(a.c_str()));
        else {
            std::fprintf(stderr, "bench_crowd: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (cpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        if (sched_setaffinity(0, sizeof set, &set) != 0) std::perror("bench_crowd: cannot pin to the core");
    }
    if (child >= 0) {
        try {
            const Figures f = RunScene(child, warmup, frames);
            std::printf("%f %f %f %f %f %f %f %d\n", f.median, f.p99, f.allocationsPerFrame, f.framesAllocating,
                        f.peakMiB, f.exitMs, f.loadMs, f.dragged ? 1 : 0);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench_crowd: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (counts.empty()) counts = {100, 1000, 10000};
    const std::string self = SelfPath();

    // Start-up of the game itself to its first frame.
    {
        std::vector<double> cpuMs, peak;
        for (int r = 0; r < runs; ++r) {
            std::string out;
            rusage ru{};
            if (!RunChild({TOYTOWN_EXECUTABLE, "--headless", "--frames", "1", "--content", TOYTOWN_CONTENT_DIR}, out,
                          ru)) {
                std::fprintf(stderr, "bench_crowd: %s did not run\n", TOYTOWN_EXECUTABLE);
                return 1;
            }
            cpuMs.push_back((ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
                            (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3);
            peak.push_back(static_cast<double>(ru.ru_maxrss) / 1024.0);
        }
        std::printf("start-up to the first frame (toytown --headless --frames 1): %.1f ms CPU, peak %.1f MiB\n",
                    Median(cpuMs), Median(peak));
    }

    std::printf("%8s %12s %12s %14s %12s %10s %10s %10s %8s\n", "objects", "median ms", "p99 ms", "allocs/frame",
                "frames alloc", "peak MiB", "load ms", "exit ms", "dragged");
    std::fflush(stdout);
    for (int count : counts) {
        std::vector<double> med, p99, alloc, allocFrames, peak, exitMs, loadMs;
        bool dragged = true;
        for (int r = 0; r < runs; ++r) {
            std::vector<std::string> args{self, "--child", std::to_string(count), "--frames", std::to_string(frames),
                                          "--warmup", std::to_string(warmup)};
            if (cpu >= 0) args.insert(args.end(), {"--cpu", std::to_string(cpu)});
            std::string out;
            rusage ru{};
            if (!RunChild(args, out, ru)) {
                std::fprintf(stderr, "bench_crowd: the run with %d objects failed\n", count);
                return 1;
            }
            Figures f;
            int d = 0;
            if (std::sscanf(out.c_str(), "%lf %lf %lf %lf %lf %lf %lf %d", &f.median, &f.p99, &f.allocationsPerFrame,
                            &f.framesAllocating, &f.peakMiB, &f.exitMs, &f.loadMs, &d) != 8) {
                std::fprintf(stderr, "bench_crowd: unreadable figures: %s\n", out.c_str());
                return 1;
            }
            med.push_back(f.median);
            p99.push_back(f.p99);
            alloc.push_back(f.allocationsPerFrame);
            allocFrames.push_back(f.framesAllocating);
            peak.push_back(f.peakMiB);
            exitMs.push_back(f.exitMs);
            loadMs.push_back(f.loadMs);
            dragged = dragged && d;
        }
        std::printf("%8d %12.3f %12.3f %14.2f %12.0f %10.1f %10.1f %10.1f %8s\n", count, Median(med), Median(p99),
                    Median(alloc), Median(allocFrames), Median(peak), Median(loadMs), Median(exitMs),
                    dragged ? "yes" : "NO");
        std::fflush(stdout);
    }
    return 0;
}
