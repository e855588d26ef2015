#pragma once

#include "core/documents/order_sheet.h"
#include "core/sales/quotation.h"
#include "sheet_document.h"

#include <QImage>

namespace welmora {

// The quotation as a document for A4 pages, the print dialog and the picture for chat: the letterhead
// (logo at the left, the company name, the title 报价单), the customer, number and dates, the table of
// rows, the totals right-aligned under the amounts, the terms, and the company block with the lines
// to sign on. Empty fields of the profile are left off, and so is the 单重 column when no row has a weight.
// `logo` may be null (no logo, or its file is gone).
SheetDocument quotationDocument(const Quotation& quotation, const QImage& logo,
                                double width = SheetPageGeometry::contentWidth());

// The logo of the profile as the sheet shows it: the image file read, or a null image when there is
// none or it cannot be read.
QImage loadLogo(const QString& path);

// The order sheet as a document for A4 pages: the same title, order lines, table and totals as its
// card, laid out at the page's width, its header row repeated on every page.
SheetDocument orderSheetDocument(const OrderSheet& sheet, double width = SheetPageGeometry::contentWidth());

} // namespace welmora
