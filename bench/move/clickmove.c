/* clickmove: launch a program whose window has a 4 x 4 board of 50 x 50 cells at (18, 57), as
 * Tamlo's main window and the floor program have, on the current X display, and report
 *   idle before the first move: CPU time and wake-ups of all its threads over IDLE seconds;
 *   a move on screen: from a real click (XTEST press and release) on a tile next to the empty
 *     cell to the moment the clicked cell shows the empty face, median and worst of MOVES;
 *   idle during the game (the seconds run), and idle after a click at HIDE_X,HIDE_Y if given.
 * Build: cc -O2 -o clickmove clickmove.c -lX11 -lXtst
 * Usage: DISPLAY=:N clickmove [-n MOVES] [-i IDLE_S] [-h HIDE_X,HIDE_Y] -- cmd args...
 * Prints one line of name=value pairs. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "xlaunch.h"

enum { kCell = 50, kLeft = 18, kTop = 57, kMaxMoves = 1000 };

static Display* d;
static Window w;
static int wx, wy; /* window origin on the root window */

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void sleep_ms(int ms) {
    usleep((useconds_t)ms * 1000);
}

/* Cell p (0..15) as raw pixels; the caller frees the image. */
static XImage* cell_image(int p) {
    XSync(d, False);
    return XGetImage(d, w, kLeft + (p % 4) * kCell, kTop + (p / 4) * kCell, kCell, kCell, AllPlanes,
                     ZPixmap);
}

static int same_image(XImage* a, XImage* b) {
    if (!a || !b)
        return 0;
    for (int y = 0; y < kCell; y++)
        for (int x = 0; x < kCell; x++)
            if (XGetPixel(a, x, y) != XGetPixel(b, x, y))
                return 0;
    return 1;
}

static void click(int p) {
    XTestFakeMotionEvent(d, -1, wx + kLeft + (p % 4) * kCell + kCell / 2,
                         wy + kTop + (p / 4) * kCell + kCell / 2, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
}

/* CPU ticks and voluntary context switches of every thread of pid that lives, by thread id. */
enum { kMaxThreads = 256 };
struct thread_use {
    long tid, ticks, wakeups;
};

static int usage_of(pid_t pid, struct thread_use* use) {
    char path[512], line[256];
    int n = 0;
    snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
    DIR* dir = opendir(path);
    if (!dir)
        return 0;
    struct dirent* e;
    while ((e = readdir(dir)) && n < kMaxThreads) {
        if (e->d_name[0] == '.')
            continue;
        struct thread_use u = {atol(e->d_name), 0, 0};
        snprintf(path, sizeof path, "/proc/%d/task/%s/stat", (int)pid, e->d_name);
        FILE* f = fopen(path, "r");
        if (f) {
            if (fgets(line, sizeof line, f)) {
                char* s = strrchr(line, ')');
                long ut = 0, st = 0;
                /* fields after the name: state ppid pgrp session tty tpgid flags minflt cminflt
                 * majflt cmajflt utime stime */
                if (s && sscanf(s + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &ut,
                                &st) == 2)
                    u.ticks = ut + st;
            }
            fclose(f);
        }
        snprintf(path, sizeof path, "/proc/%d/task/%s/status", (int)pid, e->d_name);
        f = fopen(path, "r");
        if (f) {
            while (fgets(line, sizeof line, f))
                if (!strncmp(line, "voluntary_ctxt_switches:", 24))
                    u.wakeups = atol(line + 24);
            fclose(f);
        }
        use[n++] = u;
    }
    closedir(dir);
    return n;
}

/* Samples every 100 ms, so a thread that ends in the window still counts up to its last sample;
 * a thread that starts in it counts from zero. */
static void idle(pid_t pid, const char* name, int seconds) {
    struct thread_use first[kMaxThreads], last[kMaxThreads], now[kMaxThreads];
    int nfirst = usage_of(pid, first), nlast = 0;
    for (int k = 0; k < nfirst; k++)
        last[nlast++] = first[k];
    for (int step = 0; step < seconds * 10; step++) {
        sleep_ms(100);
        int n = usage_of(pid, now);
        for (int k = 0; k < n; k++) {
            int j = 0;
            while (j < nlast && last[j].tid != now[k].tid)
                j++;
            if (j == nlast) {
                if (nlast == kMaxThreads)
                    continue;
                nlast++;
            }
            last[j] = now[k];
        }
    }
    long ticks = 0, wakeups = 0;
    for (int j = 0; j < nlast; j++) {
        ticks += last[j].ticks;
        wakeups += last[j].wakeups;
        for (int k = 0; k < nfirst; k++)
            if (first[k].tid == last[j].tid) {
                ticks -= first[k].ticks;
                wakeups -= first[k].wakeups;
            }
    }
    printf("%s_cpu_ticks=%ld %s_wakeups=%ld ", name, ticks, name, wakeups);
}

static int by_value(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

int main(int argc, char** argv) {
    int moves = 50, idle_s = 0, hide_x = -1, hide_y = -1, i = 1;
    while (i < argc && strcmp(argv[i], "--")) {
        if (!strcmp(argv[i], "-n") && i + 1 < argc)
            moves = atoi(argv[++i]);
        else if (!strcmp(argv[i], "-i") && i + 1 < argc)
            idle_s = atoi(argv[++i]);
        else if (!strcmp(argv[i], "-h") && i + 1 < argc)
            sscanf(argv[++i], "%d,%d", &hide_x, &hide_y);
        i++;
    }
    if (i >= argc - 1 || moves < 1 || moves > kMaxMoves) {
        fprintf(stderr, "usage: clickmove [-n moves] [-i idle_s] [-h x,y] -- cmd...\n");
        return 2;
    }
    i++;
    d = XOpenDisplay(NULL);
    int ev, er, maj, min;
    if (!d || !XTestQueryExtension(d, &ev, &er, &maj, &min)) {
        fprintf(stderr, "no display with XTEST\n");
        return 2;
    }
    Window root = DefaultRootWindow(d);
    pid_t pid = xlaunch(d, argv + i, NULL);
    int status = 1;
    /* The first mapped window, once it shows its board. */
    for (double t0 = now_ms(); !w && now_ms() - t0 < 20000;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && !w)
                w = e.xmap.window;
        }
        sleep_ms(1);
    }
    if (!w) {
        fprintf(stderr, "no window\n");
        goto out;
    }
    sleep_ms(1000); /* mapped, painted and settled */
    Window child;
    XTranslateCoordinates(d, w, root, 0, 0, &wx, &wy, &child);
    if (idle_s > 0)
        idle(pid, "rest", idle_s);

    /* The first move: try the cells in turn; a move changes the clicked cell and one more. */
    int from = -1, empty = -1;
    for (int p = 0; p < 16 && from < 0; p++) {
        XImage* before[16];
        for (int q = 0; q < 16; q++)
            before[q] = cell_image(q);
        click(p);
        sleep_ms(300);
        int changed = 0, other = -1, self = 0;
        for (int q = 0; q < 16; q++) {
            XImage* after = cell_image(q);
            if (!same_image(before[q], after)) {
                changed++;
                if (q == p)
                    self = 1;
                else
                    other = q;
            }
            if (after)
                XDestroyImage(after);
        }
        for (int q = 0; q < 16; q++)
            if (before[q])
                XDestroyImage(before[q]);
        if (changed == 2 && self)
            from = p, empty = other; /* the tile went from p to other; p is empty now */
    }
    if (from < 0) {
        fprintf(stderr, "no cell moved\n");
        goto out;
    }
    /* Back and forth between the two cells: each click is a move into the empty one. */
    double lat[kMaxMoves];
    int done = 0;
    int target = empty; /* holds the tile now, next to the empty cell `from` */
    int hole = from;
    for (int k = 0; k < moves; k++) {
        XImage* hole_face = cell_image(hole);
        double t0 = now_ms();
        click(target);
        int ok = 0;
        while (now_ms() - t0 < 2000) {
            XImage* now = cell_image(target);
            ok = same_image(now, hole_face);
            if (now)
                XDestroyImage(now);
            if (ok)
                break;
        }
        double t = now_ms() - t0;
        if (hole_face)
            XDestroyImage(hole_face);
        if (!ok) {
            fprintf(stderr, "move %d did not show\n", k);
            goto out;
        }
        lat[done++] = t;
        int swap = target;
        target = hole;
        hole = swap;
        sleep_ms(50);
    }
    qsort(lat, (size_t)done, sizeof lat[0], by_value);
    printf("move_median_ms=%.2f move_worst_ms=%.2f ", lat[(done - 1) / 2], lat[done - 1]);
    if (idle_s > 0) {
        idle(pid, "game", idle_s);
        if (hide_x >= 0) {
            XTestFakeMotionEvent(d, -1, wx + hide_x, wy + hide_y, CurrentTime);
            XTestFakeButtonEvent(d, 1, True, CurrentTime);
            XTestFakeButtonEvent(d, 1, False, CurrentTime);
            XFlush(d);
            sleep_ms(1000);
            idle(pid, "hidden", idle_s);
        }
    }
    printf("\n");
    status = 0;
out:
    kill(pid, SIGTERM);
    sleep_ms(200);
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    return status;
}
