#pragma once

#include <filesystem>
#include <string>

namespace welmora::cli {

// The picture of an order sheet, rendered by the module "welmora_sheet_renderer" beside the program:
// drawing needs Qt Gui, which `welmora` loads only here, so that every other command starts as a small
// statically linked program. The module draws with the same painter and pixel ratio as the program's
// stored sheets, on Qt's offscreen platform.
//
// Writes the PNG of the sheet `payloadJson` describes to `file`; returns "" on success, else the message.
std::string renderOrderSheetPng(const std::string& payloadJson, const std::filesystem::path& file);

// Writes the A4 PDF and/or the picture of a document ("quotation" or "order", see sheet_renderer_api.h);
// an empty path is skipped. Returns "" on success, else the message.
std::string renderDocument(const std::string& kind, const std::string& json, const std::filesystem::path& pdf,
                           const std::filesystem::path& png);

} // namespace welmora::cli
