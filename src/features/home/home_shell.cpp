#include "home_shell.h"

#include "features/help/manual_page.h"
#include "storage/settings_keys.h"
#include "storage/settings_store.h"
#include "widgets/material_icons.h"
#include "widgets/toast.h"

#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

namespace welmora {

namespace {

constexpr char16_t kBackGlyph = 0xe5c4; // arrow_back
// Open-book glyphs, newest name first: menu_book, import_contacts, book.
constexpr char16_t kBookGlyphs[] = {0xea19, 0xe0e0, 0xe865};
const QColor kIndigo(0x3F, 0x51, 0xB5);
const QColor kTitleText(0x1B, 0x1B, 0x21);

int px(double v)
{
    return static_cast<int>(std::lround(v));
}

// The title bar of the shell and of the pages pushed over it: white, with a hairline below.
class TitleBar : public QWidget
{
public:
    explicit TitleBar(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QColor(0xE0, 0xDC, 0xDC));
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
};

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
        p.fillRect(rect(), Qt::white);
        p.setPen(QColor(0xE0, 0xDC, 0xDC));
        p.drawLine(0, 0, 0, height());
    }
};

QIcon bookIcon(int size)
{
    for (const char16_t glyph : kBookGlyphs) {
        const QIcon icon = MaterialIcons::icon(glyph, Qt::white, size);
        if (!icon.isNull())
            return icon;
    }
    return {};
}

void styleTitle(QToolButton* back, QLabel* title, QWidget* bar, double s)
{
    bar->setFixedHeight(px(48 * s));
    back->setIcon(MaterialIcons::icon(kBackGlyph, kTitleText, px(18 * s)));
    back->setIconSize(QSize(px(18 * s), px(18 * s)));
    back->setFixedSize(px(40 * s), px(40 * s));
    back->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: %1px; }"
                                       "QToolButton:hover { background: #EEEEF4; }"
                                       "QToolButton:pressed { background: #E0E0EA; }")
                            .arg(px(20 * s)));
    title->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 700; color: %2;")
                             .arg(px(16 * s))
                             .arg(kTitleText.name()));
    bar->layout()->setContentsMargins(px(6 * s), 0, px(12 * s), 0);
}

QWidget* buildTitleBar(QWidget* parent, const QString& text, QToolButton*& back, QLabel*& title)
{
    auto* bar = new TitleBar(parent);
    auto* row = new QHBoxLayout(bar);
    row->setSpacing(4);
    back = new QToolButton(bar);
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setToolTip(QStringLiteral("返回"));
    title = new QLabel(text, bar);
    row->addWidget(back);
    row->addWidget(title, 1);
    return bar;
}

QWidget* createManualPage()
{
    return new ManualPage;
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
    m_titleBar = buildTitleBar(this, QStringLiteral("Welmora"), m_backButton, m_title);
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
    m_serviceButton->setIcon(QIcon(QStringLiteral(":/assets/kefu.png")));
    m_manualButton = new QToolButton(m_rail);
    m_manualButton->setToolTip(QStringLiteral("使用手册"));
    railColumn->addWidget(m_serviceButton, 0, Qt::AlignHCenter);
    railColumn->addWidget(m_manualButton, 0, Qt::AlignHCenter);
    for (QToolButton* button : {m_serviceButton, m_manualButton}) {
        button->setCursor(Qt::PointingHandCursor);
        auto* shadow = new QGraphicsDropShadowEffect(button);
        shadow->setColor(QColor(0, 0, 0, 90));
        button->setGraphicsEffect(shadow);
    }
    connect(m_serviceButton, &QToolButton::clicked, this, &HomeShell::openCustomerService);
    connect(m_manualButton, &QToolButton::clicked, this, &HomeShell::openManual);

    // The shell's own messages stand over the working page, clear of the rail.
    m_toast = new Toast(m_body);
    applyScale(scaleForWidth(width()));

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

double HomeShell::scaleForWidth(int width)
{
    return std::clamp(width / 420.0, 0.78, 1.08);
}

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
    if (!page)
        return;
    pushFrame(page, wrapWithTitleBar(page, title));
}

void HomeShell::pushBarePage(QWidget* page)
{
    if (!page)
        return;
    page->setParent(this);
    pushFrame(page, page);
}

void HomeShell::pushFrame(QWidget* page, QWidget* shown)
{
    // Pages that can ask to go back themselves (the help pages) are popped by that request as well.
    const int backSignal = page->metaObject()->indexOfSignal("backRequested()");
    if (backSignal >= 0) {
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfMethod("popPage()"));
        connect(page, page->metaObject()->method(backSignal), this, slot);
    }
    shown->setAutoFillBackground(true);
    shown->setGeometry(rect());
    shown->show();
    shown->raise();
    m_toast->raise();
    m_pushed.emplace_back(shown);
}

QWidget* HomeShell::wrapWithTitleBar(QWidget* page, const QString& title)
{
    auto* frame = new QWidget(this);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QToolButton* back = nullptr;
    QLabel* label = nullptr;
    QWidget* bar = buildTitleBar(frame, title, back, label);
    styleTitle(back, label, bar, m_scale);
    column->addWidget(bar);
    page->setParent(frame);
    column->addWidget(page, 1);
    connect(back, &QToolButton::clicked, this, [this] { popPage(); });
    return frame;
}

bool HomeShell::popPage()
{
    while (!m_pushed.empty() && !m_pushed.back())
        m_pushed.pop_back();
    if (m_pushed.empty())
        return false;
    QPointer<QWidget> top = m_pushed.back();
    m_pushed.pop_back();
    top->hide();
    top->deleteLater();
    return true;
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
        m_toast->showMessage(QStringLiteral("无法打开客服链接：") +
                             support::customerServiceLink().toString());
}

void HomeShell::applyScale(double s)
{
    if (s == m_scale)
        return;
    m_scale = s;
    styleTitle(m_backButton, m_title, m_titleBar, s);
    const int diameter = px(46 * s);
    const int icon = px(24 * s);
    m_serviceButton->setIconSize(QSize(icon, icon));
    m_manualButton->setIcon(bookIcon(icon));
    m_manualButton->setIconSize(QSize(icon, icon));
    const QString round = QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }"
                                         "QToolButton:pressed { background: %3; }");
    m_serviceButton->setStyleSheet(
        round.arg(QStringLiteral("white")).arg(diameter / 2).arg(QStringLiteral("#E8EAF6")));
    m_manualButton->setStyleSheet(round.arg(kIndigo.name()).arg(diameter / 2).arg(QStringLiteral("#303F9F")));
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
    railColumn->setContentsMargins(side, side, side, std::max(0, (px(62 * s) - diameter) / 2));
    railColumn->setSpacing(px(10 * s));
    m_toast->setPlacement(s, px((m_showHistory ? 72 : 62) * s));
}

void HomeShell::placeFloatingButtons()
{
    const double s = m_scale;
    for (const auto& page : m_pushed) {
        if (page)
            page->raise();
    }
    m_toast->setPlacement(s, px((m_showHistory ? 72 : 62) * s));
    m_toast->raise();
}

void HomeShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyScale(scaleForWidth(event->size().width()));
    for (const auto& page : m_pushed) {
        if (page)
            page->setGeometry(rect());
    }
    placeFloatingButtons();
}

void HomeShell::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !m_pushed.empty()) {
        popPage();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace welmora
