#include "sheet_document.h"

#include "drawing_text.h"
#include "formats/file_writer.h"
#include "image_renderer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <array>
#include <filesystem>
#include <numeric>

namespace welmora {

namespace {

using FontKind = OrderSheetLayout::FontKind;

const QColor kInk(0x1F, 0x1F, 0x1F);
const QColor kRule(0x42, 0x42, 0x42);
const QColor kHeaderFill(0xEE, 0xEE, 0xEE);
const QColor kPageNumberInk(0x60, 0x60, 0x60);

constexpr double kImagePadding = 32;

// Paints the document's parts with the fonts of the painter's device. A PDF or a printer gets every text
// once, in the font's own weight (the PDF engine strokes a face without a bold of its own), so that the
// text stays copyable; a picture embolds such a face by a second pass, as the order sheet does.
class SheetPainter
{
public:
    explicit SheetPainter(QPainter& painter) : m_painter(painter)
    {
        const QPaintEngine* engine = painter.paintEngine();
        m_vector = engine && engine->type() != QPaintEngine::Raster;
        for (std::size_t i = 0; i < m_fonts.size(); ++i) {
            const auto kind = static_cast<FontKind>(i);
            m_fonts[i] =
                drawingFont(painter, OrderSheetLayout::pixelSize(kind), OrderSheetLayout::weight(kind));
        }
    }

    void text(const QString& text, FontKind kind, QPointF topLeft, const QColor& ink = kInk)
    {
        const QFont& font = m_fonts[static_cast<std::size_t>(kind)];
        m_painter.setPen(ink);
        if (m_vector) {
            m_painter.setFont(font);
            m_painter.drawText(QPointF(topLeft.x(), topLeft.y() + ascent(kind)), text);
        } else {
            drawTextAt(m_painter, font, text, topLeft);
        }
    }

    void block(const SheetBlock& block, QPointF origin)
    {
        for (const SheetImage& image : block.images)
            m_painter.drawImage(image.rect.translated(origin), image.image);
        for (const SheetText& t : block.texts)
            text(t.text, t.font, t.topLeft + origin);
        QPen pen(kRule, OrderSheetLayout::kHairline);
        m_painter.setPen(pen);
        for (const auto& [from, to] : block.rules)
            m_painter.drawLine(from + origin, to + origin);
    }

    // The header and rows [first, end) as one bordered table from `origin`; returns its height.
    double table(const SheetDocument& document, std::size_t first, std::size_t end, QPointF origin)
    {
        const double border = OrderSheetLayout::kBorder;
        double y = origin.y() + border;
        row(document, document.header, true, QPointF(origin.x() + border, y));
        y += document.header.height;
        for (std::size_t r = first; r < end; ++r) {
            row(document, document.rows[r], false, QPointF(origin.x() + border, y));
            y += document.rows[r].height;
        }
        y += border;
        QPen pen(kRule, border);
        pen.setJoinStyle(Qt::MiterJoin);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        const QRectF rect(origin.x(), origin.y(), document.width, y - origin.y());
        m_painter.drawRect(rect.adjusted(border / 2, border / 2, -border / 2, -border / 2));
        return y - origin.y();
    }

private:
    double ascent(FontKind kind) const
    {
        return QFontMetricsF(m_fonts[static_cast<std::size_t>(kind)], m_painter.device()).ascent();
    }

    void row(const SheetDocument& document, const SheetRow& sheetRow, bool header, QPointF origin)
    {
        const FontKind kind = header ? FontKind::header : FontKind::body;
        const double rowWidth =
            std::accumulate(document.columnWidths.begin(), document.columnWidths.end(), 0.0);
        const QRectF rect(origin, QSizeF(rowWidth, sheetRow.height));
        if (header)
            m_painter.fillRect(rect, kHeaderFill);
        const double lineHeight = OrderSheetLayout::lineHeight(kind);
        QPen hairline(kRule, OrderSheetLayout::kHairline);
        hairline.setCapStyle(Qt::FlatCap);
        double x = origin.x();
        for (std::size_t c = 0; c < document.columnWidths.size(); ++c) {
            const double width = document.columnWidths[c];
            if (c < sheetRow.cells.size()) {
                const SheetCell& cell = sheetRow.cells[c];
                const double inner = width - OrderSheetLayout::kHairline;
                double top =
                    origin.y() +
                    (sheetRow.height - OrderSheetLayout::kHairline - lineHeight * cell.lines.size()) / 2;
                for (const QString& line : cell.lines) {
                    const double textWidth = OrderSheetLayout::textWidth(kind, line);
                    double left = x + (inner - textWidth) / 2;
                    if (cell.alignment & Qt::AlignRight)
                        left = x + inner - OrderSheetLayout::kCellPaddingX - textWidth;
                    else if (cell.alignment & Qt::AlignLeft)
                        left = x + OrderSheetLayout::kCellPaddingX;
                    text(line, kind, QPointF(left, top));
                    top += lineHeight;
                }
            }
            x += width;
            if (c + 1 < document.columnWidths.size()) {
                m_painter.setPen(hairline);
                const double lineX = x - OrderSheetLayout::kHairline / 2;
                m_painter.drawLine(QPointF(lineX, rect.top()), QPointF(lineX, rect.bottom()));
            }
        }
        m_painter.setPen(hairline);
        const double lineY = rect.bottom() - OrderSheetLayout::kHairline / 2;
        m_painter.drawLine(QPointF(rect.left(), lineY), QPointF(rect.right(), lineY));
    }

    QPainter& m_painter;
    bool m_vector = false;
    std::array<QFont, static_cast<std::size_t>(FontKind::count)> m_fonts;
};

double tableHeight(const SheetDocument& document, std::size_t first, std::size_t end)
{
    double height = 2 * OrderSheetLayout::kBorder + document.header.height;
    for (std::size_t r = first; r < end; ++r)
        height += document.rows[r].height;
    return height;
}

constexpr double kPixelsPerMm = 96 / 25.4;

} // namespace

SheetRow makeSheetRow(const std::vector<QString>& texts, const std::vector<double>& columnWidths,
                      const std::vector<Qt::Alignment>& alignments, bool header)
{
    const FontKind kind = header ? FontKind::header : FontKind::body;
    SheetRow row;
    std::size_t most = 1;
    for (std::size_t c = 0; c < columnWidths.size(); ++c) {
        SheetCell cell;
        if (c < texts.size())
            cell.lines = OrderSheetLayout::wrapText(texts[c], kind,
                                                    columnWidths[c] - 2 * OrderSheetLayout::kCellPaddingX -
                                                        OrderSheetLayout::kHairline);
        if (!header && c < alignments.size())
            cell.alignment = alignments[c];
        most = std::max<std::size_t>(most, static_cast<std::size_t>(cell.lines.size()));
        row.cells.push_back(std::move(cell));
    }
    row.height = 2 * OrderSheetLayout::kCellPaddingY +
                 static_cast<double>(most) * OrderSheetLayout::lineHeight(kind) + OrderSheetLayout::kHairline;
    return row;
}

std::vector<double> sheetColumnWidths(const std::vector<QString>& header,
                                      const std::vector<std::vector<QString>>& rows, double available)
{
    std::size_t count = std::max<std::size_t>(1, header.size());
    for (const auto& row : rows)
        count = std::max(count, row.size());
    const double chrome = 2 * OrderSheetLayout::kCellPaddingX + OrderSheetLayout::kHairline + 1;
    std::vector<double> least(count, chrome);
    std::vector<double> most(count, chrome);
    for (std::size_t c = 0; c < header.size(); ++c) {
        const double width = OrderSheetLayout::naturalWidth(header[c], FontKind::header) + chrome;
        least[c] = std::max(least[c], width);
        most[c] = std::max(most[c], width);
    }
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            const double natural = OrderSheetLayout::naturalWidth(row[c], FontKind::body);
            const double narrowest = natural <= OrderSheetLayout::kShortCell
                                         ? natural
                                         : OrderSheetLayout::narrowestWidth(row[c], FontKind::body);
            least[c] = std::max(least[c], narrowest + chrome);
            most[c] = std::max(most[c], natural + chrome);
        }
    }
    const double leastSum = std::accumulate(least.begin(), least.end(), 0.0);
    const double mostSum = std::accumulate(most.begin(), most.end(), 0.0);
    std::vector<double> widths(count);
    if (mostSum <= available) {
        for (std::size_t c = 0; c < count; ++c)
            widths[c] = most[c] + (available - mostSum) * most[c] / mostSum;
    } else if (leastSum <= available) {
        for (std::size_t c = 0; c < count; ++c)
            widths[c] = least[c] + (most[c] - least[c]) * (available - leastSum) / (mostSum - leastSum);
    } else {
        widths = least; // wider than the page: the pages scale the document down
    }
    return widths;
}

double SheetPageGeometry::contentWidth()
{
    return (kPageWidthMm - 2 * kMarginMm) * kPixelsPerMm;
}

SheetPagePlan planSheetPages(const SheetDocument& document, double pageWidth, double pageHeight)
{
    SheetPagePlan plan;
    plan.scale = document.width > pageWidth && document.width > 0 ? pageWidth / document.width : 1.0;
    const double height = pageHeight / plan.scale; // a page's height in the document's pixels

    SheetPage page;
    page.head = true;
    double used = document.head.height + document.tableGap + tableHeight(document, 0, 0);
    for (std::size_t r = 0; r < document.rows.size(); ++r) {
        const double rowHeight = document.rows[r].height;
        // A row that does not fit starts the next page, under the header again; a page always takes at
        // least one row, so a row taller than a page still gets printed.
        if (used + rowHeight > height && page.endRow > page.firstRow) {
            plan.pages.push_back(page);
            page = SheetPage{false, r, r, {}};
            used = tableHeight(document, 0, 0);
        }
        used += rowHeight;
        page.endRow = r + 1;
    }
    used += document.tableGap;
    for (std::size_t b = 0; b < document.tail.size(); ++b) {
        const double blockHeight = document.tail[b].height;
        if (used + blockHeight > height) {
            plan.pages.push_back(page);
            page = SheetPage{false, document.rows.size(), document.rows.size(), {}};
            used = 0;
        }
        page.tailBlocks.push_back(b);
        used += blockHeight + document.tableGap;
    }
    plan.pages.push_back(page);
    return plan;
}

QString pageNumberText(std::size_t page, std::size_t count)
{
    return QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(count);
}

int paintSheetPages(QPagedPaintDevice& device, const SheetDocument& document)
{
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const double k = device.logicalDpiX() / 96.0; // device pixels per sheet pixel
    const double pageWidth = device.width() / k;
    const double pageHeight = device.height() / k;
    const SheetPagePlan plan =
        planSheetPages(document, pageWidth, pageHeight - SheetPageGeometry::kFooterHeight);
    const double s = plan.scale;

    for (std::size_t p = 0; p < plan.pages.size(); ++p) {
        if (p > 0)
            device.newPage();
        const SheetPage& page = plan.pages[p];
        painter.resetTransform();
        painter.scale(k, k);
        {
            SheetPainter sheet(painter);
            const QString number = pageNumberText(p + 1, plan.pages.size());
            const double width = OrderSheetLayout::textWidth(FontKind::body, number);
            sheet.text(
                number, FontKind::body,
                QPointF((pageWidth - width) / 2, pageHeight - OrderSheetLayout::lineHeight(FontKind::body)),
                kPageNumberInk);
        }
        painter.scale(s, s);
        SheetPainter sheet(painter);
        double y = 0;
        if (page.head) {
            sheet.block(document.head, QPointF(0, 0));
            y += document.head.height + document.tableGap;
        }
        if (page.endRow > page.firstRow || page.head)
            y += sheet.table(document, page.firstRow, page.endRow, QPointF(0, y)) + document.tableGap;
        for (const std::size_t b : page.tailBlocks) {
            sheet.block(document.tail[b], QPointF(0, y));
            y += document.tail[b].height + document.tableGap;
        }
    }
    painter.end();
    return static_cast<int>(plan.pages.size());
}

namespace {

void setupPdf(QPdfWriter& writer, const SheetDocument& document)
{
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Welmora"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(SheetPageGeometry::kMarginMm, SheetPageGeometry::kMarginMm,
                                               SheetPageGeometry::kMarginMm, SheetPageGeometry::kMarginMm),
                                     QPageLayout::Millimeter));
}

} // namespace

QByteArray sheetPdfBytes(const SheetDocument& document)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        setupPdf(writer, document);
        if (paintSheetPages(writer, document) == 0)
            return {};
    }
    return bytes;
}

QString writeSheetPdf(const SheetDocument& document, const QString& path)
{
    const QByteArray bytes = sheetPdfBytes(document);
    if (bytes.isEmpty())
        return QStringLiteral("生成 PDF 失败");
    const QByteArray name = path.toUtf8();
    if (const auto error =
            writeFileReplacing(std::filesystem::path(std::u8string(name.begin(), name.end())),
                               std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return QStringLiteral("无法写入文件 %1：%2").arg(path, QString::fromStdString(*error));
    return {};
}

QImage renderSheetImage(const SheetDocument& document, double pixelRatio)
{
    double height = document.head.height + document.tableGap +
                    tableHeight(document, 0, document.rows.size()) + document.tableGap;
    for (const SheetBlock& block : document.tail)
        height += block.height + document.tableGap;
    const QSizeF size(document.width + 2 * kImagePadding, height + 2 * kImagePadding);
    return ImageRenderer::render(
        size, pixelRatio,
        [&document](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            SheetPainter sheet(painter);
            QPointF at(kImagePadding, kImagePadding);
            sheet.block(document.head, at);
            at.ry() += document.head.height + document.tableGap;
            at.ry() += sheet.table(document, 0, document.rows.size(), at) + document.tableGap;
            for (const SheetBlock& block : document.tail) {
                sheet.block(block, at);
                at.ry() += block.height + document.tableGap;
            }
        },
        Qt::white);
}

} // namespace welmora
