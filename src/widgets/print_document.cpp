/*
 * Sets up an A4 printer, lets the user adjust it in the print dialog and paints the document's
 * pages on it.
 */
#include "print_document.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace welmora {

bool printSheetDocument(QWidget* parent, const SheetDocument& document)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(SheetPageGeometry::kMarginMm, SheetPageGeometry::kMarginMm,
                                     SheetPageGeometry::kMarginMm, SheetPageGeometry::kMarginMm),
                           QPageLayout::Millimeter);
    printer.setDocName(document.title);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // A result of zero or less from painting is reported as false, the same as a cancelled dialog.
    return paintSheetPages(printer, document) > 0;
}

} // namespace welmora
