#include "login_page.h"

#include "clickable_label.h"
#include "features/help/legal_pages.h"
#include "features/help/manual_page.h"
#include "full_page.h"
#include "login_model.h"
#include "support_link.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/toast.h"
#include "widgets/ui_style.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace welmora {

namespace {

// Upper limit of the column in pixels. The constructor sets it as the maximum and resizeEvent
// clamps to it, so both have to follow this one value.
constexpr int kColumnMaxWidth = 430;
constexpr int kPhoneDigits = 11;

// These code points lie in Unicode's private use area and mean something only in the icon font, so
// they are drawn through MaterialIcons::icon instead of being put into label text.
constexpr char16_t kIconBox = 0xe1a1;      // inventory_2
constexpr char16_t kIconPhone = 0xe32c;    // smartphone
constexpr char16_t kIconError = 0xe001;    // error_outline
constexpr char16_t kIconProgress = 0xea5b; // hourglass_top
constexpr char16_t kIconSupport = 0xf0e2;  // support_agent
constexpr char16_t kIconBook = 0xea19;     // menu_book

} // namespace

// The model is a child of the page, so Qt deletes it along with the page. The three services are
// passed straight on to it; the page keeps no reference of its own.
LoginPage::LoginPage(SettingsStore& settings, BackendApiService& backend, DeviceBridgeService& device,
                     std::function<void(const Json&)> onLoggedIn, QWidget* parent)
    : QWidget(parent), m_model(new LoginModel(settings, backend, device, this))
{
    setObjectName(QStringLiteral("loginPage"));
    // The callback is moved into the model, so onLoggedIn must not be used after this line.
    m_model->setLoggedInHandler(std::move(onLoggedIn));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Lets the canvas grow to the size of the viewport. Without it the canvas would stay at its
    // size hint and the stretches around the column would have no free space to share out.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto* canvas = new QWidget(scroll);
    canvas->setObjectName(QStringLiteral("loginCanvas"));
    scroll->setWidget(canvas);
    auto* canvasLayout = new QVBoxLayout(canvas);
    canvasLayout->setContentsMargins(16, 16, 16, 16);

    m_column = new QWidget(canvas);
    m_column->setMaximumWidth(kColumnMaxWidth);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);

    // Header: badge and product name.
    m_badge = new QLabel(m_column);
    m_badge->setObjectName(QStringLiteral("loginBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_title = new QLabel(QStringLiteral("Fendrel"), m_column);
    m_title->setObjectName(QStringLiteral("loginTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_badge, 0, Qt::AlignHCenter);
    column->addWidget(m_title);

    // The card.
    m_card = new QFrame(m_column);
    m_card->setObjectName(QStringLiteral("loginCard"));
    auto* card = new QVBoxLayout(m_card);
    m_cardTitle = new QLabel(QStringLiteral("手机号登录"), m_card);
    m_cardTitle->setObjectName(QStringLiteral("loginCardTitle"));
    card->addWidget(m_cardTitle);

    auto* phoneLabel = new QLabel(QStringLiteral("手机号"), m_card);
    phoneLabel->setObjectName(QStringLiteral("loginFieldLabel"));
    m_phone = new QLineEdit(m_card);
    m_phone->setObjectName(QStringLiteral("loginPhone"));
    m_phone->setPlaceholderText(QStringLiteral("请输入11位手机号"));
    // This is only a hint to on-screen keyboards and input methods; the digit rule itself is
    // enforced in onPhoneEdited. No maximum length is set, because it would cut a pasted number
    // with spaces before the spaces are removed.
    m_phone->setInputMethodHints(Qt::ImhDigitsOnly);
    m_phone->addAction(MaterialIcons::icon(kIconPhone, palette::kLoginFieldIcon, 20),
                       QLineEdit::LeadingPosition);
    card->addWidget(phoneLabel);
    card->addWidget(m_phone);

    // Agreement row: the plain words tick the box (never untick it), the titles open the texts.
    auto* row = new QWidget(m_card);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // No spacing, so that the four labels read as one unbroken sentence; the gap after the box is
    // added separately below.
    rowLayout->setSpacing(0);
    m_agreement = new QCheckBox(row);
    m_agreement->setObjectName(QStringLiteral("loginAgreement"));
    auto* lead = new ClickableLabel(QStringLiteral("我已阅读并同意"), row);
    auto* userLink = new ClickableLabel(QStringLiteral("《用户服务协议》"), row);
    auto* joint = new ClickableLabel(QStringLiteral("和"), row);
    auto* privacyLink = new ClickableLabel(QStringLiteral("《隐私政策》"), row);
    for (auto* link : {userLink, privacyLink})
        link->setStyleSheet(colourStyle(palette::kIndigo));
    m_agreementText = lead;
    rowLayout->addWidget(m_agreement);
    rowLayout->addSpacing(4);
    for (auto* part : {lead, userLink, joint, privacyLink})
        rowLayout->addWidget(part);
    rowLayout->addStretch();
    card->addWidget(row);
    // Ticking a box that is already ticked emits no toggled signal, so repeated clicks on the
    // words do not reach the model again.
    for (auto* plain : {lead, joint})
        connect(plain, &ClickableLabel::clicked, this, [this] { m_agreement->setChecked(true); });
    connect(userLink, &ClickableLabel::clicked, this,
            [this] { FullPage::push(this, UserAgreementPage::name(), createUserAgreementPage()); });
    connect(privacyLink, &ClickableLabel::clicked, this,
            [this] { FullPage::push(this, QStringLiteral("隐私政策"), createPrivacyPolicyPage()); });

    // Status line.
    m_statusLine = new QFrame(m_card);
    m_statusLine->setObjectName(QStringLiteral("loginStatus"));
    auto* statusLayout = new QHBoxLayout(m_statusLine);
    statusLayout->setContentsMargins(10, 8, 10, 8);
    m_statusIcon = new QLabel(m_statusLine);
    m_statusText = new QLabel(m_statusLine);
    m_statusText->setWordWrap(true);
    statusLayout->addWidget(m_statusIcon, 0, Qt::AlignTop);
    statusLayout->addWidget(m_statusText, 1);
    // Stays hidden until the model has a status to report; onModelChanged controls the visibility
    // from then on.
    m_statusLine->hide();
    card->addWidget(m_statusLine);

    m_login = new QPushButton(QStringLiteral("登录"), m_card);
    m_login->setObjectName(QStringLiteral("loginButton"));
    m_login->setCursor(Qt::PointingHandCursor);
    // The spinner lives inside the button, centred by the button's own layout. onModelChanged
    // empties the button text while it turns, so the two are not drawn over each other.
    m_spinner = new BusyIndicator(18, m_login);
    m_spinner->setStrokeWidth(2.0);
    m_spinner->setColour(palette::kWhite);
    m_spinner->hide();
    auto* spinnerLayout = new QHBoxLayout(m_login);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    card->addWidget(m_login);
    column->addWidget(m_card);

    // Support bar.
    auto* support = new QHBoxLayout;
    m_support = new QPushButton(MaterialIcons::icon(kIconSupport, palette::kIndigo, 20),
                                QStringLiteral("联系客服"), m_column);
    m_support->setObjectName(QStringLiteral("loginSupport"));
    m_manual = new QPushButton(MaterialIcons::icon(kIconBook, palette::kIndigo, 20),
                               QStringLiteral("使用手册"), m_column);
    m_manual->setObjectName(QStringLiteral("loginManual"));
    for (auto* button : {m_support, m_manual}) {
        button->setCursor(Qt::PointingHandCursor);
        support->addWidget(button, 1);
    }
    column->addLayout(support);

    // Placed a little above the middle: two parts of free space above, three below.
    canvasLayout->addStretch(2);
    // The column has stretch 0 and keeps its own height. With 500 spare pixels, 200 go above it
    // and 300 below.
    canvasLayout->addWidget(m_column, 0, Qt::AlignHCenter);
    canvasLayout->addStretch(3);

    // Parented to the page and not to the canvas, so the toast does not scroll with the contents.
    m_toast = new Toast(this, Toast::Placement::Centred);

    // textEdited reports the user's edits but not setText, so the correction made in onPhoneEdited
    // does not call the slot again.
    connect(m_phone, &QLineEdit::textEdited, this, &LoginPage::onPhoneEdited);
    connect(m_phone, &QLineEdit::returnPressed, m_model, &LoginModel::submit);
    // toggled also fires for changes made in code, which is how a click on the plain words reaches
    // the model.
    connect(m_agreement, &QCheckBox::toggled, m_model, &LoginModel::setAgreementTicked);
    connect(m_login, &QPushButton::clicked, m_model, &LoginModel::submit);
    connect(m_support, &QPushButton::clicked, this, &LoginPage::onSupportClicked);
    connect(m_manual, &QPushButton::clicked, this, [this] {
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
        FullPage::push(this, QStringLiteral("使用手册"), createManualPage());
    });
    connect(m_model, &LoginModel::changed, this, &LoginPage::onModelChanged);
    connect(m_model, &LoginModel::toastRequested, this, &LoginPage::showToast);
    // focusWidget() is null when no child has been given the focus, hence the test.
    connect(m_model, &LoginModel::focusReleaseRequested, this, [this] {
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
    });

    // Gives the page a usable scale before its first resize event. m_scale starts at 0, so a
    // nonzero factor passes the early return in applyScale.
    applyScale(uiScale(420));
    onModelChanged();
}

// Filters the field after a user edit, writes the text back only if the filter changed it, and
// hands the model the filtered digits, never the raw text.
void LoginPage::onPhoneEdited(const QString& text)
{
    // Digits only, at most eleven: anything else typed or pasted is dropped, so a pasted "138 0013 8000"
    // arrives as its eleven digits.
    QString digits;
    // The comparison is with ASCII 0 to 9 on purpose: QChar::isDigit would also accept full-width
    // digits and digits of other scripts.
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    digits.truncate(kPhoneDigits);
    if (digits != text) {
        // The cursor is read before setText, which moves it to the end. In the pasted example it
        // stands at 13 and is limited to 11, the new length.
        const int cursor = std::min<int>(m_phone->cursorPosition(), digits.size());
        m_phone->setText(digits);
        m_phone->setCursorPosition(cursor);
    }
    m_model->setPhoneText(digits);
}

// If the link cannot be opened, the toast shows its text, so the user can still open it by hand.
void LoginPage::onSupportClicked()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    if (!openCustomerServiceLink())
        showToast(
            {Severity::Info, "无法直接打开客服，请手动打开链接：" + customerServiceLinkText().toStdString()});
}

void LoginPage::showToast(const UserMessage& message)
{
    m_toast->showMessage(message);
}

// Redraws from the model's whole current state instead of from a single change. It can therefore
// run at any time after construction, and applyScale relies on this.
void LoginPage::onModelChanged()
{
    const auto& status = m_model->status();
    // Without a status only the line is hidden. The label keeps its last text, so a caller of
    // statusLabel() has to check statusLine() as well.
    m_statusLine->setVisible(status.has_value());
    if (status) {
        // A status is either an error or progress; there is no third look. Whatever is not an
        // error gets the green colours and the hourglass.
        const QColor tone = status->isError ? palette::kAlertRed : palette::kSuccessGreen;
        const QColor background = status->isError ? palette::kErrorBackground : palette::kSuccessBackground;
        // The id selector limits the background to the frame, while the QLabel rule colours the
        // text of the labels inside it.
        m_statusLine->setStyleSheet(
            QStringLiteral("#loginStatus { background: %1; border-radius: 8px; } QLabel { color: %2; }")
                .arg(css(background), css(tone)));
        const int iconSize = px(18 * m_scale);
        m_statusIcon->setPixmap(
            MaterialIcons::icon(status->isError ? kIconError : kIconProgress, tone, iconSize)
                .pixmap(iconSize, iconSize));
        m_statusText->setText(status->text);
    }
    // Disabling the button stops a second click during a login and also brings in the disabled
    // background set in applyScale.
    const bool loading = m_model->isLoading();
    m_login->setEnabled(!loading);
    m_login->setText(loading ? QString() : QStringLiteral("登录"));
    m_spinner->setVisible(loading);
}

// The 32 pixels are the canvas margins, 16 on each side. A page 360 wide gives a column of 328,
// one 1000 wide gives 430, and one 220 wide gives 200 instead of 188.
void LoginPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The column takes the whole width up to its limit, not just what its contents ask for.
    m_column->setFixedWidth(std::clamp(event->size().width() - 32, 200, kColumnMaxWidth));
    applyScale(uiScale(event->size().width()));
}

void LoginPage::applyScale(double s)
{
    if (std::abs(s - m_scale) < 1e-9)
        return;
    m_scale = s;
    const int badge = px(54 * s);
    m_badge->setFixedSize(badge, badge);
    m_badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: %2px;").arg(css(palette::kIndigo)).arg(px(14 * s)));
    const int boxIcon = px(30 * s);
    m_badge->setPixmap(MaterialIcons::icon(kIconBox, palette::kWhite, boxIcon).pixmap(boxIcon, boxIcon));

    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(textPx(sizes::kDisplayText, s));
    m_title->setFont(titleFont);

    auto* column = static_cast<QVBoxLayout*>(m_column->layout());
    column->setSpacing(px(14 * s));

    m_card->setStyleSheet(
        QStringLiteral("#loginCard { background: palette(base); border: 1px solid %2; border-radius: %1px; }")
            .arg(px(14 * s))
            .arg(css(palette::kLoginOutline)));
    auto* card = static_cast<QVBoxLayout*>(m_card->layout());
    card->setContentsMargins(px(20 * s), px(18 * s), px(20 * s), px(20 * s));
    card->setSpacing(px(12 * s));
    QFont cardTitleFont = m_cardTitle->font();
    cardTitleFont.setBold(true);
    cardTitleFont.setPixelSize(textPx(sizes::kHeadingText, s));
    m_cardTitle->setFont(cardTitleFont);

    m_phone->setMinimumHeight(px(44 * s));
    m_phone->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %4; border-radius: %1px; padding: 0 %2px; "
                       "background: palette(base); } QLineEdit:focus { border: 2px solid %3; }")
            .arg(px(8 * s))
            .arg(px(6 * s))
            .arg(css(palette::kIndigo), css(palette::kLoginFieldBorder)));

    m_login->setFixedHeight(px(48 * s));
    m_login->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %4; border: none; border-radius: %2px; "
                       "font-weight: bold; font-size: %3px; } "
                       "QPushButton:disabled { background: %5; }")
            .arg(css(palette::kIndigo))
            .arg(px(10 * s))
            .arg(textPx(sizes::kTitleText, s))
            .arg(css(palette::kWhite), css(palette::kIndigoDisabled)));
    for (auto* button : {m_support, m_manual}) {
        button->setMinimumHeight(px(42 * s));
        button->setIconSize(QSize(px(20 * s), px(20 * s)));
        button->setStyleSheet(QStringLiteral("QPushButton { background: palette(base); border: 1px solid %4; "
                                             "border-radius: %1px; padding: 0 %2px; color: %3; }")
                                  .arg(px(10 * s))
                                  .arg(px(10 * s))
                                  .arg(css(palette::kIndigo), css(palette::kLoginOutline)));
    }
    onModelChanged();
}

} // namespace welmora
