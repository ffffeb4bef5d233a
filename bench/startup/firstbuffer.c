/* firstbuffer: launch a Wayland client on the current Wayland display and report
 *   frame_ms - ms from exec to its first wl_surface.commit of a toplevel's surface after an attach
 *              of a buffer to it: its first frame handed to the compositor
 *   cpu_ms   - CPU time of all its threads from exec to the moment that commit is read
 *   rss_kb   - peak RSS (VmHWM) of the process right after frame + settle
 * then terminate it (SIGTERM) and add wait4's count of its CPU time and peak RSS to its end
 * (cpu_end_ms, maxrss_kb). The requests are read from the client's own log (WAYLAND_DEBUG=client
 * on its stderr), whose time stamps are the client's.
 * A run that fails prints frame_ms=-1.
 * Usage: WAYLAND_DISPLAY=NAME firstbuffer [-s settle_ms] [-c CPUS] -- cmd args...
 *   -c runs the command on those CPUs only, e.g. "0,1". */
#define _GNU_SOURCE
#include <poll.h>
#include <stdint.h>

#include "child.h"
#include "pin.h"

enum { kMaxIds = 4096 };

static uint32_t clock_us(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (uint32_t)(t.tv_sec * 1000000LL + t.tv_nsec / 1000);
}

static int role_surface[kMaxIds]; /* xdg_surface id -> its wl_surface id */
static char toplevel[kMaxIds];    /* wl_surface ids that are toplevels */
static char attached[kMaxIds];    /* ... with a buffer attached and not yet committed */

/* One line of the log: 1 once it is the first frame of a toplevel. */
static int request(const char* line) {
    const char* r = strstr(line, "-> ");
    unsigned id, arg1, arg2;
    char name[64];
    if (!r || sscanf(r + 3, "%63[a-z_0-9]@%u.", name, &id) != 2 || id >= kMaxIds)
        return 0;
    const char* call = strchr(r, '.') + 1;
    if (!strcmp(name, "xdg_wm_base") &&
        sscanf(call, "get_xdg_surface(new id xdg_surface@%u, wl_surface@%u)", &arg1, &arg2) == 2 &&
        arg1 < kMaxIds && arg2 < kMaxIds)
        role_surface[arg1] = (int)arg2;
    else if (!strcmp(name, "xdg_surface") && !strncmp(call, "get_toplevel(", 13))
        toplevel[role_surface[id]] = 1;
    else if (!strcmp(name, "wl_surface") && toplevel[id] && !strncmp(call, "attach(wl_buffer@", 17))
        attached[id] = 1;
    else if (!strcmp(name, "wl_surface") && attached[id] && !strncmp(call, "commit(", 7))
        return 1;
    return 0;
}

/* The line's time stamp "[ms.us]", in microseconds of whichever clock the client's library uses. */
static int stamp_us(const char* line, uint32_t* us) {
    unsigned ms, frac;
    if (sscanf(line, "[%u.%u]", &ms, &frac) != 2)
        return 0;
    *us = ms * 1000u + frac;
    return 1;
}

int main(int argc, char** argv) {
    int settle = 300;
    const char* cpus = NULL;
    int i = child_options(argc, argv, &settle, &cpus);
    if (i < 0 || !getenv("WAYLAND_DISPLAY")) {
        fprintf(stderr, "usage: WAYLAND_DISPLAY=NAME firstbuffer [-s ms] [-c cpus] -- cmd...\n");
        printf("frame_ms=-1\n");
        return 2;
    }
    int log[2];
    if (pipe(log))
        return 2;
    double t0 = now_ms();
    /* The stamps are the low 32 bits of microseconds of the real-time clock or, in some releases,
     * the monotonic one; the first line tells which. */
    uint32_t real0 = clock_us(CLOCK_REALTIME), mono0 = clock_us(CLOCK_MONOTONIC), exec0 = 0;
    pid_t pid = fork();
    if (pid == 0) {
        if (cpus && pin_to(cpus))
            _exit(126);
        dup2(log[1], 2);
        close(log[0]);
        close(log[1]);
        setenv("WAYLAND_DEBUG", "client", 1);
        execvp(argv[i], argv + i);
        _exit(127);
    }
    close(log[1]);
    char buf[1 << 16];
    size_t held = 0;
    double frame = -1, cpu = -1;
    int stamped = 0, reading = 1;
    while (frame < 0 && reading && now_ms() - t0 < 20000) {
        struct pollfd p = {log[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        ssize_t n = read(log[0], buf + held, sizeof buf - 1 - held);
        if (n <= 0) {
            reading = 0;
            break;
        }
        held += (size_t)n;
        buf[held] = 0;
        char *line = buf, *end;
        while (frame < 0 && (end = strchr(line, '\n'))) {
            *end = 0;
            uint32_t us;
            if (stamp_us(line, &us)) {
                if (!stamped) {
                    exec0 = us - real0 < us - mono0 ? real0 : mono0;
                    stamped = 1;
                }
                if (request(line)) {
                    frame = (us - exec0) / 1e3;
                    cpu = child_cpu_ms(pid);
                }
            }
            line = end + 1;
        }
        held -= (size_t)(line - buf);
        memmove(buf, line, held);
        if (held == sizeof buf - 1)
            held = 0; /* a line too long to be a request */
    }
    /* The log goes on: read it while the child settles, so that it never blocks on a full pipe. */
    for (double t1 = now_ms(); reading && now_ms() - t1 < settle;) {
        struct pollfd p = {log[0], POLLIN, 0};
        if (poll(&p, 1, 10) > 0 && read(log[0], buf, sizeof buf) <= 0)
            reading = 0;
    }
    printf("frame_ms=%.1f cpu_ms=%.1f rss_kb=%ld exec_at=%.3f", frame, cpu, child_peak_kb(pid), t0);
    end_child(pid);
    printf("\n");
    close(log[0]);
    return frame < 0;
}
