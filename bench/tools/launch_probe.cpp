// Launches a desktop program on the X display in DISPLAY and times it from outside, the same
// way for any program: the time until its first top-level window is mapped, optionally the
// time until it is idle (its threads' CPU time stops growing), and its peak resident memory.
//
//   elvarin_launch_probe [--idle] [--quiet-ms N] [--timeout-ms N] [--dir DIR] -- PROGRAM ARGS...
//
// Prints one line: mapped_ms=... idle_ms=... cpu_ms=... peak_rss_kb=...
// The program is then ended (SIGTERM to its own process group, SIGKILL after two seconds).
// The display must show nothing else while the probe runs: any window mapped counts.

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

// CPU time of every thread of the process so far, in nanoseconds (from the scheduler's own
// accounting, finer than the clock ticks of /proc/PID/stat).
long long cpu_ns(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return -1;
    long long total = 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string file = tasks + "/" + entry->d_name + "/schedstat";
        if (FILE* in = std::fopen(file.c_str(), "r")) {
            long long run = 0;
            if (std::fscanf(in, "%lld", &run) == 1) total += run;
            std::fclose(in);
        }
    }
    closedir(dir);
    return total;
}

long peak_rss_kb(pid_t pid) {
    const std::string file = "/proc/" + std::to_string(pid) + "/status";
    FILE* in = std::fopen(file.c_str(), "r");
    if (!in) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, in)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(in);
    return kb;
}

void end_program(pid_t pid) {
    kill(-pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10000);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

int usage() {
    std::fputs(
        "usage: elvarin_launch_probe [--idle] [--quiet-ms N] [--timeout-ms N] [--dir DIR] "
        "-- PROGRAM ARGS...\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    bool idle = false;
    int quiet_ms = 1000;
    int timeout_ms = 60000;
    const char* directory = nullptr;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string option = argv[first];
        if (option == "--") {
            ++first;
            break;
        }
        if (option == "--idle") {
            idle = true;
        } else if (option == "--quiet-ms" && first + 1 < argc) {
            quiet_ms = std::atoi(argv[++first]);
        } else if (option == "--timeout-ms" && first + 1 < argc) {
            timeout_ms = std::atoi(argv[++first]);
        } else if (option == "--dir" && first + 1 < argc) {
            directory = argv[++first];
        } else {
            return usage();
        }
    }
    if (first >= argc) return usage();

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("elvarin_launch_probe: cannot open the display\n", stderr);
        return 1;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        connection,
        xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        std::fputs("elvarin_launch_probe: cannot watch the root window\n", stderr);
        return 1;
    }

    const clock_type::time_point start = clock_type::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (directory && chdir(directory) != 0) _exit(127);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[first], argv + first);
        _exit(127);
    }
    setpgid(pid, pid);

    double mapped = -1;
    pollfd watch{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (mapped < 0 && ms_since(start) < timeout_ms) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!map->override_redirect && mapped < 0) mapped = ms_since(start);
            }
            std::free(event);
        }
        if (mapped >= 0) break;
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fputs("elvarin_launch_probe: the program ended before showing a window\n", stderr);
            return 1;
        }
        poll(&watch, 1, 5);
    }

    // Idle: the end of the last 10 ms step in which the program used more than a tenth of the
    // step's time, once quiet_ms have passed after it with no such step.
    double idle_at = -1;
    if (idle && mapped >= 0) {
        constexpr double step_ms = 10;
        long long last_cpu = cpu_ns(pid);
        double last_busy = mapped;
        while (ms_since(start) < timeout_ms) {
            usleep(useconds_t(step_ms * 1000));
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) std::free(event);
            const long long now_cpu = cpu_ns(pid);
            const double now = ms_since(start);
            if (now_cpu < 0) break;
            if (double(now_cpu - last_cpu) > step_ms * 1e6 / 10) last_busy = now;
            last_cpu = now_cpu;
            if (now - last_busy >= quiet_ms) {
                idle_at = last_busy;
                break;
            }
        }
    }
    const long long cpu = cpu_ns(pid);
    const long peak = peak_rss_kb(pid);
    end_program(pid);
    xcb_disconnect(connection);
    std::printf("mapped_ms=%.1f idle_ms=%.1f cpu_ms=%.1f peak_rss_kb=%ld\n", mapped, idle_at,
                double(cpu) / 1e6, peak);
    return mapped >= 0 ? 0 : 1;
}
