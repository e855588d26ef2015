#include "first_frame_probe.h"

#include <QCoreApplication>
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

class ProbeFilter : public QObject
{
public:
    ProbeFilter(QWidget* window, std::string label) : QObject(window), m_label(std::move(label)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // The frame is on screen once this paint has been flushed: report on the next turn of the loop.
            QTimer::singleShot(0, [label = m_label] {
                const double ms = static_cast<double>(nowNs() - g_startNs) / 1e6;
                std::printf("[启动] 首帧 %s %.1f ms\n", label.c_str(), ms);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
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
    window->installEventFilter(new ProbeFilter(window, label));
}

} // namespace welmora
