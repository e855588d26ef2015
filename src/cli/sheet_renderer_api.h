#pragma once

// The one entry of the sheet renderer module (plain C, so that the statically linked `welmora` and the
// module with Qt's C++ runtime share nothing but these bytes).

#include <stddef.h>

extern "C" {

// Renders the order sheet described by the payload (UTF-8 JSON, as `welmora order` prints it) as the
// program stores it and writes the PNG to `pngPath` (UTF-8). Returns 0 on success; otherwise a message
// (UTF-8, cut to `messageSize` bytes with its terminating zero) is left in `message`.
typedef int (*WelmoraRenderOrderSheetPng)(const char* payloadJson, const char* pngPath, char* message,
                                          size_t messageSize);
}

inline constexpr const char* kWelmoraRenderOrderSheetPng = "welmora_render_order_sheet_png";

extern "C" {

// Renders a document as an A4 PDF (`pdfPath`) and/or its picture for chat (`pngPath`); an empty or null
// path is skipped. `kind` is "quotation" (the JSON as `welmora quote` prints it) or "order" (the order
// sheet's payload; its picture is the stored card). Returns 0 on success; otherwise a message (UTF-8, cut
// to `messageSize` bytes with its terminating zero) is left in `message`.
typedef int (*WelmoraRenderDocument)(const char* kind, const char* json, const char* pdfPath,
                                     const char* pngPath, char* message, size_t messageSize);
}

inline constexpr const char* kWelmoraRenderDocument = "welmora_render_document";
