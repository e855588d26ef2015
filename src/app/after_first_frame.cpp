#include "after_first_frame.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace welmora {

namespace {

// Watches the application's paints until the window's first one (opaque pages cover the window, which
// then gets no paint of its own), then removes itself.
class FirstPaintFilter : public QObject
{
public:
    FirstPaintFilter(QWidget* window, std::function<void()> then)
        : QObject(window), m_window(window), m_then(std::move(then))
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() ||
            static_cast<QWidget*>(watched)->window() != m_window)
            return false;
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, m_window, std::move(m_then));
        deleteLater();
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_then;
};

} // namespace

void runAfterFirstFrame(QWidget* window, std::function<void()> then)
{
    if (window && then)
        qApp->installEventFilter(new FirstPaintFilter(window, std::move(then)));
}

} // namespace welmora
