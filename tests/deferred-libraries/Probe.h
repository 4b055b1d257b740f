// A small library that the tests link through generated stubs, loaded on its first call.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

int zivo_probe_loads(void);
int zivo_probe_load_frames(void* const** frames);
long zivo_probe_mix(long a, double x, long b, double y, long c, long d, long e, long f, long g, double z);
int zivo_probe_sum(int count, ...);
void zivo_probe_call(void (*callback)(void*), void* context);

// Of a library that cannot be found where the program looks.
int zivo_absent_call(void);

#ifdef __cplusplus
}
#endif
