#include "order_history_page.h"

#include "order_card.h"
#include "order_image_preview_page.h"
#include "widgets/busy_indicator.h"
#include "widgets/destructive_confirmation.h"
#include "widgets/material_icons.h"
#include "widgets/page_stack.h"
#include "widgets/toast.h"
#include "widgets/ui_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace welmora {

namespace {

constexpr char16_t kInboxGlyph = 0xe156; // inbox: the empty tray

} // namespace

OrderHistoryPage::OrderHistoryPage(AppDatabase& database, QWidget* parent, UtcOffset offset)
    : QWidget(parent), m_model(new OrderHistoryModel(database, std::move(offset), this)),
      m_saveDialog(imageSaveDialog(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_unreadableRow = new QWidget(this);
    auto* unreadable = new QHBoxLayout(m_unreadableRow);
    m_unreadableLabel = new QLabel(m_unreadableRow);
    m_unreadableLabel->setStyleSheet(colourStyle(palette::kAlertRed));
    m_unreadableDelete = new QToolButton(m_unreadableRow);
    m_unreadableDelete->setText(QStringLiteral("删除"));
    m_unreadableDelete->setCursor(Qt::PointingHandCursor);
    unreadable->addWidget(m_unreadableLabel, 1);
    unreadable->addWidget(m_unreadableDelete);
    m_unreadableRow->hide();
    connect(m_unreadableDelete, &QToolButton::clicked, this, &OrderHistoryPage::requestDeleteUnreadable);
    column->addWidget(m_unreadableRow);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);

    m_loading = new QWidget(m_stack);
    auto* loadingLayout = new QVBoxLayout(m_loading);
    m_loadingArc = new BusyIndicator(36, m_loading);
    m_loadingArc->setColour(palette::kIndigo);
    loadingLayout->addWidget(m_loadingArc, 0, Qt::AlignCenter);
    m_stack->addWidget(m_loading);

    m_empty = new QWidget(m_stack);
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->addStretch(1);
    m_emptyIcon = new QLabel(m_empty);
    m_emptyTitle = new QLabel(QStringLiteral("暂无订单记录"), m_empty);
    m_emptyHint = new QLabel(QStringLiteral("在记录页面生成纸板订购单后\n记录会显示在这里"), m_empty);
    for (QLabel* label : {m_emptyIcon, m_emptyTitle, m_emptyHint}) {
        label->setAlignment(Qt::AlignCenter);
        emptyLayout->addWidget(label);
    }
    emptyLayout->addStretch(1);
    m_stack->addWidget(m_empty);

    m_list = new QScrollArea(m_stack);
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cardsHost = new QWidget;
    m_cardsHost->setObjectName(QStringLiteral("orderCards"));
    m_cardsHost->setStyleSheet(
        QStringLiteral("#orderCards { background: %1; }").arg(css(palette::kOrdersBackground)));
    m_cardsLayout = new QVBoxLayout(m_cardsHost);
    m_list->setWidget(m_cardsHost);
    m_stack->addWidget(m_list);
    m_stack->setCurrentWidget(m_loading);

    m_toast = new Toast(this);

    m_pushPage = [this, stack = new PageStack(this)](QWidget* page) {
        // Alone (without a shell around it) the preview covers this page.
        stack->pushBare(page);
        page->setFocus();
        m_toast->raise();
    };
    m_confirmDelete = [this] {
        return confirmDestructive(this, QStringLiteral("删除记录"),
                                  QStringLiteral("确定要删除这条订单记录吗？"), QStringLiteral("删除"));
    };

    connect(m_model, &OrderHistoryModel::changed, this, &OrderHistoryPage::onModelChanged);
    connect(m_model, &OrderHistoryModel::messageRequested, this, &OrderHistoryPage::onMessage);
    applyScale(uiScale(width()));
}

OrderHistoryPage::~OrderHistoryPage() = default;

void OrderHistoryPage::start()
{
    if (m_started)
        return;
    m_started = true;
    // After the first paint, so the progress indicator is seen while the database answers.
    QTimer::singleShot(0, this, [this] { m_model->reload(); });
}

void OrderHistoryPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    start();
}

OrderImagePreviewPage* OrderHistoryPage::previewPage() const
{
    return m_preview;
}

QWidget* OrderHistoryPage::currentView() const
{
    return m_stack->currentWidget();
}

std::vector<OrderCard*> OrderHistoryPage::cards() const
{
    std::vector<OrderCard*> result;
    for (int i = 0; i < m_cardsLayout->count(); ++i)
        if (auto* card = qobject_cast<OrderCard*>(m_cardsLayout->itemAt(i)->widget()))
            result.push_back(card);
    return result;
}

void OrderHistoryPage::requestDeleteUnreadable()
{
    const QPointer<OrderHistoryPage> alive(this);
    const bool confirmed = m_confirmDelete && m_confirmDelete();
    if (!alive || !confirmed)
        return;
    m_model->deleteUnreadable();
}

void OrderHistoryPage::onModelChanged()
{
    m_unreadableLabel->setText(m_model->unreadableNotice());
    m_unreadableRow->setVisible(!m_model->unreadableRows().empty());
    rebuildCards();
    if (m_model->isLoading())
        m_stack->setCurrentWidget(m_loading);
    else if (m_model->records().empty())
        m_stack->setCurrentWidget(m_empty);
    else
        m_stack->setCurrentWidget(m_list);
}

void OrderHistoryPage::rebuildCards()
{
    while (QLayoutItem* item = m_cardsLayout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (const OrderRecord& record : m_model->records()) {
        auto* card = new OrderCard(record, OrderHistoryModel::cardTitle(record),
                                   OrderHistoryModel::supplierLine(record), m_model->infoLine(record),
                                   m_scale, m_cardsHost);
        // The card goes away with the next reload; the record is copied for the actions.
        connect(card, &OrderCard::previewRequested, this, [this, record] { openPreview(record); });
        connect(card, &OrderCard::deleteRequested, this, [this, record] { requestDelete(record); });
        m_cardsLayout->addWidget(card);
    }
    m_cardsLayout->addStretch(1);
}

OrderImagePreviewPage* OrderHistoryPage::openPreview(const OrderRecord& record)
{
    auto* page = new OrderImagePreviewPage(record, m_saveDialog, nullptr, m_clock);
    m_preview = page;
    m_pushPage(page);
    return page;
}

void OrderHistoryPage::requestDelete(const OrderRecord& record)
{
    const QPointer<OrderHistoryPage> alive(this);
    const bool confirmed = m_confirmDelete && m_confirmDelete();
    if (!alive || !confirmed)
        return;
    m_model->deleteRecord(record);
}

void OrderHistoryPage::onMessage(const UserMessage& message)
{
    m_toast->showMessage(message);
}

void OrderHistoryPage::applyScale(double s)
{
    if (s == m_scale)
        return;
    m_scale = s;
    const int arc = px(36 * s);
    m_loadingArc->setFixedSize(arc, arc);
    const int icon = px(64 * s);
    m_emptyIcon->setPixmap(MaterialIcons::icon(kInboxGlyph, palette::kEmptyGlyph, icon).pixmap(icon, icon));
    m_emptyTitle->setStyleSheet(
        QStringLiteral("font-size: %1px; font-weight: bold; color: %2; margin-top: %3px;")
            .arg(textPx(sizes::kTitleText, s))
            .arg(css(palette::kOnSurface))
            .arg(px(8 * s)));
    m_emptyHint->setStyleSheet(textStyle(textPx(sizes::kSecondaryText, s), palette::kEmptyHint));
    m_cardsLayout->setContentsMargins(px(12 * s), px(12 * s), px(12 * s), px(12 * s));
    m_cardsLayout->setSpacing(px(10 * s));
    m_toast->setPlacement(s, 0);
    for (OrderCard* card : cards())
        card->setScale(s);
}

void OrderHistoryPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyScale(uiScale(width()));
    if (m_preview && m_preview->parentWidget() == this)
        m_preview->setGeometry(rect());
}

void OrderHistoryPage::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), palette::kOrdersBackground);
}

} // namespace welmora
