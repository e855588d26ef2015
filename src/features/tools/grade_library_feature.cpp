#include "grade_library_feature.h"

#include "grade_library_model.h"
#include "widgets/destructive_confirmation.h"
#include "widgets/ui_style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace welmora {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string text(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().trimmed().toStdString() : std::string();
}

// Puts the value into the cell, touching the item only where it differs: an edit open on a cell whose
// stored value did not change keeps what is being typed.
QTableWidgetItem* setCell(QTableWidget* table, int row, int column, const QString& value, bool editable)
{
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem(value);
        table->setItem(row, column, item);
    } else if (item->text() != value) {
        item->setText(value);
    }
    const Qt::ItemFlags flags =
        editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable;
    if (flags != item->flags())
        item->setFlags(flags);
    if (!editable)
        item->setBackground(palette::kToolSurface);
    return item;
}

// A note cell: the starter entries' "示例价，请确认" and a grade's problem, in the alert colour.
void setNoteCell(QTableWidget* table, int row, int column, const QString& value)
{
    setCell(table, row, column, value, false)
        ->setForeground(value.isEmpty() ? palette::kOnSurface : palette::kAlertRed);
}

void setIdCell(QTableWidget* table, int row, const QString& value, std::int64_t id)
{
    setCell(table, row, 0, value, true)->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(id));
}

void setupTable(QTableWidget* table, const QStringList& headers, double s)
{
    table->setColumnCount(static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    setTextFont(table, sizes::kTitleText, s);
    table->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; color: %2; border: none;"
                       " border-bottom: 1px solid %3; padding: %4px; font-weight: bold; }")
            .arg(css(palette::kColumnHeader), css(palette::kColumnTitle), css(palette::kColumnHeaderLine))
            .arg(px(4 * s)));
    table->setStyleSheet(QStringLiteral("QTableWidget { border: 1px solid %1; gridline-color: %2; }")
                             .arg(css(palette::kCardBorder), css(palette::kRowLine)));
}

// The page scrolls, not the table: the table is as high as its rows.
void fitHeight(QTableWidget* table)
{
    table->resizeRowsToContents();
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    for (int row = 0; row < table->rowCount(); ++row)
        height += table->rowHeight(row);
    if (table->horizontalScrollBar()->isVisible() ||
        table->horizontalHeader()->length() > table->viewport()->width())
        height += table->horizontalScrollBar()->sizeHint().height();
    table->setFixedHeight(height);
}

QPushButton* actionButton(const QString& label, const QString& name, QWidget* parent, double s, bool filled)
{
    auto* button = new QPushButton(label, parent);
    button->setObjectName(name);
    const int radius = px(sizes::kButtonRadius * s);
    button->setStyleSheet(
        (filled ? filledButtonStyle(palette::kAlertRed, radius)
                : outlinedButtonStyle(palette::kAlertRed, radius)) +
        QStringLiteral("QPushButton { padding: %1px %2px; }").arg(px(6 * s)).arg(px(12 * s)));
    setTextFont(button, sizes::kBodyText, s);
    return button;
}

} // namespace

GradeLibraryFeature::GradeLibraryFeature(AppDatabase& database, double s, QWidget* parent)
    : QWidget(parent), m_model(new GradeLibraryModel(database, this)), m_scale(s),
      m_papers(new QTableWidget(this)), m_flutes(new QTableWidget(this)), m_grades(new QTableWidget(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(px(16 * s), px(16 * s), px(16 * s), px(16 * s));
    column->setSpacing(px(12 * s));

    auto* title = new QLabel(QStringLiteral("材质库"), this);
    setTextFont(title, sizes::kPageTitleText, s, true);
    column->addWidget(title);
    auto* hint =
        new QLabel(QStringLiteral("双击单元格修改，修改后立即保存。标有“示例价”的是首次使用时附带的示例，"
                                  "请按供应商的价格确认或修改。各层由外到内用 / 分开，瓦楞层在纸名后"
                                  "写楞型，如 K250/瓦楞140(C)/K250。"),
                   this);
    hint->setWordWrap(true);
    hint->setStyleSheet(colourStyle(palette::kToolHint));
    setTextFont(hint, sizes::kTitleText, s);
    column->addWidget(hint);

    setupTable(m_papers,
               {QStringLiteral("纸张名称"), QStringLiteral("克重 g/㎡"), QStringLiteral("吨价 元/吨"),
                QStringLiteral("环压 N（可空）"), QStringLiteral("状态")},
               s);
    setupTable(
        m_flutes,
        {QStringLiteral("楞型"), QStringLiteral("楞率"), QStringLiteral("楞高 mm"), QStringLiteral("状态")},
        s);
    setupTable(m_grades,
               {QStringLiteral("材质名称"), QStringLiteral("各层（由外到内）"), QStringLiteral("材料占比"),
                QStringLiteral("克重 g/㎡"), QStringLiteral("纸板价 元/㎡"), QStringLiteral("厚度 mm"),
                QStringLiteral("边压 N/m"), QStringLiteral("状态")},
               s);

    QWidget* gradeForm =
        buildForm(QStringLiteral("saveGrade"), {{QStringLiteral("gradeName"), QStringLiteral("材质名称")},
                                                {QStringLiteral("gradeLayers"), QStringLiteral("各层")},
                                                {QStringLiteral("gradeShare"), QStringLiteral("材料占比")}});
    formField(QStringLiteral("gradeLayers"))->setPlaceholderText(QStringLiteral("K250/瓦楞140(C)/K250"));
    formField(QStringLiteral("gradeShare"))->setText(QStringLiteral("0.65"));
    column->addWidget(buildSection(
        QStringLiteral("材质"), m_grades, QStringLiteral("添加材质"), QStringLiteral("addGrade"), gradeForm,
        {actionButton(QStringLiteral("复制"), QStringLiteral("copyGrade"), this, s, false),
         actionButton(QStringLiteral("删除"), QStringLiteral("deleteGrade"), this, s, false)}));

    QWidget* paperForm = buildForm(QStringLiteral("savePaper"),
                                   {{QStringLiteral("paperName"), QStringLiteral("纸张名称")},
                                    {QStringLiteral("paperGrammage"), QStringLiteral("克重 g/㎡")},
                                    {QStringLiteral("paperPrice"), QStringLiteral("吨价 元/吨")},
                                    {QStringLiteral("paperCrush"), QStringLiteral("环压 N（可空）")}});
    column->addWidget(buildSection(
        QStringLiteral("纸张"), m_papers, QStringLiteral("添加纸张"), QStringLiteral("addPaper"), paperForm,
        {actionButton(QStringLiteral("删除"), QStringLiteral("deletePaper"), this, s, false)}));

    QWidget* fluteForm =
        buildForm(QStringLiteral("saveFlute"), {{QStringLiteral("fluteLetter"), QStringLiteral("楞型")},
                                                {QStringLiteral("fluteTakeUp"), QStringLiteral("楞率")},
                                                {QStringLiteral("fluteCaliper"), QStringLiteral("楞高 mm")}});
    column->addWidget(buildSection(
        QStringLiteral("楞型"), m_flutes, QStringLiteral("添加楞型"), QStringLiteral("addFlute"), fluteForm,
        {actionButton(QStringLiteral("删除"), QStringLiteral("deleteFlute"), this, s, false)}));
    column->addStretch(1);

    connect(m_model, &GradeLibraryModel::messageRequested, this, &GradeLibraryFeature::toastRequested);
    // Queued: a table is refilled after the edit that changed it has finished with its item.
    connect(m_model, &GradeLibraryModel::changed, this, &GradeLibraryFeature::rebuild, Qt::QueuedConnection);
    connect(m_papers, &QTableWidget::itemChanged, this, &GradeLibraryFeature::onPaperEdited);
    connect(m_flutes, &QTableWidget::itemChanged, this, &GradeLibraryFeature::onFluteEdited);
    connect(m_grades, &QTableWidget::itemChanged, this, &GradeLibraryFeature::onGradeEdited);
    connect(button(QStringLiteral("savePaper")), &QPushButton::clicked, this, &GradeLibraryFeature::addPaper);
    connect(button(QStringLiteral("saveFlute")), &QPushButton::clicked, this, &GradeLibraryFeature::addFlute);
    connect(button(QStringLiteral("saveGrade")), &QPushButton::clicked, this, &GradeLibraryFeature::addGrade);
    connect(button(QStringLiteral("copyGrade")), &QPushButton::clicked, this,
            &GradeLibraryFeature::copySelectedGrade);
    connect(button(QStringLiteral("deleteGrade")), &QPushButton::clicked, this,
            [this] { deleteSelected(m_grades); });
    connect(button(QStringLiteral("deletePaper")), &QPushButton::clicked, this,
            [this] { deleteSelected(m_papers); });
    connect(button(QStringLiteral("deleteFlute")), &QPushButton::clicked, this,
            [this] { deleteSelected(m_flutes); });

    m_confirmDelete = [this](const QString& question) {
        return confirmDestructive(this, QStringLiteral("删除"), question, QStringLiteral("删除"));
    };
    m_model->reload();
}

QLineEdit* GradeLibraryFeature::formField(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

QPushButton* GradeLibraryFeature::button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

QWidget* GradeLibraryFeature::buildForm(const QString& saveName, const QList<QPair<QString, QString>>& fields)
{
    const double s = m_scale;
    auto* form = new QWidget(this);
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(px(8 * s));
    grid->setVerticalSpacing(px(6 * s));
    int row = 0;
    for (const auto& [name, label] : fields) {
        auto* caption = new QLabel(label, form);
        setTextFont(caption, sizes::kTitleText, s);
        auto* edit = new QLineEdit(form);
        edit->setObjectName(name);
        edit->setMinimumHeight(px(32 * s));
        setTextFont(edit, sizes::kBodyText, s);
        edit->setStyleSheet(
            QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: %2px; padding: 0 %3px;"
                           " background: %4; }")
                .arg(css(palette::kFieldBorder))
                .arg(px(6 * s))
                .arg(px(6 * s))
                .arg(css(palette::kWhite)));
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel =
        actionButton(QStringLiteral("取消"), saveName + QStringLiteral("Cancel"), form, s, false);
    buttons->addWidget(cancel);
    buttons->addWidget(actionButton(QStringLiteral("保存"), saveName, form, s, true));
    grid->addLayout(buttons, row, 0, 1, 2);
    connect(cancel, &QPushButton::clicked, form, &QWidget::hide);
    form->hide();
    return form;
}

QWidget* GradeLibraryFeature::buildSection(const QString& title, QTableWidget* table, const QString& addText,
                                           const QString& addName, QWidget* form,
                                           const QList<QPushButton*>& actions)
{
    const double s = m_scale;
    auto* section = new QWidget(this);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(px(6 * s));
    auto* heading = new QLabel(title, section);
    setTextFont(heading, sizes::kPageTitleText, s, true);
    layout->addWidget(heading);
    layout->addWidget(table);
    auto* row = new QHBoxLayout;
    QPushButton* add = actionButton(addText, addName, section, s, true);
    row->addWidget(add);
    for (QPushButton* action : actions) {
        action->setParent(section);
        row->addWidget(action);
    }
    row->addStretch(1);
    layout->addLayout(row);
    form->setParent(section);
    layout->addWidget(form);
    connect(add, &QPushButton::clicked, form, [form] {
        form->show();
        if (auto* first = form->findChild<QLineEdit*>())
            first->setFocus();
    });
    return section;
}

void GradeLibraryFeature::rebuild()
{
    {
        const QSignalBlocker block(m_papers);
        const auto& papers = m_model->papers();
        m_papers->setRowCount(static_cast<int>(papers.size()));
        for (int row = 0; row < m_papers->rowCount(); ++row) {
            const LibraryPaper& paper = papers[static_cast<std::size_t>(row)];
            const PaperTexts texts = GradeLibraryModel::paperTexts(paper.paper);
            setIdCell(m_papers, row, q(texts.name), paper.id);
            setCell(m_papers, row, 1, q(texts.grammage), true);
            setCell(m_papers, row, 2, q(texts.pricePerTon), true);
            setCell(m_papers, row, 3, q(texts.ringCrushN), true);
            setNoteCell(m_papers, row, 4, paper.example ? QStringLiteral("示例价，请确认") : QString());
        }
    }
    {
        const QSignalBlocker block(m_flutes);
        const auto& flutes = m_model->flutes();
        m_flutes->setRowCount(static_cast<int>(flutes.size()));
        for (int row = 0; row < m_flutes->rowCount(); ++row) {
            const LibraryFlute& flute = flutes[static_cast<std::size_t>(row)];
            const FluteTexts texts = GradeLibraryModel::fluteTexts(flute.flute);
            // The letter names the flute: it is changed by adding another, not by editing.
            setCell(m_flutes, row, 0, q(texts.letter), false);
            setCell(m_flutes, row, 1, q(texts.takeUpFactor), true);
            setCell(m_flutes, row, 2, q(texts.caliperMm), true);
            setNoteCell(m_flutes, row, 3, flute.example ? QStringLiteral("示例值，请确认") : QString());
        }
    }
    {
        const QSignalBlocker block(m_grades);
        const auto& grades = m_model->grades();
        m_grades->setRowCount(static_cast<int>(grades.size()));
        for (int row = 0; row < m_grades->rowCount(); ++row) {
            const GradeLibraryModel::GradeRow& grade = grades[static_cast<std::size_t>(row)];
            setIdCell(m_grades, row, q(grade.grade.name), grade.grade.id);
            setCell(m_grades, row, kGradeLayers, q(grade.layers), true);
            setCell(m_grades, row, kGradeShare, q(grade.share), true);
            setCell(m_grades, row, kGradeGsm, q(grade.grammage), false);
            setCell(m_grades, row, kGradePrice, q(grade.pricePerM2), false);
            setCell(m_grades, row, kGradeCaliper, q(grade.caliperMm), false);
            setCell(m_grades, row, kGradeEct, q(grade.ectNPerM), false);
            setNoteCell(m_grades, row, kGradeNote,
                        grade.problem         ? q(*grade.problem)
                        : grade.grade.example ? QStringLiteral("示例，请确认")
                                              : QString());
        }
    }
    for (QTableWidget* table : {m_grades, m_papers, m_flutes}) {
        table->resizeColumnsToContents();
        fitHeight(table);
    }
}

void GradeLibraryFeature::onPaperEdited(QTableWidgetItem* item)
{
    const int row = item->row();
    const QTableWidgetItem* name = m_papers->item(row, 0);
    if (!name)
        return;
    m_model->updatePaper(
        name->data(Qt::UserRole).toLongLong(),
        {text(m_papers, row, 0), text(m_papers, row, 1), text(m_papers, row, 2), text(m_papers, row, 3)});
}

void GradeLibraryFeature::onFluteEdited(QTableWidgetItem* item)
{
    const int row = item->row();
    m_model->saveFlute({text(m_flutes, row, 0), text(m_flutes, row, 1), text(m_flutes, row, 2)});
}

void GradeLibraryFeature::onGradeEdited(QTableWidgetItem* item)
{
    const int row = item->row();
    const QTableWidgetItem* name = m_grades->item(row, kGradeName);
    if (!name)
        return;
    m_model->updateGrade(name->data(Qt::UserRole).toLongLong(), text(m_grades, row, kGradeName),
                         text(m_grades, row, kGradeLayers), text(m_grades, row, kGradeShare));
}

void GradeLibraryFeature::addPaper()
{
    const auto field = [this](const char* name) {
        return formField(QString::fromLatin1(name))->text().toStdString();
    };
    if (m_model->addPaper(
            {field("paperName"), field("paperGrammage"), field("paperPrice"), field("paperCrush")})) {
        for (const char* name : {"paperName", "paperGrammage", "paperPrice", "paperCrush"})
            formField(QString::fromLatin1(name))->clear();
        formField(QStringLiteral("paperName"))->parentWidget()->hide();
    }
}

void GradeLibraryFeature::addFlute()
{
    const auto field = [this](const char* name) {
        return formField(QString::fromLatin1(name))->text().toStdString();
    };
    if (m_model->saveFlute({field("fluteLetter"), field("fluteTakeUp"), field("fluteCaliper")})) {
        for (const char* name : {"fluteLetter", "fluteTakeUp", "fluteCaliper"})
            formField(QString::fromLatin1(name))->clear();
        formField(QStringLiteral("fluteLetter"))->parentWidget()->hide();
    }
}

void GradeLibraryFeature::addGrade()
{
    const auto field = [this](const char* name) {
        return formField(QString::fromLatin1(name))->text().toStdString();
    };
    if (m_model->addGrade(field("gradeName"), field("gradeLayers"), field("gradeShare"))) {
        formField(QStringLiteral("gradeName"))->clear();
        formField(QStringLiteral("gradeLayers"))->clear();
        formField(QStringLiteral("gradeName"))->parentWidget()->hide();
    }
}

void GradeLibraryFeature::deleteSelected(QTableWidget* table)
{
    const int row = table->currentRow();
    const QTableWidgetItem* first = row >= 0 ? table->item(row, 0) : nullptr;
    if (!first || !table->selectionModel()->hasSelection()) {
        emit toastRequested({Severity::Info, "请先选中要删除的一行"});
        return;
    }
    const QString name = first->text();
    if (!m_confirmDelete(QStringLiteral("确定要删除 %1 吗？").arg(name)))
        return;
    if (table == m_papers)
        m_model->deletePaper(first->data(Qt::UserRole).toLongLong());
    else if (table == m_grades)
        m_model->deleteGrade(first->data(Qt::UserRole).toLongLong());
    else
        m_model->deleteFlute(name.toStdString());
}

void GradeLibraryFeature::copySelectedGrade()
{
    const int row = m_grades->currentRow();
    const QTableWidgetItem* first = row >= 0 ? m_grades->item(row, kGradeName) : nullptr;
    if (!first || !m_grades->selectionModel()->hasSelection()) {
        emit toastRequested({Severity::Info, "请先选中要复制的材质"});
        return;
    }
    m_model->copyGrade(first->data(Qt::UserRole).toLongLong());
}

} // namespace welmora
