/*
 * Shows a timed message at the bottom of a page, one at a time. The bar is a child of the page and
 * watches its resizes to stay in place.
 */
#include "snack_bar.h"

#include <QEvent>
#include <QTimer>

namespace welmora {

namespace {
constexpr char kObjectName[] = "welmoraSnackBar";
}

SnackBar::SnackBar(QWidget* page, const QString& text) : QLabel(text, page)
{
    setObjectName(QString::fromLatin1(kObjectName));
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(
        QStringLiteral("background: #323232; color: white; border-radius: 6px; padding: 10px 16px;"));
    page->installEventFilter(this);
}

SnackBar* SnackBar::current(QWidget* page)
{
    // A bar waiting for deleteLater is still a child of the page, so the "leaving" mark keeps it
    // from being returned.
    for (auto* bar :
         page->findChildren<SnackBar*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly))
        if (!bar->property("leaving").toBool())
            return bar;
    return nullptr;
}

SnackBar* SnackBar::show(QWidget* page, const QString& text, int millis)
{
    if (!page)
        return nullptr;
    if (auto* previous = current(page)) {
        previous->setProperty("leaving", true);
        previous->hide();
        previous->deleteLater();
    }
    auto* bar = new SnackBar(page, text);
    bar->place();
    // The static show hides QWidget's, so the base class has to be named.
    bar->QLabel::show();
    bar->raise();
    // With the bar as context, the timer's call is dropped if the bar is deleted earlier.
    QTimer::singleShot(millis, bar, [bar] {
        bar->setProperty("leaving", true);
        bar->deleteLater();
    });
    return bar;
}

void SnackBar::place()
{
    auto* page = parentWidget();
    // A page 400 wide gives 368, and one 1000 wide gives 560.
    const int width = std::min(560, std::max(120, page->width() - 32));
    setFixedWidth(width);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((page->width() - width) / 2, page->height() - height - 24, width, height);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}

} // namespace welmora
