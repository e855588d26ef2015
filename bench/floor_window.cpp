// Floors of the whole-process figures: what Qt Widgets alone costs, with nothing of the program.
//   floor_window         an empty window of the main window's default size (1280 × 800) that paints one
//                        frame, prints "[启动] 首帧 floor N ms" and quits: the start-up and memory floor.
//   floor_window spawn   the same empty window; after its first frame it starts a copy of itself as a
//                        child process, which prints "[启动] 首帧 floor_child N ms 处理器 M ms" counted from
//                        the spawn, M the child's processor time;
//                        the parent quits once the child has ended: the child-window floor.
//   floor_window text    the empty window with one line of Chinese and Latin text: what the first text
//                        costs (the font database, fontconfig, a font and its fallback), which any page
//                        with text pays and the empty window does not.
// The moment of the spawn travels in WELMORA_CHILD_PROBE_OPEN_NS, as with the program's child probe.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const long long g_start = nowNs();

// Processor time (user and system) the process has used so far, in milliseconds.
double processCpuMs()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

class EmptyWindow : public QWidget
{
public:
    EmptyWindow(const char* label, long long startNs, bool spawnChild)
        : m_label(label), m_startNs(startNs), m_spawnChild(spawnChild)
    {
        setAutoFillBackground(true);
        resize(1280, 800);
    }

protected:
    bool event(QEvent* e) override
    {
        const bool handled = QWidget::event(e);
        if (e->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // Reported on the next turn of the loop, once the frame has been flushed.
            QTimer::singleShot(0, this, [this] { afterFirstFrame(); });
        }
        return handled;
    }

private:
    void afterFirstFrame()
    {
        if (!m_spawnChild) {
            std::printf("[启动] 首帧 %s %.1f ms 处理器 %.1f ms\n", m_label,
                        static_cast<double>(nowNs() - m_startNs) / 1e6, processCpuMs());
            std::fflush(stdout);
            QCoreApplication::exit(0);
            return;
        }
        auto* child = new QProcess(this);
        child->setProgram(QCoreApplication::applicationFilePath());
        child->setArguments({QStringLiteral("child")});
        child->setProcessChannelMode(QProcess::ForwardedChannels);
        connect(child, &QProcess::finished, this, [](int code) { QCoreApplication::exit(code); });
        qputenv("WELMORA_CHILD_PROBE_OPEN_NS", QByteArray::number(nowNs()));
        child->start();
    }

    const char* m_label;
    long long m_startNs;
    bool m_spawnChild;
    bool m_painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    long long start = g_start;
    if (mode == "child") {
        bool ok = false;
        const long long opened = qgetenv("WELMORA_CHILD_PROBE_OPEN_NS").toLongLong(&ok);
        if (ok && opened > 0)
            start = opened;
    }
    QApplication app(argc, argv);
    EmptyWindow window(mode == "child"  ? "floor_child"
                       : mode == "text" ? "floor_text"
                                        : "floor",
                       start, mode == "spawn");
    if (mode == "text")
        (new QLabel(QStringLiteral("纸箱展开尺寸 Welmora 203.5 cm"), &window))->move(20, 20);
    window.show();
    return app.exec();
}
