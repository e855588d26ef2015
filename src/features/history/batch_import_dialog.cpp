#include "batch_import_dialog.h"

#include "widgets/toast.h"
#include "widgets/ui_style.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace welmora {

BatchSheetTableModel::BatchSheetTableModel(const BatchImportModel& model, QObject* parent)
    : QAbstractTableModel(parent), m_model(model)
{
    connect(&model, &BatchImportModel::resultChanged, this, &BatchSheetTableModel::reload);
    reload();
}

void BatchSheetTableModel::reload()
{
    beginResetModel();
    m_messageColumn = -1;
    const auto& header = m_model.sheet().header;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == "提示")
            m_messageColumn = static_cast<int>(i);
    }
    endResetModel();
}

int BatchSheetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_model.sheet().rows.size());
}

int BatchSheetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_model.sheet().header.size());
}

QVariant BatchSheetTableModel::data(const QModelIndex& index, int role) const
{
    const auto& rows = m_model.sheet().rows;
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= rows.size())
        return {};
    const auto& row = rows[static_cast<std::size_t>(index.row())];
    if (static_cast<std::size_t>(index.column()) >= row.size())
        return {};
    const BatchCell& cell = row[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return QString::fromStdString(cell.text);
    case Qt::ForegroundRole:
        if (index.column() == m_messageColumn && !cell.text.empty())
            return palette::kAlertRed;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (cell.number ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant BatchSheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const auto& header = m_model.sheet().header;
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        static_cast<std::size_t>(section) >= header.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromStdString(header[static_cast<std::size_t>(section)]);
}

BatchImportDialog::BatchImportDialog(BatchImportModel* model, QWidget* parent)
    : QDialog(parent), m_model(model), m_tableModel(new BatchSheetTableModel(*model, this))
{
    m_model->setParent(this);
    setWindowTitle(QStringLiteral("批量导入"));
    const double s = uiScale(parent ? parent->width() : 420);
    m_scale = s;
    resize(px(900 * s), px(560 * s));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(px(14 * s), px(12 * s), px(14 * s), px(12 * s));
    column->setSpacing(px(8 * s));
    m_summary = new QLabel(this);
    m_summary->setStyleSheet(textStyle(textPx(sizes::kBodyText, s), palette::kTotalsText));
    m_summary->setWordWrap(true);
    column->addWidget(m_summary);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(true);
    column->addWidget(m_progress);
    m_table = new QTableView(this);
    m_table->setModel(m_tableModel);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->setWordWrap(false);
    column->addWidget(m_table, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_saveButton = new QPushButton(QStringLiteral("保存全部有效行"), this);
    m_cancelButton->setStyleSheet(outlinedButtonStyle(palette::kIndigo, px(sizes::kButtonRadius * s)));
    m_saveButton->setStyleSheet(filledButtonStyle(palette::kIndigo, px(sizes::kButtonRadius * s)));
    for (QPushButton* b : {m_cancelButton, m_saveButton}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(px(36 * s));
        b->setAutoDefault(false);
        // The style sheets give no padding: room for the text (the longer of 取消 and 关闭 alike) and
        // a margin each side, so the label is never cut at the button's rounded ends.
        b->ensurePolished();
        b->setMinimumWidth(std::max(px(90 * s), b->fontMetrics().horizontalAdvance(b->text()) + px(36 * s)));
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    m_toast = new Toast(this, Toast::Placement::Centred);

    connect(m_saveButton, &QPushButton::clicked, m_model, &BatchImportModel::saveAll);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (m_model->busy())
            m_model->cancel();
        else
            close();
    });
    connect(m_model, &BatchImportModel::stateChanged, this, &BatchImportDialog::refresh);
    connect(m_model, &BatchImportModel::resultChanged, this, [this] {
        // A row's message is what the user has to act on: shown right after the row number rather than
        // past the two dozen result columns.
        const int message = m_tableModel->messageColumn();
        QHeaderView* header = m_table->horizontalHeader();
        if (message > 0 && header->visualIndex(message) != 1)
            header->moveSection(header->visualIndex(message), 1);
        m_table->resizeColumnsToContents();
        // A long machine-limit message would push the results off the dialog; its whole text is the tooltip.
        if (message >= 0)
            m_table->setColumnWidth(message, std::min(m_table->columnWidth(message), px(280 * m_scale)));
        refresh();
    });
    connect(m_model, &BatchImportModel::progressChanged, this, [this](int done, int total) {
        m_progress->setRange(0, std::max(total, 1));
        m_progress->setValue(done);
    });
    connect(m_model, &BatchImportModel::messageRequested, m_toast, &Toast::showMessage);
    refresh();
}

void BatchImportDialog::refresh()
{
    using State = BatchImportModel::State;
    const State state = m_model->state();
    m_progress->setVisible(m_model->busy());
    m_progress->setFormat(state == State::saving ? QStringLiteral("正在保存 %v / %m")
                                                 : QStringLiteral("正在计算 %v / %m"));
    QString summary;
    switch (state) {
    case State::empty:
        summary = QStringLiteral("没有可显示的行");
        break;
    case State::reading:
        summary = QStringLiteral("正在读取并计算 …");
        break;
    case State::ready:
    case State::saving:
        summary = m_model->fileName() + QStringLiteral("　") + m_model->summary();
        break;
    case State::saved:
        summary =
            m_model->fileName() + QStringLiteral("　") + m_model->summary() + QStringLiteral("（已保存）");
        break;
    }
    m_summary->setText(summary);
    m_saveButton->setEnabled(state == State::ready && m_model->result().validCount() > 0);
    m_cancelButton->setText(m_model->busy() ? QStringLiteral("取消") : QStringLiteral("关闭"));
}

void BatchImportDialog::reject()
{
    // Closing while the rows are saved would leave the user unsure what was stored: cancel first.
    if (m_model->busy()) {
        m_model->cancel();
        return;
    }
    QDialog::reject();
}

} // namespace welmora
