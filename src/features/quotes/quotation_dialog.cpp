#include "quotation_dialog.h"

#include "platform/standard_folders.h"
#include "platform/window_fit.h"
#include "widgets/print_document.h"
#include "widgets/toast.h"
#include "widgets/ui_style.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace welmora {

namespace {

// The columns of the window's table: what the user checks and the price they may change.
enum Column
{
    kIndex,
    kStyle,
    kSize,
    kQuantity,
    kUnitPrice,
    kAmount,
    kColumnCount,
};

constexpr double kPreviewPadding = 12;

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

QuotationDialog::QuotationDialog(QuotationModel* model, QWidget* parent) : QDialog(parent), m_model(model)
{
    model->setParent(this);
    setWindowTitle(QStringLiteral("报价单"));
    const double s = uiScale(parentWidget() ? parentWidget()->width() : 900);
    resize(px(860 * s), px(760 * s));
    // The export row stays on a 1366 × 768 screen: no taller than the screen the window opens on.
    fitWindowWithinScreen(this, parentWidget());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(16 * s), px(12 * s), px(16 * s), px(12 * s));
    layout->setSpacing(px(8 * s));

    m_number = new QLabel(this);
    m_number->setObjectName(QStringLiteral("quotationNumber"));
    setTextFont(m_number, sizes::kTitleText, s);
    m_number->setStyleSheet(colourStyle(palette::kNoticeText));
    layout->addWidget(m_number);

    m_sellerWarning = new QLabel(this);
    m_sellerWarning->setObjectName(QStringLiteral("quotationSellerWarning"));
    m_sellerWarning->setWordWrap(true);
    setTextFont(m_sellerWarning, sizes::kControlText, s);
    m_sellerWarning->setStyleSheet(colourStyle(palette::kAlertRed));
    layout->addWidget(m_sellerWarning);

    auto* customerRow = new QHBoxLayout;
    auto* customerLabel = new QLabel(QStringLiteral("客户："), this);
    setTextFont(customerLabel, sizes::kHeadingText, s);
    m_customer = new QLineEdit(this);
    m_customer->setObjectName(QStringLiteral("quotationCustomer"));
    m_customer->setPlaceholderText(QStringLiteral("客户名称（可留空，打印后手写）"));
    setTextFont(m_customer, sizes::kHeadingText, s);
    customerRow->addWidget(customerLabel);
    customerRow->addWidget(m_customer, 1);
    layout->addLayout(customerRow);

    m_table = new QTableWidget(0, kColumnCount, this);
    m_table->setObjectName(QStringLiteral("quotationRows"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("箱型"),
                                        QStringLiteral("内径尺寸"), QStringLiteral("数量"),
                                        QStringLiteral("单价(元)"), QStringLiteral("金额(元)")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(kStyle, QHeaderView::Stretch);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    setTextFont(m_table, sizes::kTitleText, s);
    m_table->setMaximumHeight(px(200 * s));
    layout->addWidget(m_table);

    auto* hint =
        new QLabel(QStringLiteral("双击“单价”可填写议定价格（只用于本报价单），清空则恢复计算的单价"), this);
    hint->setWordWrap(true);
    setTextFont(hint, sizes::kControlText, s);
    hint->setStyleSheet(colourStyle(palette::kHintText));
    layout->addWidget(hint);

    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("quotationTotals"));
    m_totals->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_totals->setWordWrap(true);
    m_totals->setStyleSheet(boldTextStyle(textPx(sizes::kHeadingText, s), palette::kTotalsText));
    layout->addWidget(m_totals);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("quotationPreviewArea"));
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: %1; border: none; }")
                              .arg(css(palette::kChildWindowBackground)));
    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("quotationPreview"));
    m_preview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_preview->setStyleSheet(QStringLiteral("background: %1;").arg(css(palette::kChildWindowBackground)));
    scroll->setWidget(m_preview);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(px(8 * s));
    const int radius = px(sizes::kButtonRadius * s);
    const auto addButton = [&](const QString& text, bool primary, auto slot) {
        auto* button = new QPushButton(text, this);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(px(36 * s));
        setTextFont(button, sizes::kHeadingText, s, primary);
        button->setStyleSheet(primary ? filledButtonStyle(palette::kIndigo, radius)
                                      : outlinedButtonStyle(palette::kIndigo, radius));
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button, 1);
        return button;
    };
    addButton(QStringLiteral("导出PDF"), true, [this] { exportPdf(); });
    addButton(QStringLiteral("导出图片"), false, [this] { exportPng(); });
    addButton(QStringLiteral("打印"), false, [this] { print(); });
    addButton(QStringLiteral("复制文字"), false, [this] { copyText(); });
    addButton(QStringLiteral("关闭"), false, [this] { accept(); });
    layout->addLayout(buttons);

    m_toast = new Toast(this, Toast::Placement::Centred);

    m_saveDialog = [this](const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("导出报价单"), suggested, filter);
    };
    m_print = [this](const SheetDocument& document) { return printSheetDocument(this, document); };
    m_confirm = [this](const QString& text) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("报价单没有卖方信息"), text,
                        QMessageBox::NoButton, this);
        QPushButton* go = box.addButton(QStringLiteral("仍然发出"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == go;
    };

    m_customer->setText(qs(model->quotation().customer));
    connect(m_customer, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model->setCustomer(text); });
    connect(m_table, &QTableWidget::cellChanged, this, &QuotationDialog::onCellChanged);
    connect(model, &QuotationModel::changed, this, &QuotationDialog::refresh);
    refresh();
}

void QuotationDialog::refresh()
{
    const Quotation& q = m_model->quotation();
    m_number->setText(QStringLiteral("报价单号：%1　报价日期：%2　有效期至：%3")
                          .arg(q.number.empty() ? QStringLiteral("（导出、打印或复制时编号）") : qs(q.number),
                               qs(q.date), qs(q.validUntil)));
    const std::optional<std::string> seller = m_model->sellerWarning();
    m_sellerWarning->setText(seller ? qs(*seller) : QString());
    m_sellerWarning->setVisible(seller.has_value());
    m_filling = true;
    m_table->setRowCount(static_cast<int>(q.rows.size()));
    for (int r = 0; r < static_cast<int>(q.rows.size()); ++r) {
        const QuotationRow& row = q.rows[static_cast<std::size_t>(r)];
        const QString texts[kColumnCount] = {QString::number(r + 1),
                                             qs(row.style),
                                             qs(row.size),
                                             qs(row.quantity),
                                             qs(formatUnitPrice(row.unitPrice())),
                                             qs(formatFenGrouped(row.amountFen))};
        for (int c = 0; c < kColumnCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c != kUnitPrice)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c >= kQuantity)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == kUnitPrice && row.overrideUnitPrice) {
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
                item->setToolTip(QStringLiteral("议定价格；计算的单价为 %1")
                                     .arg(qs(formatUnitPrice(row.computedUnitPrice))));
            }
            m_table->setItem(r, c, item);
        }
    }
    m_filling = false;
    QStringList totals;
    for (const std::string& line : quotationTotalLines(q))
        totals << qs(line);
    m_totals->setText(totals.join(QStringLiteral("　")));

    // The preview: the picture of the document, fitted to the width of the area.
    const SheetDocument document = m_model->document();
    const QWidget* area = m_preview->parentWidget();
    const double available = std::max(200.0, (area ? area->width() : width()) - 2 * kPreviewPadding);
    const double ratio = devicePixelRatioF();
    QImage image = renderSheetImage(document, ratio);
    const double logicalWidth = image.width() / ratio;
    if (logicalWidth > available) {
        image = image.scaledToWidth(static_cast<int>(available * ratio), Qt::SmoothTransformation);
        image.setDevicePixelRatio(ratio);
    }
    m_preview->setPixmap(QPixmap::fromImage(image));
}

void QuotationDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    refresh();
}

void QuotationDialog::onCellChanged(int row, int column)
{
    if (m_filling || column != kUnitPrice)
        return;
    const QTableWidgetItem* item = m_table->item(row, column);
    if (const std::optional<UserMessage> error =
            m_model->setUnitPrice(row, item ? item->text() : QString())) {
        showMessage(*error);
        refresh(); // the cell shows the price in force again
    }
}

void QuotationDialog::showMessage(const UserMessage& message)
{
    m_toast->showMessage(message);
}

bool QuotationDialog::mayGoOut()
{
    const std::optional<std::string> seller = m_model->sellerWarning();
    if (!seller || m_sellerAccepted)
        return true;
    m_sellerAccepted = m_confirm(qs(*seller) + QStringLiteral("。\n仍要发出这张报价单吗？"));
    return m_sellerAccepted;
}

namespace {

// The file name offered for a quotation: its number once it has one, else the customer and the day.
QString suggestedName(const Quotation& q, const char* extension)
{
    QString stem = QString::fromStdString(q.number);
    if (stem.isEmpty()) {
        stem = QString::fromStdString(q.customer).trimmed();
        stem += (stem.isEmpty() ? QString() : QStringLiteral("_")) +
                QString::fromStdString(quotationDay(q.date).value_or(""));
        stem.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    }
    return QStringLiteral("报价单_%1.%2").arg(stem, QLatin1StringView(extension));
}

} // namespace

void QuotationDialog::exportPdf()
{
    if (!mayGoOut())
        return;
    const QString suggested =
        QDir(StandardFolders::documentsDir()).filePath(suggestedName(m_model->quotation(), "pdf"));
    const QString path = m_saveDialog(suggested, QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    showMessage(m_model->exportPdf(path));
}

void QuotationDialog::exportPng()
{
    if (!mayGoOut())
        return;
    const QString suggested =
        QDir(StandardFolders::documentsDir()).filePath(suggestedName(m_model->quotation(), "png"));
    const QString path = m_saveDialog(suggested, QStringLiteral("PNG 图片 (*.png)"));
    if (path.isEmpty())
        return;
    showMessage(m_model->exportPng(path));
}

void QuotationDialog::print()
{
    if (!mayGoOut())
        return;
    // The printed sheet carries its number: taken before the print dialog (a cancelled print leaves a
    // number unused, never two sheets with one).
    if (const std::optional<UserMessage> failed = m_model->takeNumber()) {
        showMessage(*failed);
        return;
    }
    if (!m_print(m_model->document()))
        return;
    if (const std::optional<UserMessage> failed = m_model->store())
        showMessage(*failed);
    else
        showMessage({Severity::Success, "已发送到打印机"});
}

void QuotationDialog::copyText()
{
    if (!mayGoOut())
        return;
    if (const std::optional<UserMessage> failed = m_model->takeNumber()) {
        showMessage(*failed);
        return;
    }
    QApplication::clipboard()->setText(m_model->plainText());
    if (const std::optional<UserMessage> failed = m_model->store())
        showMessage(*failed);
    else
        showMessage({Severity::Info, "已复制报价单文字"});
}

} // namespace welmora
