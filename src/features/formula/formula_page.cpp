#include "formula_page.h"

#include "deckle_fit_panel.h"
#include "deckle_settings_dialog.h"
#include "features/customers/customer_picker.h"
#include "features/tools/more_page.h"
#include "formula_attachments.h"
#include "formula_bottom_bar.h"
#include "formula_input_column.h"
#include "formula_preview_column.h"
#include "formula_tab_bar.h"
#include "formula_workspace.h"
#include "preview_popup.h"
#include "widgets/destructive_confirmation.h"
#include "widgets/number_field.h"
#include "widgets/toast.h"
#include "widgets/ui_style.h"
#include "widgets/upload_section.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace welmora {

FormulaPage::FormulaPage(SettingsStore& settings, AppDatabase& database, std::function<void()> onShowHistory,
                         QWidget* parent)
    : QWidget(parent), m_workspace(new FormulaWorkspace(settings, database, this)),
      m_onShowHistory(std::move(onShowHistory)), m_scroll(new QScrollArea(this)), m_tabBar(new FormulaTabBar),
      m_body(new QWidget), m_inputColumn(new FormulaInputColumn), m_previewColumn(new FormulaPreviewColumn),
      m_bottomBar(new FormulaBottomBar(this)), m_toast(nullptr)
{
    // The start-up probe waits for this page's first frame by this name.
    setObjectName(QStringLiteral("formulaPage"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_scroll, 1);
    root->addWidget(m_bottomBar);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->addWidget(m_tabBar);
    m_contentLayout->addWidget(m_body);
    m_contentLayout->addStretch(1);
    m_bodyLayout = new QBoxLayout(QBoxLayout::TopToBottom, m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->addWidget(m_inputColumn, 1, Qt::AlignTop);
    m_bodyLayout->addWidget(m_previewColumn, 1, Qt::AlignTop);
    // Resizable first: the scroll area then sizes the content to its viewport, instead of laying out every
    // text of the page at its size hint before the page has been styled.
    m_scroll->setWidgetResizable(true);
    content->resize(0, 0);
    m_scroll->setWidget(content);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);

    m_toast = new Toast(this);

    FormulaWorkspace* ws = m_workspace;
    connect(ws, &FormulaWorkspace::changed, this, &FormulaPage::refresh);
    connect(ws, &FormulaWorkspace::toastRequested, this, &FormulaPage::showToast);
    connect(m_previewColumn, &FormulaPreviewColumn::toastRequested, this, &FormulaPage::showToast);
    connect(m_previewColumn, &FormulaPreviewColumn::previewClicked, this, &FormulaPage::previewRequested);
    connect(this, &FormulaPage::previewRequested, this, [this] { openPreview(); });
    m_attachments = new FormulaAttachments(*m_workspace, settings, database, this);
    connect(m_attachments, &FormulaAttachments::toastRequested, this, &FormulaPage::showToast);
    UploadSection* uploads = m_previewColumn->uploadSection();
    connect(uploads, &UploadSection::uploadRequested, this,
            [this] { m_attachments->pickAndSaveFiles(this); });
    connect(uploads, &UploadSection::removeRequested, m_attachments, &FormulaAttachments::remove);
    connect(uploads, &UploadSection::openRequested, m_attachments, &FormulaAttachments::openFilePath);
    connect(m_tabBar, &FormulaTabBar::tabRequested, ws, &FormulaWorkspace::onTopTabChanged);
    connect(m_tabBar, &FormulaTabBar::moreToolChosen, ws,
            [ws](const QString& tool) { ws->chooseMoreTool(tool.toStdString()); });
    connect(m_inputColumn, &FormulaInputColumn::inputEdited, ws,
            [ws](FormulaInput which, const QString& text) { ws->setInput(which, text.toStdString()); });
    connect(m_inputColumn, &FormulaInputColumn::customerEdited, ws,
            [ws](const QString& text) { ws->setCustomer(text.toStdString()); });
    connect(m_inputColumn, &FormulaInputColumn::calculateClicked, ws, &FormulaWorkspace::onCalculatePressed);
    connect(m_inputColumn, &FormulaInputColumn::parametersClicked, ws,
            &FormulaWorkspace::openParameterDialog);
    connect(m_inputColumn, &FormulaInputColumn::saveToggled, ws, &FormulaWorkspace::setSaveToRecord);
    connect(m_inputColumn->deckleFitPanel(), &DeckleFitPanel::settingsRequested, this,
            [this] { openDeckleSettings(); });
    connect(m_inputColumn, &FormulaInputColumn::gradeListOpening, ws, [ws] { ws->reloadGradeLibrary(); });
    connect(m_inputColumn, &FormulaInputColumn::gradePicked, ws,
            [ws](const QString& name) { ws->pickGrade(name.toStdString()); });
    connect(m_inputColumn, &FormulaInputColumn::strengthEdited, ws, &FormulaWorkspace::setStrengthTexts);
    connect(m_bottomBar, &FormulaBottomBar::historyRequested, this, [this] {
        if (m_onShowHistory)
            m_onShowHistory();
    });

    // The "客户" field finds customers of the customer list: their printed names and prices for the record.
    m_customerPicker = new CustomerPicker(database, m_inputColumn->customerLineEdit(), m_inputColumn);
    m_inputColumn->addCustomerField(m_customerPicker);
    connect(m_customerPicker, &CustomerPicker::customerChosen, ws, [this, ws] {
        if (const Customer* c = m_customerPicker->customer()) {
            ws->setCustomer(c->name); // the field's text, as if typed
            ws->setCustomer(*c);
        }
    });
    connect(m_customerPicker, &CustomerPicker::customerCleared, ws, [ws] { ws->setCustomer(std::nullopt); });
    connect(m_customerPicker, &CustomerPicker::messageRequested, this, [this](const QString& text) {
        showToast({Severity::Error, text.toStdString()});
    });

    setTabOrder(m_inputColumn->lastInTabOrder(), m_previewColumn->previewButton());

    // The page is styled and filled at the width of its first resize (which every widget receives before it
    // is first shown), so its fonts, style sheets and texts are made once, at the scale they are seen at.
    ws->setRepeatConfirmation([this] {
        return confirmDestructive(this, QStringLiteral("重复保存"),
                                  QStringLiteral("这条计算一分钟内刚刚保存过，输入完全相同。再保存一条吗？"),
                                  QStringLiteral("再保存一条"));
    });
    m_workspace->loadInitialSettings();
    m_workspace->reloadGradeLibrary(false);
    m_attachments->restore();
    refresh();
}

FormulaPage::~FormulaPage()
{
    // The workspace saves the current draft as it goes; the page must not hear from it any more.
    m_workspace->disconnect(this);
}

PreviewPopup* FormulaPage::openPreview()
{
    if (m_previewPopup)
        return m_previewPopup;
    m_previewPopup = openPreviewPopup(this, previewPopupData(*m_workspace, m_scale));
    connect(m_previewPopup, &PreviewPopup::toastRequested, this, &FormulaPage::showToast);
    return m_previewPopup;
}

void FormulaPage::recallRecord(const RecordValues& record)
{
    m_workspace->recallRecord(record);
    refresh();
    // After the page is shown (the shell shows it when the factory returns).
    QLineEdit* quantity = m_inputColumn->field(FormulaInput::quantity)->lineEdit();
    QTimer::singleShot(0, quantity, [quantity] {
        quantity->setFocus(Qt::OtherFocusReason);
        quantity->selectAll();
    });
}

DeckleSettingsDialog* FormulaPage::openDeckleSettings()
{
    if (m_deckleSettings)
        return m_deckleSettings;
    FormulaWorkspace* ws = m_workspace;
    m_deckleSettings = new DeckleSettingsDialog(
        ws->deckleSettings(),
        [ws](const std::string& deckles, const std::string& minTrim, const std::string& maxOuts,
             DeckleChargeMode mode) { return ws->saveDeckleSettings(deckles, minTrim, maxOuts, mode); },
        m_scale, this);
    m_deckleSettings->setAttribute(Qt::WA_DeleteOnClose);
    m_deckleSettings->open();
    return m_deckleSettings;
}

void FormulaPage::showToast(const UserMessage& message)
{
    m_toast->showMessage(message);
}

void FormulaPage::paintEvent(QPaintEvent*)
{
    // Painted here rather than by an auto-filled palette: an auto-filled page counts as opaque and
    // would keep the window under it from ever receiving a paint event of its own.
    QPainter(this).fillRect(rect(), palette::kCalculatorBackground);
}

void FormulaPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyGeometry(event->size().width());
}

void FormulaPage::applyGeometry(int width)
{
    const double s = uiScale(width);
    const bool wide = width >= kWideWidth;
    const bool scaleChanged = !m_styled || s != m_scale;
    if (wide != m_wide) {
        m_wide = wide;
        m_bodyLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }
    const int inset = wide ? 24 : 12;
    m_contentLayout->setContentsMargins(px(inset * s), px(10 * s), px(inset * s), px(10 * s));
    m_contentLayout->setSpacing(px(10 * s));
    m_bodyLayout->setSpacing(px(16 * s));
    m_toast->setPlacement(s, px(sizes::kBottomBarHeight * s));
    if (!scaleChanged)
        return;
    m_scale = s;
    m_styled = true;
    m_tabBar->setScale(s);
    m_inputColumn->setScale(s);
    m_bottomBar->setScale(s);
    refresh();
}

void FormulaPage::showMorePage()
{
    const QString tool = QString::fromStdString(m_workspace->moreTool().value_or(""));
    if (!m_morePage || tool != m_moreTool || m_scale != m_moreScale) {
        delete m_morePage;
        auto* more = new MorePage(m_scale, tool, &m_workspace->database());
        connect(more, &MorePage::toastRequested, this, &FormulaPage::showToast);
        m_morePage = more;
        m_moreTool = tool;
        m_moreScale = m_scale;
        m_contentLayout->insertWidget(2, m_morePage);
    }
    m_morePage->show();
}

void FormulaPage::refresh()
{
    if (!m_styled)
        return; // the first applyGeometry fills the page
    const FormulaWorkspace& ws = *m_workspace;
    const int tab = ws.currentTab();
    m_tabBar->setCurrent(tab);
    if (tab == kMoreTab) {
        m_body->hide();
        showMorePage();
        return;
    }
    if (m_morePage)
        m_morePage->hide();
    if (!m_body->isVisibleTo(this))
        m_body->show();
    const CalcOutcome live = ws.liveResult();
    m_inputColumn->refresh(ws, live);
    m_customerPicker->setPriceSource(QString::fromStdString(ws.priceSourceText()));
    m_previewColumn->refresh(ws, live, m_scale);
}

} // namespace welmora
