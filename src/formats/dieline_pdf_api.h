#pragma once

// The one entry of the dieline PDF module (plain C, like the sheet renderer's): `welmora dieline
// --format pdf` loads it, so that the command-line program itself links no PDF library.

#include <stddef.h>

extern "C" {

// Writes the PDF of the dieline described by `dielineJson` (UTF-8 JSON, core's dielineToJson) to
// `pdfPath` (UTF-8). Returns 0 on success; otherwise a message (UTF-8, cut to `messageSize` bytes with
// its terminating zero) is left in `message`.
typedef int (*WelmoraWriteDielinePdf)(const char* dielineJson, const char* pdfPath, char* message,
                                      size_t messageSize);
}

inline constexpr const char* kWelmoraWriteDielinePdf = "welmora_write_dieline_pdf";
