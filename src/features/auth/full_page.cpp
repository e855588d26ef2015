#include "full_page.h"

#include "features/help/help_page.h"
#include "features/help/legal_pages.h"
#include "features/help/manual_page.h"
#include "widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace welmora {

FullPage::FullPage(QWidget* parent, const QString& title, QWidget* content)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_title(title), m_content(content)
{
    setObjectName(QStringLiteral("fullPage"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("fullPageBar"));
    bar->setFixedHeight(52);
    bar->setStyleSheet(QStringLiteral("#fullPageBar { border-bottom: 1px solid palette(mid); }"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 0, 16, 0);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("fullPageBack"));
    back->setToolTip(QStringLiteral("返回"));
    back->setAutoRaise(true);
    const QIcon arrow = MaterialIcons::icon(0xe5c4, palette().color(QPalette::WindowText), 22);
    if (arrow.isNull())
        back->setText(QStringLiteral("返回"));
    else
        back->setIcon(arrow);
    back->setIconSize(QSize(22, 22));
    connect(back, &QToolButton::clicked, this, &QDialog::reject);
    auto* heading = new QLabel(title, bar);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    heading->setFont(font);
    barLayout->addWidget(back);
    barLayout->addWidget(heading, 1);
    layout->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The help pages have a back button of their own when they are windows; inside this page it asks
    // the same as the arrow above.
    if (auto* help = qobject_cast<HelpPage*>(content))
        connect(help, &HelpPage::backRequested, this, &QDialog::reject);
    content->setParent(scroll);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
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
    page->open();
    return page;
}

QWidget* createUserAgreementPage()
{
    return new UserAgreementPage;
}

QWidget* createPrivacyPolicyPage()
{
    return new PrivacyPolicyPage;
}

QWidget* createManualPage()
{
    return new ManualPage;
}

} // namespace welmora
