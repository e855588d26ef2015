#include "order_sheet_layout.h"

#include "drawing_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <string>

namespace welmora {

namespace {

constexpr double kTitleGap = 14;
constexpr double kInfoGap = 6;
constexpr double kInfoSpacing = 16; // least room between a left and a right order line
constexpr double kTableGap = 16;
constexpr double kTotalsGap = 12;

// Texts are measured on an image of 96 dots per inch, whatever the device painted on later.
QPaintDevice* measureDevice()
{
    static QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return &device;
}

QFont makeFont(double pixelSize, int weight)
{
    QFont font;
    font.setFamilies(textFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pixelSize * 72.0 / 96.0);
    font.setWeight(static_cast<QFont::Weight>(weight));
    // Unhinted advances scale with the device, so the measured layout holds on any of them.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Characters of Chinese text: a line may break before and after each of them.
bool isWideCharacter(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that never starts a line, and punctuation that never ends one.
bool isClosing(char32_t c)
{
    static const std::u32string closing = U"，。、；：？！）」』】》〉”’…％,.;:?!)]}%";
    return closing.find(c) != std::u32string::npos;
}

bool isOpening(char32_t c)
{
    static const std::u32string opening = U"（「『【《〈“‘([{";
    return opening.find(c) != std::u32string::npos;
}

bool isSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// A cell's text as the pieces a line may not split: words of Latin letters and digits ("0.305m",
// "1.999m" stay whole), a size whole with its "*" ("134cm*55.4cm": a value, never split), each part of a
// crease list with the "-" after it, a number with the Chinese unit after it ("3开", "100片"), each other
// Chinese character with the punctuation that clings to it; spaces and line breaks between them.
struct Piece
{
    enum Kind
    {
        word,
        space,
        newline,
    } kind;
    QString text;
};

std::vector<Piece> splitPieces(const QString& text)
{
    std::vector<Piece> pieces;
    std::u32string current;
    const auto flush = [&] {
        if (!current.empty()) {
            pieces.push_back({Piece::word, QString::fromStdU32String(current)});
            current.clear();
        }
    };
    const auto onlyOpenings = [&current] {
        return !current.empty() &&
               std::all_of(current.begin(), current.end(), [](char32_t c) { return isOpening(c); });
    };
    const std::u32string codes = text.toStdU32String();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        if (c == U'\r' || c == U'\n' || c == QChar::LineSeparator) {
            if (c == U'\r' && i + 1 < codes.size() && codes[i + 1] == U'\n')
                continue;
            flush();
            pieces.push_back({Piece::newline, {}});
        } else if (isSpace(c)) {
            flush();
            if (pieces.empty() || pieces.back().kind != Piece::space)
                pieces.push_back({Piece::space, {}});
            pieces.back().text += QString::fromStdU32String(std::u32string(1, c));
        } else if (isClosing(c)) {
            // Clings to what comes before it, and a line may end after it.
            if (current.empty() && !pieces.empty() && pieces.back().kind == Piece::word)
                pieces.back().text += QString::fromStdU32String(std::u32string(1, c));
            else
                current += c;
            if (c != U'.' && c != U',' && c != U'%') // inside numbers these are part of the number
                flush();
        } else if (isOpening(c)) {
            if (!onlyOpenings())
                flush();
            current += c;
        } else if (isWideCharacter(c)) {
            // A Chinese unit after a number belongs to it ("2200mm×3开" stays one value).
            const bool unit = !current.empty() && current.back() >= U'0' && current.back() <= U'9';
            if (!onlyOpenings() && !unit)
                flush();
            current += c;
            flush();
        } else {
            current += c;
            // A crease list's "-" ends a part; a leading "-" is a sign.
            if (c == U'-' && current.size() > 1)
                flush();
        }
    }
    flush();
    return pieces;
}

// The longest run a line never breaks, as a chunk list when it is longer than kLongestRun: such a run
// (a pasted link) is broken wherever it has to.
QStringList chunksOf(const QString& word, const QFont& font, double width)
{
    QStringList chunks;
    const QFontMetricsF metrics(font, measureDevice());
    QString chunk;
    for (const char32_t c : word.toStdU32String()) {
        const QString next = chunk + QString::fromStdU32String(std::u32string(1, c));
        if (!chunk.isEmpty() && metrics.horizontalAdvance(next) > width) {
            chunks << chunk;
            chunk = QString::fromStdU32String(std::u32string(1, c));
        } else {
            chunk = next;
        }
    }
    if (!chunk.isEmpty())
        chunks << chunk;
    return chunks;
}

} // namespace

double OrderSheetLayout::pixelSize(FontKind kind)
{
    static constexpr std::array<double, static_cast<std::size_t>(FontKind::count)> sizes = {24, 14, 14, 14};
    return sizes[static_cast<std::size_t>(kind)];
}

int OrderSheetLayout::weight(FontKind kind)
{
    static constexpr std::array<int, static_cast<std::size_t>(FontKind::count)> weights = {
        QFont::Black, QFont::Bold, QFont::Bold, QFont::Normal};
    return weights[static_cast<std::size_t>(kind)];
}

const QFont& OrderSheetLayout::font(FontKind kind)
{
    static const std::array<QFont, static_cast<std::size_t>(FontKind::count)> fonts = [] {
        std::array<QFont, static_cast<std::size_t>(FontKind::count)> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = makeFont(pixelSize(static_cast<FontKind>(i)), weight(static_cast<FontKind>(i)));
        return made;
    }();
    return fonts[static_cast<std::size_t>(kind)];
}

double OrderSheetLayout::lineHeight(FontKind kind)
{
    return QFontMetricsF(font(kind), measureDevice()).height();
}

double OrderSheetLayout::textWidth(FontKind kind, const QString& text)
{
    return QFontMetricsF(font(kind), measureDevice()).horizontalAdvance(text);
}

QStringList OrderSheetLayout::wrapText(const QString& text, FontKind kind, double width)
{
    const QFont& f = font(kind);
    const QFontMetricsF metrics(f, measureDevice());
    QStringList lines;
    QString line;
    bool open = false; // a line has been started (it may still be empty after a line break)
    QString space;     // the blanks before the next word; dropped where a line ends
    for (const Piece& piece : splitPieces(text)) {
        if (piece.kind == Piece::newline) {
            lines << line;
            line.clear();
            open = true;
            space.clear();
            continue;
        }
        if (piece.kind == Piece::space) {
            space = line.isEmpty() ? QString() : piece.text;
            continue;
        }
        const QString candidate = line.isEmpty() ? piece.text : line + space + piece.text;
        space.clear();
        if (line.isEmpty() || metrics.horizontalAdvance(candidate) <= width) {
            line = candidate;
        } else {
            lines << line;
            line = piece.text;
        }
        open = true;
        if (metrics.horizontalAdvance(line) > width && metrics.horizontalAdvance(piece.text) > kLongestRun) {
            QStringList chunks = chunksOf(line, f, std::max(width, 1.0));
            line = chunks.takeLast();
            lines << chunks;
        }
    }
    if (open)
        lines << line;
    return lines;
}

double OrderSheetLayout::narrowestWidth(const QString& text, FontKind kind)
{
    double widest = 0;
    for (const Piece& piece : splitPieces(text)) {
        if (piece.kind == Piece::word)
            widest = std::max(widest, textWidth(kind, piece.text));
    }
    return std::min(widest, kLongestRun);
}

double OrderSheetLayout::naturalWidth(const QString& text, FontKind kind)
{
    double widest = 0;
    for (const QString& line : wrapText(text, kind, std::numeric_limits<double>::infinity()))
        widest = std::max(widest, textWidth(kind, line));
    return widest;
}

OrderSheetLayout::OrderSheetLayout(OrderSheet sheet, double width) : m_sheet(std::move(sheet))
{
    layout(width);
}

std::vector<double> OrderSheetLayout::columnWidths(double available, double& needed) const
{
    std::size_t count = std::max<std::size_t>(1, m_sheet.header.size());
    for (const auto& row : m_sheet.rows)
        count = std::max(count, row.size());
    const double chrome = 2 * kCellPaddingX + kHairline + 1; // 1: room for rounding in the text engine
    std::vector<double> least(count, chrome);
    std::vector<double> most(count, chrome);
    for (std::size_t c = 0; c < m_sheet.header.size(); ++c) {
        // Column titles stay on one line.
        const double width =
            naturalWidth(QString::fromStdString(m_sheet.header[c]), FontKind::header) + chrome;
        least[c] = std::max(least[c], width);
        most[c] = std::max(most[c], width);
    }
    for (const auto& row : m_sheet.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            const QString text = QString::fromStdString(row[c]);
            const double natural = naturalWidth(text, FontKind::body);
            // A short cell ("不连做", "K=K", a quantity) reads best whole: it is never wrapped.
            const double narrowest = natural <= kShortCell ? natural : narrowestWidth(text, FontKind::body);
            least[c] = std::max(least[c], narrowest + chrome);
            most[c] = std::max(most[c], natural + chrome);
        }
    }
    const double leastSum = std::accumulate(least.begin(), least.end(), 0.0);
    const double mostSum = std::accumulate(most.begin(), most.end(), 0.0);
    std::vector<double> widths(count);
    needed = std::max(available, leastSum);
    if (mostSum <= available) {
        // Everything fits on one line; the spare room goes to the columns in proportion to their text.
        for (std::size_t c = 0; c < count; ++c)
            widths[c] = most[c] + (available - mostSum) * most[c] / mostSum;
    } else if (leastSum <= available) {
        for (std::size_t c = 0; c < count; ++c)
            widths[c] = least[c] + (most[c] - least[c]) * (available - leastSum) / (mostSum - leastSum);
    } else {
        widths = least;
    }
    return widths;
}

void OrderSheetLayout::layout(double width)
{
    // The table decides the card's width: its unbreakable parts may need more than the given width.
    double needed = 0;
    const double chrome = 2 * kPadding + 2 * kBorder;
    m_columnWidths = columnWidths(std::max(1.0, width - chrome), needed);
    const double cardWidth = needed + chrome;
    const double contentWidth = cardWidth - 2 * kPadding;
    double y = kPadding;

    // Title, centred; a title wider than the card wraps.
    const QStringList titleLines =
        wrapText(QString::fromStdString(m_sheet.title), FontKind::title, contentWidth);
    for (const QString& line : titleLines) {
        m_texts.push_back(
            {line, {kPadding + (contentWidth - textWidth(FontKind::title, line)) / 2, y}, FontKind::title});
        y += lineHeight(FontKind::title);
    }
    if (titleLines.isEmpty())
        y += lineHeight(FontKind::title);
    y += kTitleGap;

    // The order lines: facts about the order at the left, its dates at the right, side by side while
    // they fit.
    QStringList left;
    if (!m_sheet.orderNumber.empty())
        left << QStringLiteral("订单编号：") + QString::fromStdString(m_sheet.orderNumber);
    if (!m_sheet.supplier.empty())
        left << QStringLiteral("供应商：") + QString::fromStdString(m_sheet.supplier);
    left << QStringLiteral("纸板单位：") + QString::fromStdString(m_sheet.unitLabel);
    QStringList right;
    right << QStringLiteral("订购时间：") + QString::fromStdString(m_sheet.now);
    if (!m_sheet.deliveryDate.empty())
        right << QStringLiteral("交货日期：") + QString::fromStdString(m_sheet.deliveryDate);
    const double infoLine = lineHeight(FontKind::info);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const QString leftText = i < left.size() ? left[i] : QString();
        const QString rightText = i < right.size() ? right[i] : QString();
        const double rightWidth = textWidth(FontKind::info, rightText);
        const bool together = textWidth(FontKind::info, leftText) + kInfoSpacing + rightWidth <= contentWidth;
        for (const QString& line :
             wrapText(leftText, FontKind::info,
                      together ? contentWidth - rightWidth - kInfoSpacing : contentWidth)) {
            m_texts.push_back({line, {kPadding, y}, FontKind::info});
            y += infoLine;
        }
        if (!rightText.isEmpty()) {
            if (together && !leftText.isEmpty())
                y -= infoLine; // beside the first line of the left text
            m_texts.push_back(
                {rightText, {kPadding + std::max(0.0, contentWidth - rightWidth), y}, FontKind::info});
            y += infoLine;
        }
        y += kInfoGap;
    }
    y += kTableGap - kInfoGap;

    // The table: a border, inside it the header row and one row per line of the sheet.
    const double tableTop = y;
    y += kBorder;
    const auto addRow = [&](const std::vector<std::string>& texts, bool header) {
        const FontKind kind = header ? FontKind::header : FontKind::body;
        Row row;
        row.header = header;
        std::size_t most = 1;
        double x = kPadding + kBorder;
        for (std::size_t c = 0; c < m_columnWidths.size(); ++c) {
            Cell cell;
            const double cellWidth = m_columnWidths[c];
            cell.rect = QRectF(x, y, cellWidth - kHairline, 0);
            if (c < texts.size())
                cell.lines = wrapText(QString::fromStdString(texts[c]), kind,
                                      cellWidth - 2 * kCellPaddingX - kHairline);
            most = std::max<std::size_t>(most, static_cast<std::size_t>(cell.lines.size()));
            row.cells.push_back(std::move(cell));
            x += cellWidth;
        }
        const double height = 2 * kCellPaddingY + static_cast<double>(most) * lineHeight(kind) + kHairline;
        for (Cell& cell : row.cells)
            cell.rect.setHeight(height - kHairline);
        row.rect = QRectF(kPadding + kBorder, y, x - kPadding - kBorder, height);
        m_rows.push_back(std::move(row));
        y += height;
    };
    addRow(m_sheet.header, true);
    for (const std::vector<std::string>& row : m_sheet.rows)
        addRow(row, false);
    y += kBorder;
    m_tableRect = QRectF(kPadding, tableTop, contentWidth, y - tableTop);

    // The totals under the table, at its right edge.
    const QString totals = QString::fromStdString(orderTotalsText(m_sheet));
    if (!totals.isEmpty()) {
        y += kTotalsGap;
        for (const QString& line : wrapText(totals, FontKind::info, contentWidth)) {
            m_texts.push_back(
                {line, {kPadding + contentWidth - textWidth(FontKind::info, line), y}, FontKind::info});
            y += infoLine;
        }
    }

    m_size = QSizeF(cardWidth, std::max(kMinHeight, y + kPadding));
}

} // namespace welmora
