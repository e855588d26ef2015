#include "first_frame_probe.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>
#include <chrono>
#include <cstdio>

namespace welmora {

namespace {

long long g_startNs = 0;

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Watches every paint of the application: the window's first frame is the first paint of the window or
// of any widget in it (opaque pages cover the window, which then gets no paint of its own).
class ProbeFilter : public QObject
{
public:
    ProbeFilter(QWidget* window, std::string label)
        : QObject(window), m_window(window), m_label(std::move(label))
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_done || !watched->isWidgetType())
            return false;
        if (static_cast<QWidget*>(watched)->window() != m_window)
            return false;
        m_done = true;
        qApp->removeEventFilter(this);
        // The frame is on screen once this paint has been flushed: report on the next turn of the loop.
        QTimer::singleShot(0, [label = m_label] {
            const double ms = static_cast<double>(nowNs() - g_startNs) / 1e6;
            std::printf("[启动] 首帧 %s %.1f ms\n", label.c_str(), ms);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return false;
    }

private:
    QWidget* m_window;
    std::string m_label;
    bool m_done = false;
};

} // namespace

void FirstFrameProbe::markEntry(long long hostStartSteadyNs)
{
    g_startNs = hostStartSteadyNs > 0 ? hostStartSteadyNs : nowNs();
}

void FirstFrameProbe::installIfRequested(QWidget* window, const std::string& label)
{
    if (!window || qEnvironmentVariableIsEmpty(kVariable))
        return;
    qApp->installEventFilter(new ProbeFilter(window, label));
}

} // namespace welmora
