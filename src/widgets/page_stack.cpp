#include "page_stack.h"

#include "stack_page.h"
#include "title_bar.h"

#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace welmora {

PageStack::PageStack(QWidget* host) : QObject(host), m_host(host)
{
    host->installEventFilter(this);
}

QWidget* PageStack::push(QWidget* page, const QString& title)
{
    if (!page)
        return nullptr;
    auto* frame = new QWidget(m_host);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new TitleBar(title, frame);
    bar->applyScale(m_scale);
    column->addWidget(bar);
    page->setParent(frame);
    column->addWidget(page, 1);
    connect(bar->backButton(), &QToolButton::clicked, this, [this] { pop(); });
    return cover(page, frame);
}

QWidget* PageStack::pushBare(QWidget* page)
{
    if (!page)
        return nullptr;
    page->setParent(m_host);
    return cover(page, page);
}

QWidget* PageStack::cover(QWidget* page, QWidget* shown)
{
    if (auto* own = qobject_cast<StackPage*>(page))
        connect(own, &StackPage::backRequested, this, [this] { pop(); });
    shown->setAutoFillBackground(true);
    shown->setGeometry(m_host->rect());
    shown->show();
    shown->raise();
    m_pushed.emplace_back(shown);
    return shown;
}

void PageStack::prune()
{
    while (!m_pushed.empty() && !m_pushed.back())
        m_pushed.pop_back();
}

bool PageStack::pop()
{
    prune();
    if (m_pushed.empty())
        return false;
    QPointer<QWidget> top = m_pushed.back();
    m_pushed.pop_back();
    top->hide();
    top->deleteLater();
    prune();
    if (m_pushed.empty())
        emit emptied();
    return true;
}

int PageStack::count() const
{
    int n = 0;
    for (const auto& page : m_pushed)
        n += page ? 1 : 0;
    return n;
}

QWidget* PageStack::top() const
{
    for (auto it = m_pushed.rbegin(); it != m_pushed.rend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

void PageStack::raiseAll()
{
    for (const auto& page : m_pushed)
        if (page)
            page->raise();
}

bool PageStack::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        for (const auto& page : m_pushed)
            if (page)
                page->setGeometry(m_host->rect());
    return QObject::eventFilter(watched, event);
}

} // namespace welmora
