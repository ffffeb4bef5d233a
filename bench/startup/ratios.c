/* ratios: the median of the turns' ratios A / B and its 95 % interval, by a percentile bootstrap
 * over the turns (10000 resamples of as many turns, drawn with replacement; a fixed seed, so the
 * same runs give the same interval).
 * Reads one turn a line, "A B"; a turn where either failed (not a number, or not above 0) is left
 * out. Prints "MEDIAN LOW HIGH", or "- - -" when no turn is left.
 * Usage: ratios < turns */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kMaxTurns = 10000, kResamples = 10000 };

static int by_value(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(double* v, int n) {
    qsort(v, (size_t)n, sizeof v[0], by_value);
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

static uint64_t state = 0x9e3779b97f4a7c15u;

static uint64_t next(void) { /* xorshift64* */
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return state * 0x2545f4914f6cdd1du;
}

static double ratio[kMaxTurns], sample[kMaxTurns], medians[kResamples];

int main(void) {
    char line[256];
    int n = 0;
    while (n < kMaxTurns && fgets(line, sizeof line, stdin)) {
        double a, b;
        if (sscanf(line, "%lf %lf", &a, &b) == 2 && a > 0 && b > 0)
            ratio[n++] = a / b;
    }
    if (n == 0) {
        printf("- - -\n");
        return 0;
    }
    for (int r = 0; r < kResamples; r++) {
        for (int k = 0; k < n; k++)
            sample[k] = ratio[next() % (uint64_t)n];
        medians[r] = median(sample, n);
    }
    memcpy(sample, ratio, sizeof ratio[0] * (size_t)n);
    qsort(medians, kResamples, sizeof medians[0], by_value);
    printf("%.3f %.3f %.3f\n", median(sample, n), medians[kResamples * 25 / 1000],
           medians[kResamples * 975 / 1000 - 1]);
    return 0;
}
