#include "quotation_history_page.h"

#include "platform/standard_folders.h"
#include "widgets/destructive_confirmation.h"
#include "widgets/toast.h"
#include "widgets/ui_style.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace welmora {

QuotationHistoryPage::QuotationHistoryPage(AppDatabase& database, const QString& dataFolder, double s,
                                           QWidget* parent)
    : QWidget(parent), m_model(new QuotationHistoryModel(database, dataFolder, systemUtcOffset(), this))
{
    setObjectName(QStringLiteral("quotationHistoryPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(16 * s), px(12 * s), px(16 * s), px(12 * s));
    layout->setSpacing(px(8 * s));

    auto* title = new QLabel(QStringLiteral("报价单记录"), this);
    setTextFont(title, sizes::kPageTitleText, s, true);
    title->setStyleSheet(colourStyle(palette::kOnSurface));
    layout->addWidget(title);

    m_table = new QTableWidget(0, 5, this);
    m_table->setObjectName(QStringLiteral("quotationHistoryTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("报价单号"), QStringLiteral("客户"),
                                        QStringLiteral("日期"), QStringLiteral("合计(元)"),
                                        QStringLiteral("PDF")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    setTextFont(m_table, sizes::kTitleText, s);
    layout->addWidget(m_table, 1);

    m_empty = new QLabel(QStringLiteral("在记录页面勾选记录并生成报价单后\n报价单会显示在这里"), this);
    m_empty->setAlignment(Qt::AlignCenter);
    setTextFont(m_empty, sizes::kHeadingText, s);
    m_empty->setStyleSheet(colourStyle(palette::kEmptyHint));
    layout->addWidget(m_empty, 1);

    auto* buttons = new QHBoxLayout;
    const int radius = px(sizes::kButtonRadius * s);
    const auto addButton = [&](const QString& text, const QColor& colour, auto slot) {
        auto* button = new QPushButton(text, this);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(px(36 * s));
        setTextFont(button, sizes::kHeadingText, s);
        button->setStyleSheet(outlinedButtonStyle(colour, radius));
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button, 1);
    };
    addButton(QStringLiteral("打开"), palette::kIndigo, [this] { openSelected(); });
    addButton(QStringLiteral("重新导出"), palette::kIndigo, [this] { reExportSelected(); });
    addButton(QStringLiteral("删除"), palette::kAlertRed, [this] { deleteSelected(); });
    addButton(QStringLiteral("刷新"), palette::kIndigo, [this] {
        if (const std::optional<UserMessage> failed = m_model->reload())
            m_toast->showMessage(*failed);
    });
    layout->addLayout(buttons);

    m_toast = new Toast(this, Toast::Placement::Centred);
    m_saveDialog = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("重新导出报价单"), suggested,
                                            QStringLiteral("PDF 文件 (*.pdf)"));
    };
    m_confirmDelete = [this] {
        return confirmDestructive(this, QStringLiteral("删除报价单"),
                                  QStringLiteral("确定删除这张报价单吗？程序保存的 PDF 也会一起删除。"),
                                  QStringLiteral("删除"));
    };
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { openSelected(); });
    connect(m_model, &QuotationHistoryModel::changed, this, &QuotationHistoryPage::refresh);
    if (const std::optional<UserMessage> failed = m_model->reload())
        m_toast->showMessage(*failed);
}

void QuotationHistoryPage::refresh()
{
    const auto& entries = m_model->entries();
    m_table->setRowCount(static_cast<int>(entries.size()));
    for (int r = 0; r < static_cast<int>(entries.size()); ++r) {
        const auto& entry = entries[static_cast<std::size_t>(r)];
        const QString texts[] = {QString::fromStdString(entry.record.number),
                                 QString::fromStdString(entry.record.customer), entry.date, entry.total,
                                 entry.fileMissing
                                     ? QuotationHistoryModel::fileMissingText()
                                     : QFileInfo(QString::fromStdString(entry.record.pdfPath)).fileName()};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 4 && entry.fileMissing)
                item->setForeground(palette::kAlertRed);
            m_table->setItem(r, c, item);
        }
    }
    m_table->setVisible(!entries.empty());
    m_empty->setVisible(entries.empty());
}

std::optional<std::size_t> QuotationHistoryPage::selected() const
{
    const int row = m_table->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= m_model->entries().size())
        return std::nullopt;
    return static_cast<std::size_t>(row);
}

void QuotationHistoryPage::openSelected()
{
    const auto row = selected();
    if (!row) {
        m_toast->showMessage({Severity::Info, "请先选择一张报价单"});
        return;
    }
    m_toast->showMessage(m_model->open(*row));
}

void QuotationHistoryPage::reExportSelected()
{
    const auto row = selected();
    if (!row) {
        m_toast->showMessage({Severity::Info, "请先选择一张报价单"});
        return;
    }
    const QString number = QString::fromStdString(m_model->entries()[*row].record.number);
    const QString path = m_saveDialog(
        QDir(StandardFolders::documentsDir()).filePath(QStringLiteral("报价单_%1.pdf").arg(number)));
    if (path.isEmpty())
        return;
    m_toast->showMessage(m_model->reExport(*row, path));
}

void QuotationHistoryPage::deleteSelected()
{
    const auto row = selected();
    if (!row) {
        m_toast->showMessage({Severity::Info, "请先选择一张报价单"});
        return;
    }
    if (!m_confirmDelete || !m_confirmDelete())
        return;
    m_toast->showMessage(m_model->remove(*row));
}

} // namespace welmora
