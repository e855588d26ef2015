#include "print_text_proofread_feature.h"

#include "image_box.h"
#include "widgets/busy_indicator.h"
#include "widgets/ui_style.h"

#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace welmora {

namespace {

constexpr double kStackBelowWidth = 560;

QString countPair(std::int64_t a, std::int64_t b)
{
    return QStringLiteral("%1 / %2").arg(a).arg(b);
}

} // namespace

PrintTextProofreadFeature::PrintTextProofreadFeature(double s, QWidget* parent) : QWidget(parent), m_s(s)
{
    m_chooser = [this](bool forA) {
        return QFileDialog::getOpenFileName(
            this, forA ? QStringLiteral("选择图片A") : QStringLiteral("选择图片B"), QString(), fileFilter());
    };

    // No scroll box of its own: the tool is a column of the page that holds it, and that page scrolls,
    // so a long line table takes the page's height instead of a short box inside it.
    QWidget* content = this;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(px(16 * s), px(16 * s), px(16 * s), px(16 * s));
    column->setSpacing(px(12 * s));
    column->addWidget(makeLabel(QStringLiteral("印刷文字校对"), sizes::kPageTitleText, true));

    auto* row = new QBoxLayout(QBoxLayout::LeftToRight);
    row->setSpacing(px(12 * s));
    column->addLayout(row);
    m_row = row;

    // The narrow column of controls.
    auto* controls = new QBoxLayout(QBoxLayout::TopToBottom);
    controls->setSpacing(px(8 * s));
    m_controls = controls;
    m_buttonA = new QPushButton(content);
    m_buttonB = new QPushButton(content);
    for (QPushButton* button : {m_buttonA, m_buttonB}) {
        button->setMinimumHeight(px(34 * s));
        button->setCursor(Qt::PointingHandCursor);
        controls->addWidget(button);
    }
    connect(m_buttonA, &QPushButton::clicked, this, [this] { pickImage(true); });
    connect(m_buttonB, &QPushButton::clicked, this, [this] { pickImage(false); });

    m_busyRow = new QWidget(content);
    auto* busyLayout = new QHBoxLayout(m_busyRow);
    busyLayout->setContentsMargins(0, 0, 0, 0);
    busyLayout->setSpacing(px(6 * s));
    m_spinner = new BusyIndicator(std::max(12, px(16 * s)), m_busyRow);
    // A short arc on a faint whole ring.
    m_spinner->setStrokeShare(1.0 / 8);
    m_spinner->setSpan(100);
    m_spinner->setTrackColour(m_busyRow->palette().color(QPalette::Mid));
    busyLayout->addWidget(m_spinner);
    busyLayout->addWidget(makeLabel(QStringLiteral("识别中..."), sizes::kControlText));
    busyLayout->addStretch();
    controls->addWidget(m_busyRow);
    controls->addStretch();
    m_controlsBox = new QWidget(content);
    m_controlsBox->setLayout(controls);
    controls->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_controlsBox, 0, Qt::AlignTop);
    applyArrangement(false);

    // The images and what was found in them.
    auto* right = new QVBoxLayout();
    right->setSpacing(px(12 * s));
    auto* images = new QHBoxLayout();
    images->setSpacing(px(8 * s));
    m_imageA = new ImageBox(QStringLiteral("未上传"), content);
    m_imageB = new ImageBox(QStringLiteral("未上传"), content);
    for (ImageBox* box : {m_imageA, m_imageB}) {
        box->setFixedHeight(px(220 * s));
        box->setMinimumWidth(px(60 * s));
        images->addWidget(box, 1);
    }
    right->addLayout(images);

    m_resultArea = new QWidget(content);
    m_resultLayout = new QVBoxLayout(m_resultArea);
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_resultArea);
    right->addStretch();
    row->addLayout(right, 1);
    column->addStretch();

    connect(&m_model, &PrintTextProofreadModel::changed, this, &PrintTextProofreadFeature::onModelChanged);
    onModelChanged();
}

void PrintTextProofreadFeature::applyArrangement(bool stacked)
{
    // Beside the images the controls take a narrow column; on a narrow window that column would squeeze
    // the images and the line table, so the buttons go above them in one row instead.
    m_stacked = stacked;
    m_row->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_controls->setDirection(stacked ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (stacked) {
        m_controlsBox->setMinimumWidth(0);
        m_controlsBox->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_controlsBox->setFixedWidth(px(112 * m_s));
    }
    for (QPushButton* button : {m_buttonA, m_buttonB})
        button->setMinimumWidth(stacked ? px(112 * m_s) : 0);
}

void PrintTextProofreadFeature::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool stacked = width() < px(kStackBelowWidth * m_s);
    if (stacked != m_stacked)
        applyArrangement(stacked);
}

QString PrintTextProofreadFeature::fileFilter()
{
    return QStringLiteral("images (*.png *.jpg *.jpeg *.webp *.bmp)");
}

void PrintTextProofreadFeature::pickImage(bool forA)
{
    if (m_model.busy())
        return;
    const QString path = m_chooser ? m_chooser(forA) : QString();
    if (path.isEmpty())
        return;
    m_model.setImage(forA, path);
}

void PrintTextProofreadFeature::onModelChanged()
{
    const bool busy = m_model.busy();
    m_buttonA->setText(m_model.pathA() ? QStringLiteral("重选图片A") : QStringLiteral("上传图片A"));
    m_buttonB->setText(m_model.pathB() ? QStringLiteral("重选图片B") : QStringLiteral("上传图片B"));
    m_buttonA->setEnabled(!busy);
    m_buttonB->setEnabled(!busy);
    m_busyRow->setVisible(busy);
    m_imageA->setPath(m_model.pathA().value_or(QString()));
    m_imageB->setPath(m_model.pathB().value_or(QString()));
    rebuildResult();
}

QLabel* PrintTextProofreadFeature::makeLabel(const QString& text, double size, bool bold)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    setTextFont(label, size, m_s, bold);
    return label;
}

void PrintTextProofreadFeature::rebuildResult()
{
    // The result area is rebuilt as a whole: it changes only when a comparison ends or an image is picked.
    delete m_resultContent;
    m_resultContent = new QWidget(m_resultArea);
    auto* layout = new QVBoxLayout(m_resultContent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(px(12 * m_s));
    m_resultLayout->addWidget(m_resultContent);

    if (m_model.error()) {
        QLabel* error = makeLabel(*m_model.error(), sizes::kTitleText);
        error->setObjectName(QStringLiteral("proofreadError"));
        error->setWordWrap(true);
        error->setStyleSheet(colourStyle(palette::kDifference));
        layout->addWidget(error);
    } else if (!m_model.result()) {
        QLabel* hint = makeLabel(QStringLiteral("上传两张图片后自动OCR并对比差异"), sizes::kTitleText);
        hint->setObjectName(QStringLiteral("proofreadHint"));
        hint->setWordWrap(true);
        hint->setStyleSheet(colourStyle(palette::kToolHint));
        layout->addWidget(hint);
    } else {
        layout->addWidget(buildSummary(*m_model.result()));
        layout->addWidget(buildDiffList(*m_model.result()));
    }
}

QString PrintTextProofreadFeature::verdictText(const CompareResult& result)
{
    // An image that gave no text proves nothing: two blank images do not "agree".
    const bool noneA = result.extractA.lines.empty();
    const bool noneB = result.extractB.lines.empty();
    if (noneA && noneB)
        return QStringLiteral("识别结果：图片A和图片B均未识别到文字");
    if (noneA || noneB)
        return QStringLiteral("识别结果：图片%1未识别到文字")
            .arg(noneA ? QLatin1Char('A') : QLatin1Char('B'));
    return result.identical ? QStringLiteral("识别结果：一致") : QStringLiteral("识别结果：存在差异");
}

QWidget* PrintTextProofreadFeature::buildSummary(const CompareResult& result)
{
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("proofreadSummary"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(px(4 * m_s));

    QLabel* verdict = makeLabel(verdictText(result), sizes::kHeadingText, true);
    verdict->setObjectName(QStringLiteral("proofreadVerdict"));
    verdict->setWordWrap(true);
    verdict->setStyleSheet(colourStyle(result.identical ? palette::kSuccessGreen : palette::kDifference));
    layout->addWidget(verdict);

    const auto countLine = [&](const QString& name, const QString& objectName, std::int64_t a,
                               std::int64_t b) {
        auto* line = new QWidget(box);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(px(8 * m_s));
        QLabel* title = makeLabel(name, sizes::kTitleText);
        title->setStyleSheet(colourStyle(palette::kInk));
        QLabel* value = makeLabel(countPair(a, b), sizes::kTitleText, true);
        value->setObjectName(objectName);
        value->setStyleSheet(colourStyle(a == b ? palette::kSuccessGreen : palette::kDifference));
        h->addWidget(title);
        h->addWidget(value);
        h->addStretch();
        layout->addWidget(line);
    };
    countLine(QStringLiteral("行数"), QStringLiteral("proofreadLineCounts"),
              static_cast<std::int64_t>(result.extractA.lines.size()),
              static_cast<std::int64_t>(result.extractB.lines.size()));
    countLine(QStringLiteral("非空字符数"), QStringLiteral("proofreadCharCounts"),
              result.extractA.nonBlankChars, result.extractB.nonBlankChars);
    return box;
}

QWidget* PrintTextProofreadFeature::buildDiffList(const CompareResult& result)
{
    auto* box = new QWidget();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(px(10 * m_s));

    // Both recognised texts as they came, so that the user can copy from them.
    auto* texts = new QHBoxLayout();
    texts->setSpacing(px(8 * m_s));
    const QColor textColor = result.identical ? palette::kSuccessGreen : palette::kInk;
    const auto textColumn = [&](const QString& title, const std::string& text, const QString& objectName) {
        auto* column = new QVBoxLayout();
        column->setSpacing(px(4 * m_s));
        column->addWidget(makeLabel(title, sizes::kTitleText, true));
        QLabel* body = makeLabel(QString::fromStdString(text), sizes::kControlText);
        body->setObjectName(objectName);
        body->setWordWrap(true);
        body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        body->setStyleSheet(QStringLiteral("color: %1; background: %3; border: 1px solid %4; "
                                           "border-radius: 4px; padding: %2px;")
                                .arg(css(textColor))
                                .arg(px(6 * m_s))
                                .arg(css(palette::kToolSurface), css(palette::kToolTextBorder)));
        column->addWidget(body);
        column->addStretch();
        texts->addLayout(column, 1);
    };
    textColumn(QStringLiteral("图片A识别文本"), result.extractA.text, QStringLiteral("proofreadTextA"));
    textColumn(QStringLiteral("图片B识别文本"), result.extractB.text, QStringLiteral("proofreadTextB"));
    layout->addLayout(texts);

    // The line table: a header and one coloured row per line pair, a and b sharing the width equally.
    auto* table = new QWidget(box);
    table->setObjectName(QStringLiteral("proofreadTable"));
    auto* rows = new QVBoxLayout(table);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(px(3 * m_s));
    const int indexWidth = px(28 * m_s);
    const auto addRow = [&](const QString& index, const QString& a, const QString& b, bool header,
                            const QColor& fg, const QColor& bg) {
        auto* row = new QFrame(table);
        row->setObjectName(QStringLiteral("diffRow"));
        row->setStyleSheet(
            QStringLiteral("QFrame#diffRow { background: %1; border-radius: 4px; } QLabel { color: %2; }")
                .arg(bg.isValid() ? css(bg) : QStringLiteral("transparent"), css(fg)));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(px(6 * m_s), px(4 * m_s), px(6 * m_s), px(4 * m_s));
        h->setSpacing(px(8 * m_s));
        QLabel* indexLabel = makeLabel(index, sizes::kControlText, header);
        indexLabel->setFixedWidth(indexWidth);
        indexLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
        h->addWidget(indexLabel);
        for (const QString& text : {a, b}) {
            QLabel* cell = makeLabel(text, sizes::kControlText, header);
            cell->setWordWrap(true);
            cell->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            cell->setTextInteractionFlags(Qt::TextSelectableByMouse);
            h->addWidget(cell, 1);
        }
        rows->addWidget(row);
    };
    addRow(QStringLiteral("#"), QStringLiteral("图片A"), QStringLiteral("图片B"), true, palette::kInk,
           QColor());
    for (const LineDiff& line : result.lines) {
        addRow(QString::number(line.index), QString::fromStdString(line.a), QString::fromStdString(line.b),
               false, line.same ? palette::kSuccessGreen : palette::kDifference,
               line.same ? palette::kSuccessBackground : palette::kDifferenceBackground);
    }
    layout->addWidget(table);
    return box;
}

} // namespace welmora
