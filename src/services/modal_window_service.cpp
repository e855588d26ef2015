#include "modal_window_service.h"

#include "platform/child_channel.h"

#include <QSet>
#include <QTimer>

namespace welmora {

namespace {

ModalWindowService* g_instance = nullptr;

bool isPlaceholder(const QString& id)
{
    return id.startsWith(QLatin1Char('#'));
}

} // namespace

ModalWindowService::ModalWindowService(MultiWindowFacility* facility, QObject* parent)
    : QObject(parent), m_facility(facility)
{}

ModalWindowService* ModalWindowService::instance()
{
    return g_instance;
}

void ModalWindowService::setInstance(ModalWindowService* service)
{
    g_instance = service;
}

void ModalWindowService::ensureHandlerRegistered()
{
    if (m_handlerRegistered)
        return;
    m_facility->registerReceiver(
        QString::fromLatin1(kChannel),
        [this](const std::string& method, const Json& args) { onChannelMessage(method, args); });
    m_handlerRegistered = true;
}

void ModalWindowService::attachWindowLifecycleWatcher()
{
    if (m_watching)
        return;
    m_watching = true;
    connect(m_facility, &MultiWindowFacility::windowsChanged, this, &ModalWindowService::reconcile);
    connect(m_facility, &MultiWindowFacility::windowFailed, this, &ModalWindowService::onWindowFailed);
}

void ModalWindowService::open(const Json& data, const QString& route, QObject* context, Completion done)
{
    ensureHandlerRegistered();
    attachWindowLifecycleWatcher();

    Json request = Json::object();
    request["route"] = route.toStdString();
    request["data"] = data.is_object() ? data : Json::object();
    const QString argText = QString::fromStdString(request.dump());

    // Block before the child exists, so that nothing can be clicked while it is being created.
    const QString placeholder = QStringLiteral("#%1").arg(m_placeholderSeq++);
    acquire(placeholder);

    QString windowId;
    try {
        windowId = m_facility->createWindow(argText);
    } catch (const std::exception& e) {
        qWarning("[子窗口] 创建失败：%s", e.what());
        release(placeholder);
        emit openFailed(QStringLiteral("打开窗口失败：") + QString::fromUtf8(e.what()));
        if (context && done)
            done(std::nullopt);
        return;
    }

    m_pending[windowId] = Pending{QPointer<QObject>(context), std::move(done)};
    // Acquire the real id before releasing the placeholder: the block never drops in between.
    acquire(windowId);
    release(placeholder);
    scheduleReconcile();
}

void ModalWindowService::acquire(const QString& id)
{
    if (m_childIds.contains(id))
        return;
    m_childIds.append(id);
    if (m_blockCount++ == 0) {
        startReconcileTimer();
        setMainBlocked(true);
    }
}

void ModalWindowService::release(const QString& id)
{
    if (!m_childIds.removeOne(id))
        return;
    if (m_blockCount > 0)
        --m_blockCount;
    if (m_blockCount > 0)
        return;
    stopReconcileTimer();
    setMainBlocked(false);
}

void ModalWindowService::reconcile()
{
    QStringList real;
    for (const QString& id : std::as_const(m_childIds)) {
        if (!isPlaceholder(id))
            real << id;
    }
    if (real.isEmpty()) {
        stopReconcileTimer();
        return;
    }
    const std::optional<QStringList> existing = m_facility->windowIds();
    if (!existing)
        return;
    const QSet<QString> alive(existing->cbegin(), existing->cend());
    for (const QString& id : std::as_const(real)) {
        if (alive.contains(id))
            continue;
        complete(id, std::nullopt);
        release(id);
    }
}

void ModalWindowService::scheduleReconcile()
{
    QTimer::singleShot(kFollowUpMs, this, &ModalWindowService::reconcile);
}

bool ModalWindowService::reconcileTimerActive() const
{
    return m_reconcileTimer && m_reconcileTimer->isActive();
}

void ModalWindowService::onChannelMessage(const std::string& method, const Json& args)
{
    QString windowId;
    std::optional<Json> payload;
    if (args.is_object()) {
        if (const auto it = args.find("windowId"); it != args.end() && it->is_string())
            windowId = QString::fromStdString(it->get<std::string>());
        if (const auto it = args.find("payload"); it != args.end())
            payload = *it;
    }
    if (method == "result") {
        // The child is still alive for a moment: its "closed" or the next reconcile releases it.
        complete(windowId, payload);
        scheduleReconcile();
    } else if (method == "closed") {
        complete(windowId, std::nullopt);
        release(windowId);
        scheduleReconcile();
    }
}

void ModalWindowService::onWindowFailed(const QString& id, const QString& reason)
{
    // Only a window that never answered is a failure to open; one that answered and then ended badly
    // has done its work.
    if (m_pending.find(id) == m_pending.end())
        return;
    complete(id, std::nullopt);
    release(id);
    emit openFailed(QStringLiteral("打开窗口失败：") + reason);
}

void ModalWindowService::complete(const QString& id, std::optional<Json> value)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    Pending pending = std::move(it->second);
    m_pending.erase(it);
    if (pending.context && pending.done)
        pending.done(std::move(value));
}

void ModalWindowService::startReconcileTimer()
{
    if (m_reconcileTimer)
        return;
    m_reconcileTimer = new QTimer(this);
    m_reconcileTimer->setInterval(kReconcileIntervalMs);
    connect(m_reconcileTimer, &QTimer::timeout, this, &ModalWindowService::reconcile);
    m_reconcileTimer->start();
}

void ModalWindowService::stopReconcileTimer()
{
    if (!m_reconcileTimer)
        return;
    m_reconcileTimer->stop();
    m_reconcileTimer->deleteLater();
    m_reconcileTimer = nullptr;
}

void ModalWindowService::setMainBlocked(bool blocked)
{
    m_mainBlocked = blocked;
    emit mainBlockedChanged(blocked);
}

void ModalWindowService::reportResult(const QString& windowId, const Json& payload)
{
    Json args = Json::object();
    args["windowId"] = windowId.toStdString();
    args["payload"] = payload;
    ChildChannel::instance().send(QString::fromLatin1(kChannel), QStringLiteral("result"), args);
}

void ModalWindowService::reportClosed(const QString& windowId)
{
    Json args = Json::object();
    args["windowId"] = windowId.toStdString();
    ChildChannel::instance().send(QString::fromLatin1(kChannel), QStringLiteral("closed"), args);
}

} // namespace welmora
