#include "order_sheet_painter.h"

#include "drawing_text.h"
#include "image_renderer.h"
#include "png_encoder.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>

namespace welmora {

namespace {

const QColor kInk(0x1F, 0x1F, 0x1F);
const QColor kRule(0x42, 0x42, 0x42);
const QColor kHeaderFill(0xEE, 0xEE, 0xEE);
constexpr double kTitleGap = 14;
constexpr double kInfoGap = 6;
constexpr double kTableGap = 16;
constexpr double kBorder = 1;
constexpr double kHairline = 0.5;

// Texts are measured and painted on images of 96 dots per inch, whatever the pixel ratio, so the
// layout made here is the one every render shows.
QPaintDevice* measureDevice()
{
    static QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return &device;
}

QFont sheetFont(double pixelSize, int weight)
{
    QFont font;
    font.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pixelSize * 72.0 / 96.0);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Breaks a text into lines of at most `width`, anywhere when a word does not fit. With `maxLines` > 0
// the last allowed line takes the rest of the text, cut with an ellipsis.
QStringList wrapLines(const QString& source, const QFont& font, double width, int maxLines)
{
    QString text = source;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // Sizes such as 30cm*20cm*10cm may break after a star rather than inside a number.
    const QChar zeroWidthSpace(0x200B);
    text.replace(QStringLiteral("*"), QStringLiteral("*") + zeroWidthSpace);
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QTextLayout layout(text, font, measureDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (maxLines > 0 && lines.size() == maxLines - 1) {
            QString rest = text.mid(line.textStart());
            const bool more = line.textStart() + line.textLength() < text.size();
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            const QFontMetricsF metrics(font, measureDevice());
            rest.remove(zeroWidthSpace);
            lines << (more ? metrics.elidedText(rest.trimmed(), Qt::ElideRight, width) : rest.trimmed());
            break;
        }
        QString part = text.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        part.remove(zeroWidthSpace);
        lines << part.trimmed();
    }
    layout.endLayout();
    return lines;
}

double lineHeight(const QFont& font)
{
    return QFontMetricsF(font, measureDevice()).height();
}

double textWidth(const QFont& font, const QString& text)
{
    return QFontMetricsF(font, measureDevice()).horizontalAdvance(text);
}

} // namespace

OrderSheetPainter::OrderSheetPainter(OrderSheet sheet)
    : m_sheet(std::move(sheet)), m_fonts{sheetFont(20, QFont::Black), sheetFont(12, QFont::Bold),
                                         sheetFont(9, QFont::Bold), sheetFont(8.5, QFont::Normal)}
{
    layout();
}

const QFont& OrderSheetPainter::font(FontKind kind) const
{
    return m_fonts[static_cast<int>(kind)];
}

QStringList OrderSheetPainter::cellLines(std::size_t row, std::size_t cell) const
{
    return m_cells.at(row).at(cell).lines;
}

void OrderSheetPainter::layout()
{
    const double contentWidth = kWidth - 2 * kPadding;
    double y = kPadding;

    // Title, centred; a title wider than the card wraps.
    const QFont& title = font(FontKind::title);
    for (const QString& line : wrapLines(QString::fromStdString(m_sheet.title), title, contentWidth, 0)) {
        m_texts.push_back(
            {line, {kPadding + (contentWidth - textWidth(title, line)) / 2, y}, FontKind::title});
        y += lineHeight(title);
    }
    if (m_sheet.title.empty())
        y += lineHeight(title);
    y += kTitleGap;

    // Supplier at the left, order time at the right; a long supplier gives way to the time.
    const QFont& info = font(FontKind::info);
    const QString time = QStringLiteral("订购时间：") + QString::fromStdString(m_sheet.now);
    const double timeWidth = std::min(textWidth(info, time), contentWidth);
    const QFontMetricsF infoMetrics(info, measureDevice());
    const QString supplier =
        infoMetrics.elidedText(QStringLiteral("供应商：") + QString::fromStdString(m_sheet.supplier),
                               Qt::ElideRight, std::max(0.0, contentWidth - timeWidth - 12));
    m_texts.push_back({supplier, {kPadding, y}, FontKind::info});
    m_texts.push_back({infoMetrics.elidedText(time, Qt::ElideRight, contentWidth),
                       {kPadding + contentWidth - timeWidth, y},
                       FontKind::info});
    y += lineHeight(info) + kInfoGap;
    m_texts.push_back(
        {infoMetrics.elidedText(QStringLiteral("纸板单位：") + QString::fromStdString(m_sheet.unitLabel),
                                Qt::ElideRight, contentWidth),
         {kPadding, y},
         FontKind::info});
    y += lineHeight(info) + kTableGap;

    // The table: a 1-pixel border, inside it the header row and one row per line of the sheet, each a
    // strip of equally wide cells.
    const double tableTop = y;
    const double innerLeft = kPadding + kBorder;
    const double innerWidth = contentWidth - 2 * kBorder;
    y += kBorder;
    const auto addRow = [&](const std::vector<std::string>& texts, FontKind kind) {
        const QFont& rowFont = font(kind);
        const std::size_t count = std::max<std::size_t>(1, texts.size());
        const double cellWidth = innerWidth / static_cast<double>(count);
        std::vector<Cell> cells;
        int lines = 1;
        for (const std::string& text : texts) {
            Cell cell{wrapLines(QString::fromStdString(text), rowFont,
                                std::max(1.0, cellWidth - 2 * kCellPaddingX - kHairline), 2)};
            lines = std::max(lines, static_cast<int>(cell.lines.size()));
            cells.push_back(std::move(cell));
        }
        const double height = 2 * kCellPaddingY + lines * lineHeight(rowFont) + kHairline;
        m_rowRects.emplace_back(innerLeft, y, innerWidth, height);
        m_cells.push_back(std::move(cells));
        y += height;
    };
    addRow(m_sheet.header, FontKind::header);
    for (const std::vector<std::string>& row : m_sheet.rows)
        addRow(row, FontKind::body);
    y += kBorder;
    m_tableRect = QRectF(kPadding, tableTop, contentWidth, y - tableTop);

    m_height = std::max(kMinHeight, y + kPadding);
}

void OrderSheetPainter::paint(QPainter& painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    QPainterPath card;
    card.addRoundedRect(QRectF(QPointF(0, 0), size()), kCornerRadius, kCornerRadius);
    painter.fillPath(card, Qt::white);

    painter.setPen(kInk);
    for (const Text& text : m_texts)
        drawTextAt(painter, font(text.font), text.text, text.topLeft);

    // Rows: the header's grey strip, then the cell texts, the hairline right of each cell and the one
    // below the row.
    QPen hairline(kRule, kHairline);
    hairline.setCapStyle(Qt::FlatCap);
    for (std::size_t r = 0; r < m_rowRects.size(); ++r) {
        const QRectF& row = m_rowRects[r];
        const FontKind kind = r == 0 ? FontKind::header : FontKind::body;
        if (r == 0)
            painter.fillRect(row, kHeaderFill);
        const std::vector<Cell>& cells = m_cells[r];
        const double cellWidth = row.width() / static_cast<double>(std::max<std::size_t>(1, cells.size()));
        const double height = lineHeight(font(kind));
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const double left = row.left() + cellWidth * static_cast<double>(c);
            const QStringList& lines = cells[c].lines;
            double top = row.top() + (row.height() - kHairline - height * lines.size()) / 2;
            painter.setPen(kInk);
            for (const QString& line : lines) {
                const double width = textWidth(font(kind), line);
                drawTextAt(painter, font(kind), line, {left + (cellWidth - kHairline - width) / 2, top});
                top += height;
            }
            painter.setPen(hairline);
            const double x = left + cellWidth - kHairline / 2;
            painter.drawLine(QPointF(x, row.top()), QPointF(x, row.bottom()));
        }
        painter.setPen(hairline);
        const double lineY = row.bottom() - kHairline / 2;
        painter.drawLine(QPointF(row.left(), lineY), QPointF(row.right(), lineY));
    }

    QPen border(kRule, kBorder);
    border.setJoinStyle(Qt::MiterJoin);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_tableRect.adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2));
    painter.restore();
}

QImage OrderSheetPainter::render(double pixelRatio) const
{
    return ImageRenderer::render(size(), pixelRatio, [this](QPainter& p) { paint(p); });
}

QByteArray OrderSheetPainter::renderPng(double pixelRatio) const
{
    // The sheet is mostly white: zlib's fastest level and one row filter pack it about as small as the
    // defaults do, in a fraction of the time (a tall sheet at pixel ratio 2 has millions of pixels).
    return encodePngFast(render(pixelRatio));
}

} // namespace welmora
