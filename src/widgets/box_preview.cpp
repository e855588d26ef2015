#include "box_preview.h"

#include "dieline_export.h"
#include "dieline_view.h"
#include "drawing/image_renderer.h"
#include "flat_preview_view.h"
#include "folded_preview_view.h"
#include "platform/file_write.h"
#include "platform/standard_folders.h"
#include "preview_toolbar.h"
#include "ui_style.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

namespace welmora {

namespace {

void setTextIfChanged(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

// Skips only a choice already made explicitly: a child never shown or hidden by hand follows its
// parent, so the first choice is always set.
void setVisibleIfChanged(QWidget* widget, bool visible)
{
    if (!widget->testAttribute(Qt::WA_WState_ExplicitShowHide) || widget->isHidden() == visible)
        widget->setVisible(visible);
}

class ExportError : public std::exception
{
};

} // namespace

BoxPreview::BoxPreview(const QString& exportPrefix, const BoxPreviewInputs& inputs, QWidget* parent)
    : QWidget(parent), m_prefix(exportPrefix), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    buildWidgets();
    connect(&m_model, &BoxPreviewModel::rebuilt, this, &BoxPreview::onModelRebuilt);
    connect(&m_model, &BoxPreviewModel::viewAngleChanged, this, &BoxPreview::onViewAngleChanged);
    m_model.setInputs(inputs);
}

void BoxPreview::setInputs(const BoxPreviewInputs& inputs)
{
    m_model.setInputs(inputs);
}

void BoxPreview::buildWidgets()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("previewCard"));
    outer->addWidget(m_card);

    auto* column = new QVBoxLayout(m_card);
    auto* header = new QHBoxLayout;
    m_title = new QLabel(m_card);
    header->addWidget(m_title);
    header->addStretch(1);
    column->addLayout(header);

    m_column = column;

    m_message = new QLabel(m_card);
    m_message->setWordWrap(true);
    QPalette messagePalette = m_message->palette();
    messagePalette.setColor(QPalette::WindowText, palette::kAlertRed);
    m_message->setPalette(messagePalette);
    column->addWidget(m_message);

    m_views = new QWidget(m_card);
    auto* row = new QHBoxLayout(m_views);
    row->setContentsMargins(0, 0, 0, 0);
    m_flatView = new FlatPreviewView(&m_model.flatTransform(), m_views);
    m_foldedView = new FoldedPreviewView(&m_model.foldedTransform(), m_views);
    const std::pair<QString, QWidget*> columns[] = {{QStringLiteral("平面图"), m_flatView},
                                                    {QStringLiteral("立体图"), m_foldedView}};
    for (const auto& [caption, view] : columns) {
        auto* cell = new QVBoxLayout;
        auto* label = new QLabel(caption, m_views);
        m_viewCaptions.append(label);
        cell->addWidget(label);
        cell->addWidget(view);
        cell->addStretch(1);
        row->addLayout(cell, 1);
    }
    column->addWidget(m_views);

    // "刀线图": the production dieline under the two pictures, the panel's whole width, shown on demand.
    m_dielineCell = new QWidget(m_card);
    auto* dielineColumn = new QVBoxLayout(m_dielineCell);
    dielineColumn->setContentsMargins(0, 0, 0, 0);
    auto* dielineCaption = new QLabel(QStringLiteral("刀线图"), m_dielineCell);
    m_viewCaptions.append(dielineCaption);
    dielineColumn->addWidget(dielineCaption);
    m_dielineView = new DielineView(m_dielineCell);
    dielineColumn->addWidget(m_dielineView);
    m_dielineCell->hide();
    column->addWidget(m_dielineCell);
    column->addStretch(1);

    connect(m_flatView, &FlatPreviewView::resized, this, [this](QSizeF size) { m_model.applyFlatFit(size); });
    connect(m_foldedView, &FoldedPreviewView::dragged, &m_model, &BoxPreviewModel::turnBy);
}

void BoxPreview::onModelRebuilt()
{
    const BoxPreviewInputs& in = m_model.inputs();
    const double s = in.s;

    if (s != m_builtScale) {
        m_builtScale = s;
        setTextFont(m_title, sizes::kBodyText, s, true);
        setTextFont(m_message, sizes::kSecondaryText, s, false);
        for (QLabel* label : m_viewCaptions)
            setTextFont(label, sizes::kSecondaryText, s, false);
        installToolbar(s);
        const int viewHeight = px(150 * s * 1.15);
        m_flatView->setFixedHeight(viewHeight);
        m_foldedView->setFixedHeight(viewHeight);
        m_dielineView->setFixedHeight(px(190 * s));
        m_card->layout()->setContentsMargins(px(12 * s), px(10 * s), px(12 * s), px(12 * s));
        m_card->layout()->setSpacing(px(8 * s));
    }

    // This runs on every keystroke: only what changed is set, since a new style sheet re-polishes the
    // whole card and every text or visibility change asks for a new layout.
    // The style by its user-facing name ("半包预览"), never its stored title.
    setTextIfChanged(m_title, QString::fromStdString(styleName(in.style)) + QStringLiteral("预览"));
    setVisibleIfChanged(m_toolbar, in.showToolbar);

    const QString cardSheet = in.compact ? QStringLiteral("QFrame#previewCard { border: none; }")
                                         : QStringLiteral("QFrame#previewCard { background: %2;"
                                                          " border: 1px solid %3; border-radius: %1px; }")
                                               .arg(px(12 * s))
                                               .arg(css(palette::kWhite), css(palette::kCardBorder));
    if (m_card->styleSheet() != cardSheet)
        m_card->setStyleSheet(cardSheet);

    const bool valid = m_model.isValid();
    setTextIfChanged(m_message, m_model.validationMessage().value_or(QString()));
    setVisibleIfChanged(m_message, !valid);
    setVisibleIfChanged(m_views, valid);

    if (valid) {
        m_flatView->setDrawing(FlattenPainter(m_model.flatDrawingInput(), *m_model.layout()));
        m_foldedView->setModelInput(m_model.foldedModelInput());
        if (!m_flatView->size().isEmpty() && m_flatView->isVisible())
            m_model.applyFlatFit(QSizeF(m_flatView->size()));
    } else {
        m_flatView->setDrawing(std::nullopt);
    }
}

void BoxPreview::installToolbar(double s)
{
    // The toolbar's icons and buttons are sized by s when they are made.
    delete m_toolbar;
    m_toolbar = new PreviewToolbar(s, m_card);
    m_column->insertWidget(1, m_toolbar);
    connect(m_toolbar, &PreviewToolbar::zoomInRequested, &m_model, &BoxPreviewModel::zoomIn);
    connect(m_toolbar, &PreviewToolbar::zoomOutRequested, &m_model, &BoxPreviewModel::zoomOut);
    connect(m_toolbar, &PreviewToolbar::centerRequested, &m_model, &BoxPreviewModel::center);
    connect(m_toolbar, &PreviewToolbar::downloadRequested, this, [this] { exportPictures(); });
    if (QToolButton* button = m_toolbar->button(QStringLiteral("刀线图")))
        button->setChecked(m_dielineShown);
    connect(m_toolbar, &PreviewToolbar::dielineViewToggled, this, &BoxPreview::setDielineShown);
    connect(m_toolbar, &PreviewToolbar::dielineExportRequested, this, &BoxPreview::exportDieline);
}

void BoxPreview::setDielineRequest(const CalcRequest& request)
{
    m_dielineRequest = request;
    if (m_dielineShown)
        refreshDieline();
}

void BoxPreview::setDielineSettings(const DielineSettings& settings)
{
    m_dielineSettings = settings;
    if (m_dielineShown)
        refreshDieline();
}

Expected<Dieline> BoxPreview::currentDieline() const
{
    if (!m_dielineRequest)
        return Expected<Dieline>::failure("请先输入长、宽、高");
    return buildDieline(*m_dielineRequest, m_dielineSettings);
}

void BoxPreview::setDielineShown(bool shown)
{
    m_dielineShown = shown;
    if (QToolButton* button = m_toolbar ? m_toolbar->button(QStringLiteral("刀线图")) : nullptr) {
        const QSignalBlocker block(button);
        button->setChecked(shown);
    }
    m_dielineCell->setVisible(shown);
    if (shown)
        refreshDieline();
}

void BoxPreview::refreshDieline()
{
    const Expected<Dieline> dieline = currentDieline();
    const double cost = dieline ? dieCostYuan(*dieline, m_dielineSettings) : 0.0;
    m_dielineView->setDieline(dieline, cost, m_model.inputs().s);
}

void BoxPreview::exportDieline()
{
    try {
        const Expected<Dieline> dieline = currentDieline();
        if (!dieline) {
            toast(Severity::Info,
                  QStringLiteral("无法导出刀线图：") + QString::fromStdString(dieline.error()));
            return;
        }
        if (const auto message = exportDielineWithDialog(this, *dieline, StandardFolders::documentsDir()))
            emit toastRequested(*message);
    } catch (...) {
        toast(Severity::Info, QStringLiteral("导出失败：请稍后重试"));
    }
}

void BoxPreview::onViewAngleChanged()
{
    // Only the 3-D view repaints: the flat drawing is untouched by a turn.
    m_foldedView->setModelInput(m_model.foldedModelInput());
}

bool BoxPreview::isOnScreen(const QWidget* view) const
{
    return m_model.isValid() && view->isVisible() && !view->size().isEmpty();
}

void BoxPreview::toast(Severity severity, const QString& text)
{
    emit toastRequested({severity, text.toStdString()});
}

QStringList BoxPreview::exportPictures()
{
    QStringList written;
    try {
        QByteArray flatPng;
        QByteArray foldedPng;
        if (isOnScreen(m_flatView) && m_flatView->drawing())
            flatPng = ImageRenderer::encodePng(
                ImageRenderer::renderFlat(*m_flatView->drawing(), kExportPixelRatio));
        if (isOnScreen(m_foldedView))
            foldedPng = ImageRenderer::encodePng(ImageRenderer::renderFolded(
                m_foldedView->painter(), QSizeF(m_foldedView->size()), kExportPixelRatio));
        if (flatPng.isEmpty() && foldedPng.isEmpty()) {
            toast(Severity::Info, QStringLiteral("导出失败：预览尚未完成渲染"));
            return {};
        }

        const qint64 t = m_clock();
        const QString folder = StandardFolders::tempDir();
        const QString stem = m_prefix + QString::number(position(m_model.inputs().style)) + QLatin1Char('_') +
                             QString::number(t);
        const std::pair<const QByteArray*, const char*> pictures[] = {{&flatPng, "_flat.png"},
                                                                      {&foldedPng, "_folded.png"}};
        for (const auto& [bytes, suffix] : pictures) {
            if (bytes->isEmpty())
                continue;
            const QString path = StandardFolders::join(folder, stem + QLatin1String(suffix));
            if (writeWholeFile(path, *bytes))
                throw ExportError();
            written.append(path);
        }
        toast(Severity::Success, QStringLiteral("导出成功：") + written.join(QLatin1Char('\n')));
        return written;
    } catch (...) {
        toast(Severity::Info, QStringLiteral("导出失败：请稍后重试"));
        return {};
    }
}

} // namespace welmora
