#pragma once

#include "order_history_model.h"
#include "platform/image_gallery_saver.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QToolButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace welmora {

class AppDatabase;
class BusyIndicator;
class OrderCard;
class OrderImagePreviewPage;
class Toast;

// "订单记录": the stored order sheets as cards, newest first. Data flow: the page starts the model's
// load once it is shown and turns changed() into the progress indicator, the empty state or the cards;
// card buttons call the model (delete) or open the image preview page; messages float at the bottom.
class OrderHistoryPage : public QWidget
{
    Q_OBJECT

public:
    // Puts a page over the current one; the page has its own title bar and asks to go with
    // backRequested(). By default the preview covers this page.
    using PagePusher = std::function<void(QWidget* page)>;

    static QString title() { return QStringLiteral("订单记录"); }

    explicit OrderHistoryPage(AppDatabase& database, QWidget* parent = nullptr,
                              UtcOffset offset = systemUtcOffset());
    ~OrderHistoryPage() override;

    // Starts the first load (once); showing the page does it too.
    void start();

    void setPagePusher(PagePusher pusher) { m_pushPage = std::move(pusher); }
    // Tests answer the save dialog and the delete confirmation without a blocking window.
    void setSaveDialog(ImageSaveDialog dialog) { m_saveDialog = std::move(dialog); }
    void setDeleteConfirmation(std::function<bool()> confirm) { m_confirmDelete = std::move(confirm); }
    void setClock(MillisClock clock) { m_clock = std::move(clock); }

    // Opens the image preview page of a record.
    OrderImagePreviewPage* openPreview(const OrderRecord& record);
    // "删除": asks, then deletes the record with its image.
    void requestDelete(const OrderRecord& record);
    // The "删除" beside "N 条记录无法读取": asks (the same confirmation), then deletes those rows.
    void requestDeleteUnreadable();

    OrderHistoryModel& model() const { return *m_model; }
    std::vector<OrderCard*> cards() const;
    QWidget* loadingView() const { return m_loading; }
    QWidget* emptyView() const { return m_empty; }
    QScrollArea* listView() const { return m_list; }
    QWidget* currentView() const;
    QLabel* emptyTitle() const { return m_emptyTitle; }
    QLabel* emptyHint() const { return m_emptyHint; }
    Toast* toast() const { return m_toast; }
    // The line over the list naming the rows that could not be read; hidden when there are none.
    QWidget* unreadableRow() const { return m_unreadableRow; }
    QLabel* unreadableLabel() const { return m_unreadableLabel; }
    QToolButton* unreadableDeleteButton() const { return m_unreadableDelete; }
    // The preview page opened last, while it is open.
    OrderImagePreviewPage* previewPage() const;
    double scale() const { return m_scale; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onModelChanged();
    void onMessage(const UserMessage& message);
    void rebuildCards();
    void applyScale(double s);

    OrderHistoryModel* m_model;
    PagePusher m_pushPage;
    ImageSaveDialog m_saveDialog;
    std::function<bool()> m_confirmDelete;
    MillisClock m_clock;
    bool m_started = false;
    double m_scale = 0;

    QStackedWidget* m_stack;
    QWidget* m_loading;
    BusyIndicator* m_loadingArc;
    QWidget* m_empty;
    QLabel* m_emptyIcon;
    QLabel* m_emptyTitle;
    QLabel* m_emptyHint;
    QScrollArea* m_list;
    QWidget* m_unreadableRow = nullptr;
    QLabel* m_unreadableLabel = nullptr;
    QToolButton* m_unreadableDelete = nullptr;
    QWidget* m_cardsHost;
    QVBoxLayout* m_cardsLayout;
    Toast* m_toast;
    QPointer<OrderImagePreviewPage> m_preview;
};

} // namespace welmora
