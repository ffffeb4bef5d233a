/* Keeping a started program to some of the CPUs, as on a machine with fewer of them. */
#pragma once
#include <sched.h>
#include <stdlib.h>

/* Binds the calling process, and the threads it starts later, to the CPUs of a list such as
 * "0,1" or "0-3"; 0 when done. */
static int pin_to(const char* list) {
    cpu_set_t set;
    CPU_ZERO(&set);
    const char* p = list;
    while (*p) {
        char* end;
        long first = strtol(p, &end, 10), last = first;
        if (end == p || first < 0)
            return -1;
        if (*end == '-') {
            p = end + 1;
            last = strtol(p, &end, 10);
            if (end == p || last < first)
                return -1;
        }
        if (*end != ',' && *end != 0)
            return -1;
        for (long c = first; c <= last && c < CPU_SETSIZE; c++)
            CPU_SET((int)c, &set);
        p = *end ? end + 1 : end;
    }
    return sched_setaffinity(0, sizeof set, &set);
}
