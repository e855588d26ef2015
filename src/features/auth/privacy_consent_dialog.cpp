#include "privacy_consent_dialog.h"

#include "clickable_label.h"
#include "features/help/operator_info.h"
#include "widgets/ui_style.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace welmora {

namespace {

constexpr int kDialogWidth = 480;

// The agreement row: a click anywhere on it that no child takes (the gaps, the free space after the
// sentence, its margins) toggles the box, as the plain words do.
class ConsentRow : public QWidget
{
public:
    // The row keeps a plain pointer to the box. The dialog makes the box a child of the row, so
    // the pointer stays valid as long as the row does.
    ConsentRow(QCheckBox* box, QWidget* parent) : QWidget(parent), m_box(box)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // An ignored press would travel on to the parent widget; accepting it ends it at the row.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Releasing outside the row cancels the click, as with an ordinary button. A disabled box
        // is left alone, because toggle() would change it even then.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_box &&
            m_box->isEnabled())
            m_box->toggle();
        event->accept();
    }

private:
    QCheckBox* m_box;
};

ClickableLabel* linkLabel(const QString& text, QWidget* parent)
{
    auto* label = new ClickableLabel(text, parent);
    label->setStyleSheet(colourStyle(palette::kIndigo));
    return label;
}

} // namespace

// The href values "privacy" and "agreement" are keys that the anchorClicked handler in the
// constructor compares with. Changing one here without the other leaves a dead link.
QString PrivacyConsentDialog::bodyHtml(const QString& operatorName)
{
    const QString link = QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none;\">%3</a>");
    const QString linkColour = css(palette::kIndigo);
    QString html;
    html += QStringLiteral("<p>尊敬的用户，欢迎您使用Fendrel！</p>");
    // Each inner call fills all three markers of the link template; the outer call then puts the
    // two finished links into the sentence.
    html += QStringLiteral("<p>在您开始使用本应用之前，请仔细阅读并理解%1和%2的全部内容。</p>")
                .arg(link.arg(QStringLiteral("privacy"), linkColour, QStringLiteral("《隐私政策》")),
                     link.arg(QStringLiteral("agreement"), linkColour, QStringLiteral("《用户服务协议》")));
    // The name is plain text going into HTML, so it is escaped: "A&B" becomes "A&amp;B" and shows
    // as written.
    html += QStringLiteral("<p>本应用由%1运营。我们严格遵守国家法律法规，保护您的个人信息安全。"
                           "您的信息仅用于为您提供纸箱纸板计算服务和识别您的设备，不会用于其他用途。</p>")
                .arg(operatorName.toHtmlEscaped());
    html += QStringLiteral(
        "<p>请您仔细阅读并充分理解上述协议内容，"
        "<b>特别是免除或者限制责任的条款、对用户权利进行限制的条款、约定争议解决方式和司法管辖的条款。</b>"
        "如您不同意本协议的任何内容，您应立即停止注册或使用本服务。</p>");
    html += QStringLiteral("<p>点击\"同意\"即表示您已阅读并同意上述协议。</p>");
    return html;
}

PrivacyConsentDialog::PrivacyConsentDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("privacyConsentDialog"));
    setWindowTitle(QStringLiteral("欢迎使用Fendrel"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);

    auto* title = new QLabel(QStringLiteral("欢迎使用Fendrel"), this);
    title->setObjectName(QStringLiteral("consentTitle"));
    setTextFont(title, sizes::kHeadingText, 1.0, true);
    layout->addWidget(title);

    m_body = new QTextBrowser(this);
    m_body->setObjectName(QStringLiteral("consentBody"));
    m_body->setOpenLinks(false);
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->viewport()->setAutoFillBackground(false);
    m_body->setHtml(bodyHtml(OperatorInfo::current().name));
    connect(m_body, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.toString() == QStringLiteral("privacy"))
            emit privacyPolicyRequested();
        else if (url.toString() == QStringLiteral("agreement"))
            emit userAgreementRequested();
    });
    layout->addWidget(m_body, 1);

    // The agreement row: a click anywhere on it toggles the box, except on the titles, which open the
    // texts.
    m_box = new QCheckBox;
    auto* row = new ConsentRow(m_box, this);
    row->setObjectName(QStringLiteral("consentRow"));
    m_row = row;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 6, 0, 6);
    rowLayout->setSpacing(0);
    m_box->setParent(row);
    m_box->setObjectName(QStringLiteral("consentCheckBox"));
    auto* lead = new ClickableLabel(QStringLiteral("我已阅读并同意"), row);
    m_privacyLink = linkLabel(QStringLiteral("《隐私政策》"), row);
    auto* joint = new ClickableLabel(QStringLiteral("和"), row);
    m_agreementLink = linkLabel(QStringLiteral("《用户服务协议》"), row);
    m_rowText = lead;
    rowLayout->addWidget(m_box);
    rowLayout->addSpacing(6);
    rowLayout->addWidget(lead);
    rowLayout->addWidget(m_privacyLink);
    rowLayout->addWidget(joint);
    rowLayout->addWidget(m_agreementLink);
    rowLayout->addStretch();
    for (auto* plain : {lead, joint})
        connect(plain, &ClickableLabel::clicked, m_box, &QCheckBox::toggle);
    connect(static_cast<ClickableLabel*>(m_privacyLink), &ClickableLabel::clicked, this,
            &PrivacyConsentDialog::privacyPolicyRequested);
    connect(static_cast<ClickableLabel*>(m_agreementLink), &ClickableLabel::clicked, this,
            &PrivacyConsentDialog::userAgreementRequested);
    layout->addWidget(row);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_refuse = new QPushButton(QStringLiteral("拒绝"), this);
    m_refuse->setObjectName(QStringLiteral("consentRefuse"));
    m_refuse->setAutoDefault(false);
    m_agree = new QPushButton(QStringLiteral("同意"), this);
    m_agree->setObjectName(QStringLiteral("consentAgree"));
    m_agree->setAutoDefault(false);
    m_agree->setEnabled(false);
    for (auto* button : {m_refuse, m_agree})
        button->setMinimumWidth(88);
    buttons->addWidget(m_refuse);
    buttons->addWidget(m_agree);
    layout->addLayout(buttons);

    connect(m_box, &QCheckBox::toggled, m_agree, &QPushButton::setEnabled);
    connect(m_refuse, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_agree, &QPushButton::clicked, this, [this] {
        if (m_box->isChecked())
            accept();
    });

    setFixedWidth(kDialogWidth);
    fitToWindow();
}

// Fixes the height at what the contents need, up to a limit. A window 800 high gives a limit of
// 600, so contents needing 688 get 600 and the body scrolls. For a window 300 high the limit is
// 240, not 225.
void PrivacyConsentDialog::fitToWindow()
{
    // At most three quarters of the window's height; the body scrolls when the window is shorter.
    const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    // Zero stands for no usable window height; the screen is asked next, and failing that the
    // limit falls to 240.
    int available = window ? window->height() : 0;
    if (available <= 0 && screen())
        available = screen()->availableGeometry().height();
    const int limit = std::max(240, available * 3 / 4);
    // The document's height depends on its line breaks, so the width is set first. The 48 pixels
    // are the left and right layout margins, 24 each.
    m_body->document()->setTextWidth(kDialogWidth - 48);
    const int bodyHeight = static_cast<int>(m_body->document()->size().height()) + 8;
    // The height of everything except the body: title, agreement row, buttons, spacing and
    // margins.
    const int chrome = sizeHint().height() - m_body->sizeHint().height();
    const int wanted = chrome + bodyHeight;
    setFixedHeight(std::min(limit, wanted));
}

void PrivacyConsentDialog::showEvent(QShowEvent* event)
{
    // The size has to be settled before centring, which uses width() and height(). Without a
    // parent the position is left to QDialog.
    fitToWindow();
    if (const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect area = window->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}

} // namespace welmora
