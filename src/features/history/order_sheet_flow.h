#pragma once

#include "core/base/local_time.h"
#include "core/base/user_message.h"
#include "core/documents/order_sheet.h"
#include "core/records/record_item.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace welmora {

class HistoryPage;
class ModalWindowService;
class SettingsStore;

// "生成纸板订购单" after the history page has collected the ticked rows.
// Data flow: the stored names fill the names window; its answer is stored under "history.orderNames",
// then the preview window opens with every text of the sheet already built here. Both windows are child
// processes opened through the modal window service; this object lives as long as its page, so an
// answer that arrives after the page has gone is dropped.
class OrderSheetFlow : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<std::int64_t()>;
    // Asks the user a yes-or-no question (the text says what is wrong); true to go on.
    using Confirm = std::function<bool(const QString& question)>;

    // `service` null: the process's modal window service at the time of use.
    OrderSheetFlow(SettingsStore& settings, ModalWindowService* service, Clock clock, UtcOffset offset,
                   QObject* parent = nullptr);

    // Runs the order sheet generation for the page's ticked rows and shows its messages on the page.
    static OrderSheetFlow* attach(HistoryPage& page, SettingsStore& settings);

    // The ticked rows in list order and the page's display unit; with a combined plan (拼版) of the two
    // rows, the sheet puts both on the plan's width (buildOrderPreviewPayload).
    void generatePaperOrder(const std::vector<RecordItem>& rows, LengthUnit displayUnit,
                            const std::optional<CombinedPlan>& combined = std::nullopt);
    // The stored names, when "history.orderNames" holds an object; otherwise the current ones stay.
    // Errors of the settings store reach the caller.
    void loadOrderNames();
    void saveOrderNames();
    // Opens the preview window for the rows and waits until it is gone.
    void showOrderPreview(const std::vector<RecordItem>& rows, LengthUnit displayUnit,
                          const std::optional<CombinedPlan>& combined = std::nullopt);

    // Asked before a sheet with rows without material goes out; without one, such a sheet is not asked
    // about (attach sets the page's question box).
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

    const OrderNames& names() const { return m_names; }
    bool running() const { return m_running; }

signals:
    void messageRequested(const welmora::UserMessage& message);
    // The generation has ended: stopped, cancelled, failed, or the preview window is gone.
    void finished();

private:
    ModalWindowService* service() const;
    void finish();

    SettingsStore& m_settings;
    ModalWindowService* m_service;
    Clock m_clock;
    UtcOffset m_offset;
    OrderNames m_names;
    Confirm m_confirm;
    bool m_running = false;
};

} // namespace welmora
