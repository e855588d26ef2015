#include "after_first_frame.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace welmora {

namespace {

// Watches the application's paints until the first one in the widget's window (opaque pages cover the
// window, which then gets no paint of its own), then removes itself.
class FirstPaintFilter : public QObject
{
public:
    FirstPaintFilter(QWidget* widget, std::function<void()> then)
        : QObject(widget), m_widget(widget), m_then(std::move(then))
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() || !m_widget ||
            static_cast<QWidget*>(watched)->window() != m_widget->window())
            return false;
        qApp->removeEventFilter(this);
        // The frame is on screen once this paint has been flushed: the work runs on the next turn.
        QTimer::singleShot(0, m_widget, std::move(m_then));
        deleteLater();
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    std::function<void()> m_then;
};

} // namespace

void runAfterFirstFrame(QWidget* widget, std::function<void()> then)
{
    if (widget && then)
        qApp->installEventFilter(new FirstPaintFilter(widget, std::move(then)));
}

} // namespace welmora
