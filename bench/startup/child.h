/* What the start-up tools measure of the program they start, the same way on X11 and Wayland. */
#pragma once
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* The options [-s SETTLE_MS] [-c CPUS] [--] before the command; returns where the command begins,
 * or -1 where there is none. */
static int child_options(int argc, char** argv, int* settle, const char** cpus) {
    int i = 1;
    for (; i + 1 < argc && argv[i][0] == '-' && strcmp(argv[i], "--"); i += 2) {
        if (!strcmp(argv[i], "-s"))
            *settle = atoi(argv[i + 1]);
        else if (!strcmp(argv[i], "-c"))
            *cpus = argv[i + 1];
        else
            break;
    }
    if (i < argc && !strcmp(argv[i], "--"))
        i++;
    return i < argc && argv[i][0] != '-' ? i : -1;
}

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* CPU time of all the child's threads so far, those that ended included: the count that wait4
 * reports once it has ended, read while it runs. */
static double child_cpu_ms(pid_t pid) {
    clockid_t clock;
    struct timespec t;
    if (clock_getcpuclockid(pid, &clock) || clock_gettime(clock, &t))
        return -1;
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Peak resident memory so far, kB. */
static long child_peak_kb(pid_t pid) {
    char path[64], line[256];
    long kb = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    while (fgets(line, sizeof line, f))
        if (!strncmp(line, "VmHWM:", 6))
            kb = atol(line + 6);
    fclose(f);
    return kb;
}

/* Ends the child (SIGTERM, SIGKILL after a second) and prints its CPU time and peak memory as
 * wait4 reports them. */
static void end_child(pid_t pid) {
    struct rusage use;
    int status;
    kill(pid, SIGTERM);
    for (double t0 = now_ms(); now_ms() - t0 < 1000;) {
        if (wait4(pid, &status, WNOHANG, &use) == pid)
            goto ended;
        usleep(1000);
    }
    kill(pid, SIGKILL);
    if (wait4(pid, &status, 0, &use) != pid)
        return;
ended:
    printf(" cpu_end_ms=%.1f maxrss_kb=%ld",
           use.ru_utime.tv_sec * 1e3 + use.ru_utime.tv_usec / 1e3 + use.ru_stime.tv_sec * 1e3 +
               use.ru_stime.tv_usec / 1e3,
           use.ru_maxrss);
}
