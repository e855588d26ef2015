#pragma once

#include "drawing/sheet_document.h"

class QWidget;

namespace welmora {

// Prints a document through the system's print dialog on A4 with the document's margins, the same pages
// as its PDF. False when the user cancelled or the printer could not start.
bool printSheetDocument(QWidget* parent, const SheetDocument& document);

} // namespace welmora
