#include "first_frame_probe.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>
#include <chrono>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace welmora {

namespace {

long long g_startNs = 0;
// The process's processor time when the count began: zero for a process started for the window, the
// moment of the hand-over for a spare that had warmed up before.
long long g_startCpuNs = 0;

// Processor time (user and system) this process has used so far.
long long processCpuNs()
{
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<long long>(t.dwHighDateTime) << 32) | static_cast<long long>(t.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) * 100;
#else
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    const auto ns = [](const timeval& t) {
        return static_cast<long long>(t.tv_sec) * 1000000000LL + static_cast<long long>(t.tv_usec) * 1000LL;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
#endif
}

// Watches every paint of the application: the window's first frame is the first paint of the window or
// of any widget in it (opaque pages cover the window, which then gets no paint of its own). With a
// target name, only paints of that widget or inside it count.
class ProbeFilter : public QObject
{
public:
    ProbeFilter(QWidget* window, std::string label, QString target, std::function<void()> afterFrame)
        : QObject(window), m_window(window), m_label(std::move(label)), m_target(std::move(target)),
          m_afterFrame(std::move(afterFrame))
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_done || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != m_window || !isTarget(widget))
            return false;
        m_done = true;
        qApp->removeEventFilter(this);
        // The frame is on screen once this paint has been flushed: report on the next turn of the loop.
        QTimer::singleShot(0, [label = m_label, after = m_afterFrame] {
            const double ms = static_cast<double>(FirstFrameProbe::nowNs() - g_startNs) / 1e6;
            const double cpuMs = static_cast<double>(processCpuNs() - g_startCpuNs) / 1e6;
            std::printf("[启动] 首帧 %s %.1f ms 处理器 %.1f ms\n", label.c_str(), ms, cpuMs);
            std::fflush(stdout);
            if (after)
                after();
            else
                QCoreApplication::exit(0);
        });
        return false;
    }

private:
    bool isTarget(const QWidget* widget) const
    {
        if (m_target.isEmpty())
            return true;
        for (const QWidget* w = widget; w; w = w->parentWidget()) {
            if (w->objectName() == m_target)
                return true;
        }
        return false;
    }

    QWidget* m_window;
    std::string m_label;
    QString m_target;
    std::function<void()> m_afterFrame;
    bool m_done = false;
};

} // namespace

long long FirstFrameProbe::nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FirstFrameProbe::markEntry(long long hostStartSteadyNs)
{
    g_startNs = hostStartSteadyNs > 0 ? hostStartSteadyNs : nowNs();
}

void FirstFrameProbe::markOpenedByMain()
{
    bool ok = false;
    const long long opened = qEnvironmentVariable(kOpenedAtVariable).toLongLong(&ok);
    if (ok && opened > 0)
        g_startNs = opened;
}

void FirstFrameProbe::markOpenedAt(long long openedAtNs)
{
    if (openedAtNs > 0) {
        g_startNs = openedAtNs;
        g_startCpuNs = processCpuNs();
    }
}

std::string FirstFrameProbe::requestedChildRoute()
{
    if (qEnvironmentVariableIsEmpty(kVariable))
        return {};
    return qEnvironmentVariable(kChildVariable).trimmed().toStdString();
}

void FirstFrameProbe::installIfRequested(QWidget* window, const std::string& label)
{
    if (!window || qEnvironmentVariableIsEmpty(kVariable))
        return;
    qApp->installEventFilter(new ProbeFilter(window, label, QString(), {}));
}

void FirstFrameProbe::installForMainIfRequested(QWidget* window, std::function<void()> afterFrame)
{
    if (!window || qEnvironmentVariableIsEmpty(kVariable))
        return;
    const QString value = qEnvironmentVariable(kVariable).trimmed();
    const QString target = value == QLatin1String("1") ? QString() : value;
    qApp->installEventFilter(new ProbeFilter(window,
                                             target.isEmpty() ? std::string("main") : target.toStdString(),
                                             target, std::move(afterFrame)));
}

} // namespace welmora
