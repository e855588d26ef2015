#include "quotation_document.h"

#include "core/base/text_utils.h"

#include <QImageReader>
#include <algorithm>

namespace welmora {

namespace {

using FontKind = OrderSheetLayout::FontKind;

constexpr double kLogoHeight = 64;
constexpr double kLogoMaxWidth = 180;
constexpr double kLogoGap = 12;
constexpr double kTitleGap = 10;
constexpr double kInfoGap = 6;
constexpr double kInfoSpacing = 16;
constexpr double kSignLine = 150; // the line a signature or date is written on

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// Lines of `text` centred in [left, left + width) from `y`; returns the y below them.
double centredLines(SheetBlock& block, const QString& text, FontKind kind, double left, double width,
                    double y)
{
    for (const QString& line : OrderSheetLayout::wrapText(text, kind, width)) {
        const double lineWidth = OrderSheetLayout::textWidth(kind, line);
        block.texts.push_back({line, QPointF(left + std::max(0.0, (width - lineWidth) / 2), y), kind});
        y += OrderSheetLayout::lineHeight(kind);
    }
    return y;
}

double leftLines(SheetBlock& block, const QString& text, FontKind kind, double left, double width, double y)
{
    for (const QString& line : OrderSheetLayout::wrapText(text, kind, width)) {
        block.texts.push_back({line, QPointF(left, y), kind});
        y += OrderSheetLayout::lineHeight(kind);
    }
    return y;
}

SheetBlock quotationHead(const Quotation& quotation, const QImage& logo, double width)
{
    SheetBlock head;
    double logoRight = 0;
    double logoBottom = 0;
    if (!logo.isNull() && logo.width() > 0 && logo.height() > 0) {
        const double scale = std::min(kLogoHeight / logo.height(), kLogoMaxWidth / logo.width());
        const QRectF rect(0, 0, logo.width() * scale, logo.height() * scale);
        head.images.push_back({logo, rect});
        logoRight = rect.right() + kLogoGap;
        logoBottom = rect.bottom();
    }
    // The company name and the title centred on the page, clear of the logo at the left.
    const double textLeft = logoRight;
    const double textWidth = width - 2 * logoRight;
    double y = 0;
    const QString company = qs(trim(quotation.company.name));
    if (!company.isEmpty())
        y = centredLines(head, company, FontKind::title, textLeft, std::max(textWidth, width / 2), y);
    y = centredLines(head, QStringLiteral("报 价 单"), FontKind::title, textLeft,
                     std::max(textWidth, width / 2), y);
    y = std::max(y, logoBottom) + kTitleGap;

    // The facts: who it is for and its number at the left, its dates at the right.
    const QString customer = qs(quotation.customer);
    const std::vector<std::pair<QString, QString>> lines = {
        {QStringLiteral("客户：") + customer, QStringLiteral("报价日期：") + qs(quotation.date)},
        {QStringLiteral("报价单号：") +
             (quotation.number.empty() ? QStringLiteral("（导出、打印或复制时编号）") : qs(quotation.number)),
         quotation.validUntil.empty() ? QString() : QStringLiteral("有效期至：") + qs(quotation.validUntil)},
    };
    const double lineHeight = OrderSheetLayout::lineHeight(FontKind::info);
    for (const auto& [left, right] : lines) {
        const double rightWidth = OrderSheetLayout::textWidth(FontKind::info, right);
        const double leftWidth = std::max(width / 2, width - rightWidth - kInfoSpacing);
        const double top = y;
        y = leftLines(head, left, FontKind::info, 0, leftWidth, y);
        if (customer.isEmpty() && left == QStringLiteral("客户：")) {
            // No customer named: a line to write one on by hand.
            const double x = OrderSheetLayout::textWidth(FontKind::info, left);
            head.rules.push_back(
                {QPointF(x, top + lineHeight - 2), QPointF(x + kSignLine * 1.4, top + lineHeight - 2)});
        }
        if (!right.isEmpty())
            head.texts.push_back({right, QPointF(width - rightWidth, top), FontKind::info});
        y = std::max(y, top + lineHeight) + kInfoGap;
    }
    head.height = y - kInfoGap;
    return head;
}

SheetBlock totalsBlock(const Quotation& quotation, double width)
{
    SheetBlock block;
    double y = 0;
    for (const std::string& text : quotationTotalLines(quotation)) {
        for (const QString& line : OrderSheetLayout::wrapText(qs(text), FontKind::info, width)) {
            block.texts.push_back({line,
                                   QPointF(width - OrderSheetLayout::textWidth(FontKind::info, line), y),
                                   FontKind::info});
            y += OrderSheetLayout::lineHeight(FontKind::info) + 2;
        }
    }
    block.height = y;
    return block;
}

SheetBlock termsBlock(const std::string& terms, double width)
{
    SheetBlock block;
    const double labelWidth = OrderSheetLayout::textWidth(FontKind::header, QStringLiteral("条款："));
    block.texts.push_back({QStringLiteral("条款："), QPointF(0, 0), FontKind::header});
    const double y = leftLines(block, qs(terms), FontKind::body, labelWidth, width - labelWidth, 0);
    block.height = std::max(y, OrderSheetLayout::lineHeight(FontKind::header));
    return block;
}

SheetBlock companyBlock(const CompanyProfile& company, double width)
{
    SheetBlock block;
    const double half = width / 2 - kInfoSpacing;
    const double lineHeight = OrderSheetLayout::lineHeight(FontKind::info);
    // The seller's stamp (盖章) goes over its name, as Chinese quotations are sealed; without a name the
    // label has a line to write one on.
    const QString stamp = QStringLiteral("报价单位（盖章）：");
    double y = 0;
    if (!trim(company.name).empty()) {
        y = leftLines(block, stamp + qs(trim(company.name)), FontKind::info, 0, half, y);
    } else {
        block.texts.push_back({stamp, QPointF(0, y), FontKind::info});
        const double x = OrderSheetLayout::textWidth(FontKind::info, stamp);
        block.rules.push_back(
            {QPointF(x, y + lineHeight - 2), QPointF(std::max(x + 40, half), y + lineHeight - 2)});
        y += lineHeight;
    }
    for (const std::string& line : companyLines(company))
        y = leftLines(block, qs(line), FontKind::body, 0, half, y);
    // Room under the lines for the lower half of the round seal.
    y += lineHeight;

    // The customer's confirmation at the right: a line to sign on, a line for the date.
    const double right = width / 2 + kInfoSpacing;
    double ry = 0;
    for (const QString& label : {QStringLiteral("客户确认（签字/盖章）："), QStringLiteral("日期：")}) {
        block.texts.push_back({label, QPointF(right, ry), FontKind::info});
        const double x = right + OrderSheetLayout::textWidth(FontKind::info, label);
        const double end = std::max(x + 40, width);
        block.rules.push_back({QPointF(x, ry + lineHeight - 2), QPointF(end, ry + lineHeight - 2)});
        ry += lineHeight * 2;
    }
    block.height = std::max(y, ry - lineHeight);
    return block;
}

} // namespace

QImage loadLogo(const QString& path)
{
    if (path.trimmed().isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

SheetDocument quotationDocument(const Quotation& quotation, const QImage& logo, double width)
{
    SheetDocument document;
    document.title = QStringLiteral("报价单 ") + qs(quotation.number);
    document.width = width;
    document.head = quotationHead(quotation, logo, width);

    std::vector<QString> header;
    for (const std::string& title : quotationHeader())
        header.push_back(qs(title));
    std::vector<std::vector<QString>> texts;
    for (std::size_t r = 0; r < quotation.rows.size(); ++r) {
        std::vector<QString> row;
        for (const std::string& cell : quotationCells(quotation, r))
            row.push_back(qs(cell));
        texts.push_back(std::move(row));
    }
    // Numbers read best right-aligned under each other.
    std::vector<Qt::Alignment> alignments = {Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                             Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignRight,
                                             Qt::AlignRight,   Qt::AlignRight,   Qt::AlignRight};
    // The weight column is left off when no row's grade is known: a column of "-" only takes the room
    // the sizes need to stay on one line.
    constexpr std::size_t kWeightColumn = 5;
    const bool anyWeight = std::any_of(quotation.rows.begin(), quotation.rows.end(),
                                       [](const QuotationRow& row) { return !row.weightKg.empty(); });
    if (!anyWeight) {
        header.erase(header.begin() + kWeightColumn);
        alignments.erase(alignments.begin() + kWeightColumn);
        for (auto& row : texts)
            row.erase(row.begin() + kWeightColumn);
    }
    const double tableInner = width - 2 * OrderSheetLayout::kBorder;
    document.columnWidths = sheetColumnWidths(header, texts, tableInner);
    // A table wider than the page (a very long cell) widens the document; the pages scale it down.
    double needed = 2 * OrderSheetLayout::kBorder;
    for (const double w : document.columnWidths)
        needed += w;
    document.width = std::max(width, needed);

    document.header = makeSheetRow(header, document.columnWidths, alignments, true);
    for (const auto& row : texts)
        document.rows.push_back(makeSheetRow(row, document.columnWidths, alignments, false));

    document.tail.push_back(totalsBlock(quotation, document.width));
    if (!trim(quotation.company.terms).empty())
        document.tail.push_back(termsBlock(quotation.company.terms, document.width));
    document.tail.push_back(companyBlock(quotation.company, document.width));
    return document;
}

SheetDocument orderSheetDocument(const OrderSheet& sheet, double width)
{
    const double padding = OrderSheetLayout::kPadding;
    const OrderSheetLayout layout(sheet, width + 2 * padding);
    const QRectF table = layout.tableRect();
    constexpr double kGap = 12;

    SheetDocument document;
    document.title = QString::fromStdString(sheet.title);
    document.width = layout.size().width() - 2 * padding;
    document.tableGap = kGap;
    document.columnWidths = layout.columnWidths();

    // The texts above the table (title, order lines) and below it (totals), moved to the content's origin.
    SheetBlock tail;
    for (const OrderSheetLayout::Text& text : layout.texts()) {
        if (text.topLeft.y() < table.top())
            document.head.texts.push_back({text.text, text.topLeft - QPointF(padding, padding), text.font});
        else
            tail.texts.push_back(
                {text.text, text.topLeft - QPointF(padding, table.bottom() + kGap), text.font});
    }
    document.head.height = std::max(0.0, table.top() - padding - kGap);
    double tailHeight = 0;
    for (const SheetText& text : tail.texts)
        tailHeight = std::max(tailHeight, text.topLeft.y() + OrderSheetLayout::lineHeight(text.font));
    tail.height = tailHeight;
    if (!tail.texts.empty())
        document.tail.push_back(std::move(tail));

    bool header = true;
    for (const OrderSheetLayout::Row& row : layout.rows()) {
        SheetRow sheetRow;
        sheetRow.height = row.rect.height();
        for (const OrderSheetLayout::Cell& cell : row.cells)
            sheetRow.cells.push_back({cell.lines, Qt::AlignHCenter});
        if (header)
            document.header = std::move(sheetRow);
        else
            document.rows.push_back(std::move(sheetRow));
        header = false;
    }
    return document;
}

} // namespace welmora
