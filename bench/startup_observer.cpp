// startup_observer: times one start of a program from outside, the same way
// for any program, so that neither carries measuring code of its own.
//
// It watches the X display for the program's first top-level window to be
// mapped, follows that window's content through the DAMAGE extension, and
// takes as the start-up time the moment, counted from just before fork, at
// which the window first showed the image it finally settles on (no change
// for --settle milliseconds). The program is then ended with SIGTERM and its
// peak resident set size taken from wait4.
//
// With --click X,Y it then also times a first click: once the first window
// has settled it presses and releases the first mouse button at that point
// of the screen (XTEST) and times, from the release, the next top-level
// window the program maps until that window has settled in the same way.
//
// With --point MS the pointer rests on X,Y that long before the press, as
// a hand's does; without it the press follows the pointer's arrival at once.
// Usage: startup_observer [--settle MS] [--timeout MS] [--click X,Y] [--point MS] [--frames] -- program [args...]
// Prints one line: startup_ms=… mapped_ms=… cpu_ms=… shown_cpu_ms=… frames=… size=WxH maxrss_kb=…
// and with --click also click_ms=… click_mapped_ms=… click_cpu_ms=…, with
// --frames also frames_ms=… (when each distinct image was first seen).
// (cpu_ms: the program's user and system time up to its end, which comes
// once the last window watched has settled; shown_cpu_ms: the time its
// threads had run when the first window's final image was first seen;
// click_cpu_ms: the time they ran from just before the click until the
// second window settled.)

// X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

// Std
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// POSIX
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "startup_observer: %s\n", what);
    std::exit(2);
}

// The file a program name given without a slash runs, looked up in $PATH
// as a shell would: found before the fork, so that the child only execs.
std::string programPath(const std::string &name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const char *path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = folders.find(':', from);
        std::string folder = folders.substr(from, end == std::string::npos ? std::string::npos : end - from);
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + '/' + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            return name;
        from = end + 1;
    }
}

// FNV-1a over the window's pixels: enough to tell one painted state from another.
std::uint64_t imageHash(Display *display, Window window, int width, int height)
{
    XImage *image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image)
        return 0;
    std::uint64_t hash = 1469598103934665603ull;
    const auto *bytes = reinterpret_cast<const unsigned char *>(image->data);
    const std::size_t size = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    XDestroyImage(image);
    return hash;
}

bool windowGone = false;

int ignoreErrors(Display *, XErrorEvent *)
{
    // The program may take its window away while we look at it.
    windowGone = true;
    return 0;
}

struct Frame
{
    double at;
    std::uint64_t hash;
    double ranMs; // how long the program had run by then
};

// How long all of the program's threads have run so far, in milliseconds:
// the scheduler's own count, finer than the clock ticks wait4 reports.
double runTimeMs(pid_t pid)
{
    double total = 0;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        unsigned long long ns = 0;
        if (stat >> ns)
            total += static_cast<double>(ns) / 1e6;
    }
    return total;
}

// One top-level window, followed from its map until it settles.
struct Watched
{
    Window window = None;
    Damage damage = None;
    int width = 0;
    int height = 0;
    double mappedAt = 0;
    double lastChange = 0;
    // Each distinct image the window showed, from the moment it was first seen.
    std::vector<Frame> frames;

    void look(Display *display, pid_t program)
    {
        const std::uint64_t hash = imageHash(display, window, width, height);
        if (frames.empty() || frames.back().hash != hash) {
            frames.push_back({nowMs(), hash, runTimeMs(program)});
            lastChange = frames.back().at;
        }
    }

    void follow(Display *display, Window mapped, pid_t program)
    {
        mappedAt = nowMs();
        window = mapped;
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, window, &attributes);
        width = attributes.width;
        height = attributes.height;
        damage = XDamageCreate(display, window, XDamageReportNonEmpty);
        look(display, program);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    double settleMs = 400;
    double timeoutMs = 30000;
    bool listFrames = false;
    int clickX = -1;
    int clickY = -1;
    double pointMs = 0;
    int first = 1;
    for (; first < argc; ++first) {
        if (std::strcmp(argv[first], "--settle") == 0 && first + 1 < argc)
            settleMs = std::atof(argv[++first]);
        else if (std::strcmp(argv[first], "--timeout") == 0 && first + 1 < argc)
            timeoutMs = std::atof(argv[++first]);
        else if (std::strcmp(argv[first], "--frames") == 0)
            listFrames = true;
        else if (std::strcmp(argv[first], "--click") == 0 && first + 1 < argc) {
            if (std::sscanf(argv[++first], "%d,%d", &clickX, &clickY) != 2 || clickX < 0 || clickY < 0)
                fail("--click takes X,Y");
        } else if (std::strcmp(argv[first], "--point") == 0 && first + 1 < argc) {
            pointMs = std::atof(argv[++first]);
        } else if (std::strcmp(argv[first], "--") == 0) {
            ++first;
            break;
        } else
            fail("usage: startup_observer [--settle MS] [--timeout MS] [--click X,Y] [--point MS] [--frames] -- "
                 "program [args...]");
    }
    if (first >= argc)
        fail("no program given");

    Display *display = XOpenDisplay(nullptr);
    if (!display)
        fail("cannot open the display");
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError))
        fail("the display has no DAMAGE extension");
    int xtestEvent = 0;
    int xtestError = 0;
    int xtestMajor = 0;
    int xtestMinor = 0;
    if (clickX >= 0 && !XTestQueryExtension(display, &xtestEvent, &xtestError, &xtestMajor, &xtestMinor))
        fail("the display has no XTEST extension");
    XSetErrorHandler(ignoreErrors);

    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const std::string program = programPath(argv[first]);
    const double start = nowMs();
    const pid_t child = fork();
    if (child < 0)
        fail("fork failed");
    if (child == 0) {
        execv(program.c_str(), argv + first);
        static const char failed[] = "startup_observer: cannot start the program\n";
        (void)!write(STDERR_FILENO, failed, sizeof failed - 1);
        _exit(127);
    }

    // Follows the next top-level window mapped on the root, other than the
    // one given, until it has settled.
    const auto watch = [&](Watched &watched, Window other, double since) {
        for (;;) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == MapNotify && watched.window == None && event.xmap.event == root
                    && !event.xmap.override_redirect && event.xmap.window != other) {
                    watched.follow(display, event.xmap.window, child);
                } else if (event.type == damageEvent + XDamageNotify && watched.window != None
                           && reinterpret_cast<const XDamageNotifyEvent &>(event).damage == watched.damage) {
                    XDamageSubtract(display, watched.damage, None, None);
                    watched.look(display, child);
                }
            }
            if (windowGone)
                fail("the window went away while it was being watched");
            const double now = nowMs();
            if (watched.window != None && now - watched.lastChange >= settleMs)
                return;
            if (now - since >= timeoutMs)
                fail("no window settled in time");
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child)
                fail("the program ended before its window settled");
            pollfd pfd{ConnectionNumber(display), POLLIN, 0};
            poll(&pfd, 1, 5);
        }
    };

    Watched shown;
    watch(shown, None, start);
    // The first look at the final image: when it was shown and painted.
    const double shownAt = shown.frames.back().at;

    Watched opened;
    double clickedAt = 0;
    double clickCpuMs = 0;
    if (clickX >= 0) {
        XTestFakeMotionEvent(display, -1, clickX, clickY, CurrentTime);
        if (pointMs > 0) {
            XFlush(display);
            usleep(static_cast<useconds_t>(pointMs * 1000));
        }
        const double ranBefore = runTimeMs(child);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        clickedAt = nowMs();
        watch(opened, shown.window, clickedAt);
        clickCpuMs = runTimeMs(child) - ranBefore;
    }

    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);

    const auto ms = [](const timeval &tv) {
        return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) / 1e3;
    };
    std::printf("startup_ms=%.3f mapped_ms=%.3f cpu_ms=%.3f shown_cpu_ms=%.3f frames=%zu size=%dx%d maxrss_kb=%ld",
                shownAt - start, shown.mappedAt - start, ms(usage.ru_utime) + ms(usage.ru_stime),
                shown.frames.back().ranMs, shown.frames.size(), shown.width, shown.height, usage.ru_maxrss);
    if (clickX >= 0)
        std::printf(" click_ms=%.3f click_mapped_ms=%.3f click_cpu_ms=%.3f", opened.frames.back().at - clickedAt,
                    opened.mappedAt - clickedAt, clickCpuMs);
    if (listFrames) {
        const char *separator = " frames_ms=";
        for (const Frame &frame : shown.frames) {
            std::printf("%s%.1f", separator, frame.at - start);
            separator = ",";
        }
    }
    std::printf("\n");
    XCloseDisplay(display);
    return 0;
}
