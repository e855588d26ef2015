#include "full_page.h"

#include "features/help/help_page.h"
#include "widgets/page_stack.h"
#include "widgets/ui_style.h"

namespace welmora {

FullPage::FullPage(QWidget* parent, const QString& title, QWidget* content)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_title(title), m_content(content),
      m_stack(new PageStack(this))
{
    setObjectName(QStringLiteral("fullPage"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    connect(m_stack, &PageStack::emptied, this, &QDialog::reject);
}

FullPage* FullPage::push(QWidget* over, const QString& title, QWidget* content)
{
    // The page belongs to the dialog or window it covers, so it stays above it; it takes the size of the
    // main window so it reads as a page of the window rather than as another dialog.
    QWidget* owner = over ? over->window() : nullptr;
    auto* page = new FullPage(owner, title, content);
    QWidget* main = owner;
    while (main && main->parentWidget())
        main = main->parentWidget()->window();
    if (main)
        page->setGeometry(main->geometry());
    else
        page->resize(800, 600);
    page->m_stack->setScale(uiScale(page->width()));
    page->m_stack->push(content, title);
    page->open();
    return page;
}

} // namespace welmora
