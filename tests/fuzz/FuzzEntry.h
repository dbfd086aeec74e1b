/*
 * FuzzEntry.h - what every fuzz target shares: its entry (libFuzzer's LLVMFuzzerTestOneInput
 * in the fuzz build; a plain function named after the target when the corpus replay test
 * compiles the target with PDE_FUZZ_REPLAY), the invariant check, and the platform root that
 * holds the driver's cipher settings.
 */
#ifndef TESTS_FUZZ_ENTRY_H
#define TESTS_FUZZ_ENTRY_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#ifdef PDE_FUZZ_REPLAY
#define PDE_FUZZ_ENTRY(name) int name##OneInput(const uint8_t *data, size_t size)
#else
#define PDE_FUZZ_ENTRY(name)                                                                      \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                          \
    {                                                                                             \
        FuzzUseDriverRoot();                                                                      \
        return 0;                                                                                 \
    }                                                                                             \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
#endif

/* Stops the run with a message when an invariant does not hold. */
#define FUZZ_CHECK(condition)                                                                     \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition);     \
            abort();                                                                              \
        }                                                                                         \
    } while (0)

/* Points PDE_ROOT at the root with the driver folder (PDE_FUZZ_ROOT, set by the build) unless
 * the caller already chose one. */
static inline void FuzzUseDriverRoot(void)
{
#ifdef PDE_FUZZ_ROOT
    setenv("PDE_ROOT", PDE_FUZZ_ROOT, 0);
#endif
}

#endif /* TESTS_FUZZ_ENTRY_H */
