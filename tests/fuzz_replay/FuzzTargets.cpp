/*
 * FuzzTargets.cpp - the fuzz targets of tests/fuzz compiled as plain functions
 * (FuzzTextInfoOneInput, FuzzCipherOneInput, FuzzPageNumOneInput, FuzzCSTFileOneInput) for the
 * corpus replay.
 */
#define PDE_FUZZ_REPLAY 1

#include "../fuzz/fuzz_cipher.cpp"
#include "../fuzz/fuzz_cstfile.cpp"
#include "../fuzz/fuzz_pagenum.cpp"
#include "../fuzz/fuzz_textinfo.cpp"
