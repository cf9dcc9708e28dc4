/* How close to a 10 ms grid of deadlines a thread wakes with each way of
   sleeping, and what the waiting costs in CPU time. Each frame does 3 ms of
   busy work (standing in for drawing), then waits for the next tick; the
   lateness is the time from the tick to the return of the wait.
   Usage: wake_accuracy [FRAMES]   (default 1000 frames per way, 10 s each) */
#define _GNU_SOURCE
#include <errno.h>
#include <sched.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <time.h>

static const uint64_t period = 10000000, work = 3000000;

static uint64_t now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}

static uint64_t cpu_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}

static void sleep_abs(uint64_t ns)
{
    struct timespec t = {(time_t)(ns / 1000000000u), (long)(ns % 1000000000u)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, NULL) == EINTR) {
    }
}

/* The layer's former wait: a relative sleep to 250 us before, then yield. */
static void wait_sleep_yield(uint64_t target)
{
    for (uint64_t now = now_ns(); now < target; now = now_ns()) {
        if (target - now > 250000) {
            uint64_t d = target - now - 250000;
            struct timespec t = {(time_t)(d / 1000000000u), (long)(d % 1000000000u)};
            nanosleep(&t, NULL);
        } else {
            sched_yield();
        }
    }
}

static void wait_abs(uint64_t target)
{
    sleep_abs(target);
}

static uint64_t spin_ns;
/* An absolute sleep to spin_ns before the tick, then a busy wait. */
static void wait_abs_spin(uint64_t target)
{
    if (target > spin_ns) sleep_abs(target - spin_ns);
    while (now_ns() < target) {
    }
}

struct way {
    const char* name;
    long slack;    /* timer slack in ns; 0 leaves the default */
    uint64_t spin; /* for wait_abs_spin */
    void (*wait)(uint64_t);
};

static int compare(const void* a, const void* b)
{
    uint64_t x = *(const uint64_t*)a, y = *(const uint64_t*)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? atoi(argv[1]) : 1000;
    if (frames < 10) {
        fprintf(stderr, "usage: wake_accuracy [FRAMES >= 10]\n");
        return 1;
    }
    const long default_slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    const struct way ways[] = {
        {"sleep to -250us, then sched_yield (old)", 0, 0, wait_sleep_yield},
        {"clock_nanosleep abs, slack default", 0, 0, wait_abs},
        {"clock_nanosleep abs, slack 50 us", 50000, 0, wait_abs},
        {"clock_nanosleep abs, slack 10 us", 10000, 0, wait_abs},
        {"clock_nanosleep abs, slack 1 ns", 1, 0, wait_abs},
        {"clock_nanosleep abs to -100us + spin, slack 1 ns", 1, 100000, wait_abs_spin},
    };
    const size_t nways = sizeof ways / sizeof ways[0];
    /* The ways take turns in blocks of 50 frames, so that other work on the
       machine coming and going falls on all of them alike. */
    const int block = 50;
    uint64_t* late = calloc(nways * (size_t)frames, sizeof(uint64_t));
    uint64_t cpu[sizeof ways / sizeof ways[0]] = {0};
    if (!late) return 1;
    for (int start = 0; start < frames; start += block) {
        for (size_t w = 0; w < nways; ++w) {
            prctl(PR_SET_TIMERSLACK, ways[w].slack ? ways[w].slack : default_slack, 0, 0, 0);
            spin_ns = ways[w].spin;
            uint64_t tick = now_ns() + period;
            for (int i = start; i < frames && i < start + block; ++i) {
                const uint64_t c0 = cpu_ns();
                ways[w].wait(tick);
                const uint64_t woke = now_ns();
                cpu[w] += cpu_ns() - c0;
                late[w * (size_t)frames + (size_t)i] = woke - tick;
                while (now_ns() < woke + work) {
                }
                /* The next tick of the grid at least one period on and not past. */
                tick += period;
                const uint64_t n = now_ns();
                if (tick < n) tick += (n - tick + period - 1) / period * period;
            }
        }
    }
    printf("default timer slack: %ld ns; %d frames per way\n", default_slack, frames);
    printf("%-50s %8s %8s %8s %8s %8s %10s\n", "way of waiting", "mean us", "p50 us", "p99 us", "max us", ">0.5ms",
           "cpu us/wait");
    for (size_t w = 0; w < nways; ++w) {
        uint64_t* l = late + w * (size_t)frames;
        uint64_t sum = 0;
        int over = 0;
        for (int i = 0; i < frames; ++i) {
            sum += l[i];
            if (l[i] > 500000) ++over;
        }
        qsort(l, (size_t)frames, sizeof l[0], compare);
        printf("%-50s %8.1f %8.1f %8.1f %8.1f %8d %10.1f\n", ways[w].name, sum / 1e3 / frames, l[frames / 2] / 1e3,
               l[frames * 99 / 100] / 1e3, l[frames - 1] / 1e3, over, cpu[w] / 1e3 / frames);
    }
    free(late);
    return 0;
}
