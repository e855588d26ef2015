#pragma once

// The one entry of the Excel module (plain C, like the sheet renderer's): `welmora export --xlsx` and
// `welmora batch --out OUT.xlsx` load it, so that the command-line program itself links no spreadsheet
// library and every other command starts as fast as before.

#include <stddef.h>

extern "C" {

// Writes the table described by `tableJson` (UTF-8 JSON, core's spreadsheetToJson) as a workbook with one
// sheet named `sheetName` to `xlsxPath` (UTF-8), through formats/xlsx_table.h. Returns 0 on success;
// otherwise a message (UTF-8, cut to `messageSize` bytes with its terminating zero) is left in `message`.
typedef int (*WelmoraWriteXlsx)(const char* tableJson, const char* sheetName, const char* xlsxPath,
                                char* message, size_t messageSize);
}

inline constexpr const char* kWelmoraWriteXlsx = "welmora_write_xlsx";
