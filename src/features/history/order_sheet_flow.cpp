#include "order_sheet_flow.h"

#include "history_page.h"
#include "name_input_window.h"
#include "order_preview_window.h"
#include "services/modal_window_service.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"
#include "widgets/toast.h"

#include <QMessageBox>
#include <exception>

namespace welmora {

OrderSheetFlow::OrderSheetFlow(SettingsStore& settings, ModalWindowService* service, Clock clock,
                               UtcOffset offset, QObject* parent)
    : QObject(parent), m_settings(settings), m_service(service), m_clock(std::move(clock)),
      m_offset(std::move(offset))
{}

OrderSheetFlow* OrderSheetFlow::attach(HistoryPage& page, SettingsStore& settings)
{
    auto* flow = new OrderSheetFlow(settings, nullptr, HistoryModel::systemClock(), systemUtcOffset(), &page);
    flow->setConfirm([&page](const QString& question) {
        return QMessageBox::question(&page, QStringLiteral("订购单缺少材质"), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    });
    connect(&page, &HistoryPage::orderSheetRequested, flow,
            [flow, &page](const std::vector<RecordItem>& rows) {
                flow->generatePaperOrder(rows, page.model().displayUnit());
            });
    connect(&page, &HistoryPage::combinedOrderSheetRequested, flow,
            [flow, &page](const std::vector<RecordItem>& rows, const CombinedPlan& plan) {
                flow->generatePaperOrder(rows, page.model().displayUnit(), plan);
            });
    connect(flow, &OrderSheetFlow::messageRequested, &page,
            [&page](const UserMessage& message) { page.toast()->showMessage(message); });
    return flow;
}

ModalWindowService* OrderSheetFlow::service() const
{
    return m_service ? m_service : ModalWindowService::instance();
}

void OrderSheetFlow::loadOrderNames()
{
    if (const std::optional<Json> stored = m_settings.getJson(settings_keys::kHistoryOrderNames))
        m_names = orderNamesFromSettings(*stored);
}

void OrderSheetFlow::saveOrderNames()
{
    m_settings.setJson(settings_keys::kHistoryOrderNames, orderNamesSettingsJson(m_names));
}

void OrderSheetFlow::generatePaperOrder(const std::vector<RecordItem>& rows, LengthUnit displayUnit,
                                        const std::optional<CombinedPlan>& combined)
{
    if (rows.empty()) {
        emit messageRequested({Severity::Info, "请先勾选要生成订单的记录"});
        return;
    }
    if (const std::optional<std::string> question = missingMaterialQuestion(rows);
        question && m_confirm && !m_confirm(QString::fromStdString(*question)))
        return;
    ModalWindowService* modal = service();
    try {
        loadOrderNames();
        if (!modal)
            throw std::runtime_error("子窗口不可用");
        m_running = true;
        modal->open(
            orderNamesWindowJson(m_names), QString::fromLatin1(NameInputWindow::kRoute), this,
            [this, rows, displayUnit, combined](std::optional<Json> answer) {
                if (!answer || !answer->is_object()) {
                    finish(); // cancelled or closed: the stored names stay as they were
                    return;
                }
                m_names = orderNamesFromWindowData(*answer);
                try {
                    saveOrderNames();
                } catch (const std::exception& e) {
                    emit messageRequested({Severity::Warning, kSaveFailedPrefix + std::string(e.what())});
                    finish();
                    return;
                }
                showOrderPreview(rows, displayUnit, combined);
            });
    } catch (const std::exception& e) {
        emit messageRequested({Severity::Warning, kOperationFailedPrefix + std::string(e.what())});
        finish();
    }
}

void OrderSheetFlow::showOrderPreview(const std::vector<RecordItem>& rows, LengthUnit displayUnit,
                                      const std::optional<CombinedPlan>& combined)
{
    m_running = true;
    try {
        ModalWindowService* modal = service();
        if (!modal)
            throw std::runtime_error("子窗口不可用");
        const Json payload = buildOrderPreviewPayload(rows, displayUnit, m_names,
                                                      formatDateMinute(m_clock(), m_offset), combined);
        modal->open(payload, QString::fromLatin1(OrderPreviewWindow::kRoute), this,
                    [this](const std::optional<Json>&) { finish(); });
    } catch (const std::exception& e) {
        emit messageRequested({Severity::Warning, "打开预览窗口失败：" + std::string(e.what())});
        finish();
    }
}

void OrderSheetFlow::finish()
{
    m_running = false;
    emit finished();
}

} // namespace welmora
