#pragma once

#include "core/base/json.h"
#include "platform/multi_window_facility.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>

class QTimer;

namespace welmora {

// Makes the child windows (parameter settings, order names, order preview) behave like modal dialogs
// of the main window. open() creates a child and later hands back its answer, or nothing when it closed
// without one, vanished or could not be created. While any child (or one still being created) exists,
// mainBlocked() is true and the main page is inert. A child that dies silently is noticed by the
// windows-changed event, a follow-up check 120 ms after each event of the protocol, or the 2-second
// reconcile tick. The child side reports through reportResult()/reportClosed().
// A child that cannot be created, or whose process ends with an error before it answered, unblocks the
// main window at once and is told to the user through openFailed() ("打开窗口失败：…").
class ModalWindowService : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kChannel = "quendra/modal_result";
    static constexpr int kReconcileIntervalMs = 2000;
    static constexpr int kFollowUpMs = 120;

    using Completion = std::function<void(std::optional<Json>)>;

    explicit ModalWindowService(MultiWindowFacility* facility, QObject* parent = nullptr);

    // The instance of this process, once the start-up has installed it.
    static ModalWindowService* instance();
    static void setInstance(ModalWindowService* service);

    // Registers the receiver once. Throws std::runtime_error when the channel cannot be set up.
    void ensureHandlerRegistered();
    // Subscribes once to the windows-changed event.
    void attachWindowLifecycleWatcher();

    // Opens a child window on the route with the payload. `done` runs exactly once with the child's
    // answer or nothing, unless `context` has been destroyed by then. Errors of the receiver set-up are
    // thrown to the caller before anything is blocked.
    void open(const Json& data, const QString& route, QObject* context, Completion done);

    void acquire(const QString& id);
    void release(const QString& id);
    void reconcile();
    void scheduleReconcile();

    bool mainBlocked() const { return m_mainBlocked; }
    int blockCount() const { return m_blockCount; }
    QStringList childIds() const { return m_childIds; }
    int pendingCount() const { return static_cast<int>(m_pending.size()); }
    bool reconcileTimerActive() const;

    // Child side: errors (no main window, channel gone) are swallowed.
    static void reportResult(const QString& windowId, const Json& payload);
    static void reportClosed(const QString& windowId);

signals:
    void mainBlockedChanged(bool blocked);
    // A child window could not be opened; the text is for the user as it stands.
    void openFailed(const QString& message);

private:
    struct Pending
    {
        QPointer<QObject> context;
        Completion done;
    };

    void onChannelMessage(const std::string& method, const Json& args);
    void onWindowFailed(const QString& id, const QString& reason);
    void complete(const QString& id, std::optional<Json> value);
    void startReconcileTimer();
    void stopReconcileTimer();
    void setMainBlocked(bool blocked);

    MultiWindowFacility* m_facility;
    QStringList m_childIds; // insertion-ordered set
    int m_blockCount = 0;
    std::map<QString, Pending> m_pending;
    bool m_mainBlocked = false;
    QTimer* m_reconcileTimer = nullptr;
    bool m_watching = false;
    bool m_handlerRegistered = false;
    int m_placeholderSeq = 1;
};

} // namespace welmora
