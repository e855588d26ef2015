#include "home_shell.h"

#include "features/help/manual_page.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"
#include "widgets/material_icons.h"
#include "widgets/page_stack.h"
#include "widgets/title_bar.h"
#include "widgets/toast.h"
#include "widgets/ui_style.h"

#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

namespace welmora {

namespace {

// Open-book glyphs, newest name first: menu_book, import_contacts, book.
constexpr char16_t kBookGlyphs[] = {0xea19, 0xe0e0, 0xe865};

// The column at the right edge of the working area that holds the round buttons: white like the
// pages' bottom bars, with a hairline towards the page.
class Rail : public QWidget
{
public:
    explicit Rail(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette::kWhite);
        p.setPen(palette::kBarLine);
        p.drawLine(0, 0, 0, height());
    }
};

// The customer-service picture, read by Qt's own PNG reader: a reader left to find the format asks every
// image plugin whether it knows the data, which loads them all before the first frame.
QIcon serviceIcon()
{
    QImageReader reader(QStringLiteral(":/assets/kefu.png"), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        qWarning().noquote() << "[主页] 读取客服图标失败：" << reader.errorString();
    return QIcon(QPixmap::fromImage(image));
}

QIcon bookIcon(int size)
{
    for (const char16_t glyph : kBookGlyphs) {
        const QIcon icon = MaterialIcons::icon(glyph, palette::kWhite, size);
        if (!icon.isNull())
            return icon;
    }
    return {};
}

} // namespace

HomeShell::HomeShell(SettingsStore& settings, PageFactory formulaFactory, PageFactory historyFactory,
                     QWidget* parent)
    : QWidget(parent), m_settings(settings), m_formulaFactory(std::move(formulaFactory)),
      m_historyFactory(std::move(historyFactory)), m_manualFactory(createManualPage),
      m_linkOpener(support::desktopLinkOpener())
{
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleBar = new TitleBar(QStringLiteral("Welmora"), this);
    m_backButton = m_titleBar->backButton();
    m_title = m_titleBar->titleLabel();
    column->addWidget(m_titleBar);
    // Below the title bar: the working page, and to its right the rail that holds the two round
    // buttons. They live in a column of their own, so no control of any page (a tick box, a scroll bar,
    // an attachment's ×, a unit) and no toast can ever be under them.
    auto* below = new QWidget(this);
    auto* belowRow = new QHBoxLayout(below);
    belowRow->setContentsMargins(0, 0, 0, 0);
    belowRow->setSpacing(0);
    m_body = new QWidget(below);
    auto* bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    belowRow->addWidget(m_body, 1);
    m_rail = new Rail(below);
    m_rail->setObjectName(QStringLiteral("floatingButtonRail"));
    belowRow->addWidget(m_rail);
    column->addWidget(below, 1);
    connect(m_backButton, &QToolButton::clicked, this, &HomeShell::goBack);

    auto* railColumn = new QVBoxLayout(m_rail);
    railColumn->addStretch(1);
    m_serviceButton = new QToolButton(m_rail);
    m_serviceButton->setToolTip(QStringLiteral("客服"));
    m_serviceButton->setIcon(serviceIcon());
    m_manualButton = new QToolButton(m_rail);
    m_manualButton->setToolTip(QStringLiteral("使用手册"));
    railColumn->addWidget(m_serviceButton, 0, Qt::AlignHCenter);
    railColumn->addWidget(m_manualButton, 0, Qt::AlignHCenter);
    for (QToolButton* button : {m_serviceButton, m_manualButton}) {
        button->setCursor(Qt::PointingHandCursor);
        auto* shadow = new QGraphicsDropShadowEffect(button);
        shadow->setColor(palette::kShadow);
        button->setGraphicsEffect(shadow);
    }
    connect(m_serviceButton, &QToolButton::clicked, this, &HomeShell::openCustomerService);
    connect(m_manualButton, &QToolButton::clicked, this, &HomeShell::openManual);

    // The shell's own messages stand over the working page, clear of the rail.
    m_toast = new Toast(m_body);
    m_stack = new PageStack(this);
    applyScale(uiScale(width()));

    // The remembered page; when it cannot be read the calculator stays.
    bool history = false;
    try {
        history = m_settings.getBool(settings_keys::kHomeShellShowHistory, false);
    } catch (const std::exception& error) {
        qWarning().noquote() << "[主页] 读取页面失败：" << QString::fromStdString(error.what());
    }
    m_showHistory = history;
    showPage(history);
}

HomeShell::~HomeShell() = default;

void HomeShell::setShowHistory(bool value)
{
    if (value != m_showHistory || !m_page) {
        m_showHistory = value;
        showPage(value);
    }
    try {
        m_settings.setBool(settings_keys::kHomeShellShowHistory, value);
    } catch (const std::exception& error) {
        // Only the next start's page is lost; the switch itself has happened.
        qWarning().noquote() << "[主页] 保存页面失败：" << QString::fromStdString(error.what());
    }
}

void HomeShell::showPage(bool history)
{
    // The old page may be the one whose button asked for the switch: it goes after its handler returns.
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
        m_page = nullptr;
    }
    const PageFactory& factory = history ? m_historyFactory : m_formulaFactory;
    if (factory) {
        m_page = factory(*this);
        if (m_page) {
            m_page->setParent(m_body);
            m_body->layout()->addWidget(m_page);
            m_page->show();
        }
    }
    // The arrow goes from the history back to the calculator; on the calculator there is nothing to go
    // back to, so it is not shown.
    m_backButton->setVisible(history);
    placeFloatingButtons();
    emit pageChanged(history);
}

void HomeShell::goBack()
{
    if (m_showHistory)
        setShowHistory(false);
    else
        popPage();
}

void HomeShell::pushPage(QWidget* page, const QString& title)
{
    if (m_stack->push(page, title))
        m_toast->raise();
}

void HomeShell::pushBarePage(QWidget* page)
{
    if (m_stack->pushBare(page))
        m_toast->raise();
}

bool HomeShell::popPage()
{
    return m_stack->pop();
}

int HomeShell::pushedPageCount() const
{
    return m_stack->count();
}

QWidget* HomeShell::topPushedPage() const
{
    return m_stack->top();
}

void HomeShell::openManual()
{
    if (m_manualFactory)
        pushPage(m_manualFactory(), QStringLiteral("使用手册"));
}

void HomeShell::openCustomerService()
{
    const QPointer<HomeShell> alive(this);
    const bool opened = support::openCustomerServiceLink(m_linkOpener);
    if (!opened && alive)
        m_toast->showMessage(
            {Severity::Info, "无法打开客服链接：" + support::customerServiceLink().toString().toStdString()});
}

void HomeShell::applyScale(double s)
{
    if (s == m_scale)
        return;
    m_scale = s;
    m_titleBar->applyScale(s);
    m_stack->setScale(s);
    const int diameter = px(46 * s);
    const int icon = px(sizes::kBarIcon * s);
    m_serviceButton->setIconSize(QSize(icon, icon));
    m_manualButton->setIcon(bookIcon(icon));
    m_manualButton->setIconSize(QSize(icon, icon));
    const QString round = QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }"
                                         "QToolButton:pressed { background: %3; }");
    m_serviceButton->setStyleSheet(
        round.arg(css(palette::kWhite)).arg(diameter / 2).arg(css(palette::kIndigoContainer)));
    m_manualButton->setStyleSheet(
        round.arg(css(palette::kIndigo)).arg(diameter / 2).arg(css(palette::kIndigoPressed)));
    for (QToolButton* button : {m_serviceButton, m_manualButton}) {
        button->setFixedSize(diameter, diameter);
        auto* shadow = static_cast<QGraphicsDropShadowEffect*>(button->graphicsEffect());
        shadow->setBlurRadius(8 * s);
        shadow->setOffset(0, 2 * s);
    }
    // The rail is the buttons' width with room for their shadows; the lower button sits level with the
    // pages' bottom bars (62·s), the upper one 10·s above it.
    const int side = px(kRailMargin * s);
    m_rail->setFixedWidth(diameter + 2 * side);
    auto* railColumn = static_cast<QVBoxLayout*>(m_rail->layout());
    railColumn->setContentsMargins(side, side, side,
                                   std::max(0, (px(sizes::kBottomBarHeight * s) - diameter) / 2));
    railColumn->setSpacing(px(10 * s));
    m_toast->setPlacement(s, px((m_showHistory ? 72 : 62) * s));
}

void HomeShell::placeFloatingButtons()
{
    const double s = m_scale;
    m_stack->raiseAll();
    m_toast->setPlacement(s, px((m_showHistory ? 72 : 62) * s));
    m_toast->raise();
}

void HomeShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyScale(uiScale(event->size().width()));
    placeFloatingButtons();
}

void HomeShell::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && pushedPageCount() > 0) {
        popPage();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace welmora
