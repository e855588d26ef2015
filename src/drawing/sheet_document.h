#pragma once

#include "order_sheet_layout.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace welmora {

// A printable document laid out in the sheet's own pixels (96 per inch), the form that the A4 pages,
// the print dialog and the long picture for chat all paint: a block above the table (on the first page
// only), the table (its header row repeated at the top of every page), and blocks below the table
// (after its last row, each kept whole on one page). Texts are measured with the order sheet's fonts
// (OrderSheetLayout), so a document and the order sheet read alike.
struct SheetText
{
    QString text;
    QPointF topLeft;
    OrderSheetLayout::FontKind font = OrderSheetLayout::FontKind::body;
};

struct SheetImage
{
    QImage image;
    QRectF rect;
};

// A block: its texts, pictures and rules relative to its own top-left; height is what it takes.
struct SheetBlock
{
    std::vector<SheetText> texts;
    std::vector<SheetImage> images;
    std::vector<std::pair<QPointF, QPointF>> rules; // hairlines, e.g. a line to sign on
    double height = 0;
};

struct SheetCell
{
    QStringList lines;
    Qt::Alignment alignment = Qt::AlignHCenter;
};

struct SheetRow
{
    std::vector<SheetCell> cells; // one per column
    double height = 0;            // with the cell padding and the hairline below
};

struct SheetDocument
{
    QString title;        // the PDF's title
    double width = 0;     // the content's width; the table spans it
    SheetBlock head;      // first page, above the table
    double tableGap = 16; // between the head and the table, and between the table and the tail
    std::vector<double> columnWidths;
    SheetRow header;
    std::vector<SheetRow> rows;
    std::vector<SheetBlock> tail; // below the table, each block whole on one page
};

// Builds a table row: each text wrapped to its column by the sheet's breaking rules.
SheetRow makeSheetRow(const std::vector<QString>& texts, const std::vector<double>& columnWidths,
                      const std::vector<Qt::Alignment>& alignments, bool header);
// Column widths for the texts by the order sheet's rule: each column at least its widest unbreakable
// part, the room left shared in proportion to the one-line widths; titles stay on one line.
std::vector<double> sheetColumnWidths(const std::vector<QString>& header,
                                      const std::vector<std::vector<QString>>& rows, double available);

// The A4 page: 210 × 297 mm with 15 mm margins, the page numbers in the bottom margin band.
struct SheetPageGeometry
{
    static constexpr double kPageWidthMm = 210;
    static constexpr double kPageHeightMm = 297;
    static constexpr double kMarginMm = 15;
    static constexpr double kFooterHeight =
        28; // sheet pixels kept free at the bottom for "第 1 页 / 共 2 页"
    // The content width in sheet pixels (96 per inch) that a document is laid out at for A4.
    static double contentWidth();
};

// Which rows and blocks go on which page.
struct SheetPage
{
    bool head = false;
    std::size_t firstRow = 0;
    std::size_t endRow = 0;
    std::vector<std::size_t> tailBlocks;
};

struct SheetPagePlan
{
    double scale = 1; // sheet pixels → page pixels, below 1 when the document is wider than the page
    std::vector<SheetPage> pages;
};

// Splits the document into pages of `pageHeight` sheet pixels (the content area without the footer):
// rows are never cut; a row taller than a page gets a page of its own.
SheetPagePlan planSheetPages(const SheetDocument& document, double pageWidth, double pageHeight);

// "第 1 页 / 共 2 页".
QString pageNumberText(std::size_t page, std::size_t count);

// Paints every page onto a paged device (a QPdfWriter, or a QPrinter from the print dialog) in its
// paintable area, which is taken as the content area: the painter scales sheet pixels to the device's
// resolution. Returns the number of pages, 0 when the painter could not start.
int paintSheetPages(QPagedPaintDevice& device, const SheetDocument& document);

// Writes the document as an A4 PDF with vector text and the fonts embedded, through the one file writer
// (the old file stays whole on any failure); "" on success, else the message with the system's reason.
QString writeSheetPdf(const SheetDocument& document, const QString& path);
// The PDF's bytes (the same as the file).
QByteArray sheetPdfBytes(const SheetDocument& document);

// The whole document as one long white picture (no page breaks), for chat: padding around it.
QImage renderSheetImage(const SheetDocument& document, double pixelRatio);

} // namespace welmora
