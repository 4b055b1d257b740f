/*
 * A constructor records the load count and the loading thread's stack before the other calls run;
 * those report it or exercise argument passing and unwinding.
 */
#include "tests/deferred-libraries/Probe.h"

#include <execinfo.h>
#include <stdarg.h>

static int loads;
static void* load_frames[64];
static int load_frame_count;

// The frames of the thread that loads the library: the caller's must be among them.
__attribute__((constructor)) static void loaded(void)
{
    ++loads;
    load_frame_count = backtrace(load_frames, 64);
}

int zivo_probe_loads(void)
{
    return loads;
}

int zivo_probe_load_frames(void* const** frames)
{
    *frames = load_frames;
    return load_frame_count;
}

long zivo_probe_mix(long a, double x, long b, double y, long c, long d, long e, long f, long g, double z)
{
    // Distinct weights make swapped arguments show: (1, 0.5, 2, 1.5, 3, 4, 5, 6, 7, 2.5) gives
    // 7654321 + 27.
    return a + 10 * b + 100 * c + 1000 * d + 10000 * e + 100000 * f + 1000000 * g + (long)(x * 2 + y * 4 + z * 8);
}

int zivo_probe_sum(int count, ...)
{
    va_list values;
    va_start(values, count);
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += va_arg(values, double);
    va_end(values);
    // Truncates toward zero: 0.5 + 1.5 + 2.25 gives 4.
    return (int)sum;
}

void zivo_probe_call(void (*callback)(void*), void* context)
{
    callback(context);
}
