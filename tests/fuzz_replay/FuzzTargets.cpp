/*
 * FuzzTargets.cpp - the fuzz targets of tests/fuzz compiled as plain functions
 * (FuzzTextInfoOneInput, FuzzCipherOneInput, FuzzPageNumOneInput, FuzzCSTFileOneInput,
 * FuzzHTTPReplyOneInput, FuzzReplyMapOneInput, FuzzPlistOneInput, FuzzNibOneInput) for the
 * corpus replay.
 */
#define PDE_FUZZ_REPLAY 1

#include "../fuzz/fuzz_cipher.cpp"
#include "../fuzz/fuzz_cstfile.cpp"
#include "../fuzz/fuzz_httpreply.cpp"
#include "../fuzz/fuzz_nib.cpp"
#include "../fuzz/fuzz_pagenum.cpp"
#include "../fuzz/fuzz_plist.cpp"
#include "../fuzz/fuzz_replymap.cpp"
#include "../fuzz/fuzz_textinfo.cpp"
