/* Starting an X client so that its first mapped top-level window is seen: shared by the tools that
 * measure a program from outside. */
#pragma once
#include <X11/Xlib.h>
#include <sys/types.h>
#include <unistd.h>

#include "pin.h"

static int xlaunch_ignore_error(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0; /* a window may go away while it is looked at */
}

/* Watches the root window for new windows, then runs argv, on the CPUs of `cpus` when given;
 * returns the child's pid. */
static pid_t xlaunch(Display* d, char** argv, const char* cpus) {
    XSetErrorHandler(xlaunch_ignore_error);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    pid_t pid = fork();
    if (pid == 0) {
        if (cpus && pin_to(cpus))
            _exit(126);
        execvp(argv[0], argv);
        _exit(127);
    }
    return pid;
}
