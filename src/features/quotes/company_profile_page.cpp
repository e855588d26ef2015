#include "company_profile_page.h"

#include "platform/file_write.h"
#include "quotation_model.h"
#include "storage/quotation_store.h"
#include "storage/storage_error.h"
#include "widgets/toast.h"
#include "widgets/ui_style.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace welmora {

namespace {

constexpr double kLogoWidth = 180;
constexpr double kLogoHeight = 64;

} // namespace

CompanyProfileModel::CompanyProfileModel(AppDatabase& database, QString dataFolder)
    : m_database(database), m_dataFolder(std::move(dataFolder))
{}

std::optional<UserMessage> CompanyProfileModel::load()
{
    try {
        m_profile = QuotationStore(m_database).companyProfile();
        m_savedLogo = m_profile.logoPath;
    } catch (const StorageError& e) {
        return UserMessage{Severity::Error, std::string(kOperationFailedPrefix) + e.what()};
    }
    return std::nullopt;
}

UserMessage CompanyProfileModel::save(const CompanyProfile& entered)
{
    CompanyProfile profile = entered;
    profile.logoPath = m_profile.logoPath;
    if (const std::optional<std::string> error = validateCompanyProfile(profile))
        return {Severity::Error, *error};
    try {
        QuotationStore(m_database).saveCompanyProfile(profile);
    } catch (const StorageError& e) {
        return {Severity::Error, std::string(kSaveFailedPrefix) + e.what()};
    }
    // The logo it replaced is no longer printed on any new quotation; stored quotations name their own.
    if (!m_savedLogo.empty() && m_savedLogo != profile.logoPath) {
        const QString old = QString::fromStdString(m_savedLogo);
        if (QFileInfo(old).absolutePath() == QFileInfo(companyFolder(m_dataFolder)).absoluteFilePath())
            QFile::remove(old);
    }
    m_savedLogo = profile.logoPath;
    m_profile = profile;
    return {Severity::Success, "公司信息已保存"};
}

std::optional<UserMessage> CompanyProfileModel::chooseLogo(const QString& file, std::int64_t nowMillis)
{
    QImageReader reader(file);
    const QByteArray format = reader.format().toLower();
    if (format != "png" && format != "jpeg" && format != "jpg")
        return UserMessage{Severity::Error, "请选择 PNG 或 JPEG 图片"};
    if (reader.read().isNull())
        return UserMessage{Severity::Error, "图片无法读取：" + reader.errorString().toStdString()};
    const QString folder = companyFolder(m_dataFolder);
    if (!QDir().mkpath(folder))
        return UserMessage{Severity::Error, "无法创建文件夹：" + folder.toStdString()};
    const QString copy =
        QDir(folder).filePath(QStringLiteral("logo-%1.%2")
                                  .arg(nowMillis)
                                  .arg(format == "png" ? QStringLiteral("png") : QStringLiteral("jpg")));
    QFile source(file);
    const QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    if (source.error() != QFileDevice::NoError)
        return UserMessage{Severity::Error, "图片无法读取：" + source.errorString().toStdString()};
    if (const auto error = writeWholeFile(copy, bytes))
        return UserMessage{Severity::Error,
                           "无法复制图片到 " + copy.toStdString() + "：" + error->toStdString()};
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A logo chosen before in this visit and not saved is not needed any more.
    if (!m_profile.logoPath.empty() && m_profile.logoPath != m_savedLogo)
        QFile::remove(QString::fromStdString(m_profile.logoPath));
    m_profile.logoPath = copy.toStdString();
    return std::nullopt;
}

CompanyProfilePage::CompanyProfilePage(AppDatabase& database, const QString& dataFolder, double s,
                                       QWidget* parent)
    : QWidget(parent), m_model(database, dataFolder), m_scale(s)
{
    setObjectName(QStringLiteral("companyProfilePage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    outer->addWidget(scroll);

    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(px(16 * s), px(12 * s), px(16 * s), px(12 * s));
    layout->setSpacing(px(10 * s));
    auto* title = new QLabel(QStringLiteral("公司信息"), body);
    setTextFont(title, sizes::kPageTitleText, s, true);
    title->setStyleSheet(colourStyle(palette::kOnSurface));
    layout->addWidget(title);
    auto* hint = new QLabel(QStringLiteral("打印在报价单上；留空的项目不会出现在报价单中。"), body);
    hint->setWordWrap(true);
    setTextFont(hint, sizes::kControlText, s);
    hint->setStyleSheet(colourStyle(palette::kHintText));
    layout->addWidget(hint);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    const auto field = [&](const QString& label, const QString& placeholder) {
        auto* edit = new QLineEdit(body);
        edit->setPlaceholderText(placeholder);
        setTextFont(edit, sizes::kHeadingText, s);
        auto* caption = new QLabel(label, body);
        setTextFont(caption, sizes::kHeadingText, s);
        form->addRow(caption, edit);
        return edit;
    };
    m_name = field(QStringLiteral("公司名称"), QStringLiteral("如：杭州明达纸品有限公司"));
    m_name->setObjectName(QStringLiteral("companyName"));
    m_address = field(QStringLiteral("地址"), QString());
    m_contact = field(QStringLiteral("联系人"), QString());
    m_phone = field(QStringLiteral("电话"), QString());
    m_taxNumber = field(QStringLiteral("税号"), QString());
    m_bank = field(QStringLiteral("开户行及账号"), QStringLiteral("可不填"));

    auto* logoRow = new QHBoxLayout;
    m_logo = new QLabel(body);
    m_logo->setObjectName(QStringLiteral("companyLogo"));
    m_logo->setFixedSize(px(kLogoWidth * s), px(kLogoHeight * s));
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2;")
                              .arg(css(palette::kToolSurface), css(palette::kImageBoxBorder)));
    auto* choose = new QPushButton(QStringLiteral("选择图片"), body);
    auto* clear = new QPushButton(QStringLiteral("清除"), body);
    for (QPushButton* button : {choose, clear}) {
        button->setCursor(Qt::PointingHandCursor);
        setTextFont(button, sizes::kHeadingText, s);
        button->setStyleSheet(outlinedButtonStyle(palette::kIndigo, px(sizes::kButtonRadius * s)));
    }
    logoRow->addWidget(m_logo);
    logoRow->addWidget(choose);
    logoRow->addWidget(clear);
    logoRow->addStretch();
    auto* logoCaption = new QLabel(QStringLiteral("标志"), body);
    setTextFont(logoCaption, sizes::kHeadingText, s);
    form->addRow(logoCaption, logoRow);

    m_validity = new QSpinBox(body);
    m_validity->setObjectName(QStringLiteral("validityDays"));
    m_validity->setRange(1, CompanyProfile::kMaxValidityDays);
    m_validity->setSuffix(QStringLiteral(" 天"));
    setTextFont(m_validity, sizes::kHeadingText, s);
    auto* validityCaption = new QLabel(QStringLiteral("报价有效期"), body);
    setTextFont(validityCaption, sizes::kHeadingText, s);
    form->addRow(validityCaption, m_validity);

    auto* taxRow = new QHBoxLayout;
    m_taxRate = new QDoubleSpinBox(body);
    m_taxRate->setRange(0, 100);
    m_taxRate->setDecimals(2);
    m_taxRate->setSuffix(QStringLiteral(" %"));
    m_taxMode = new QComboBox(body);
    m_taxMode->addItems({QStringLiteral("含税"), QStringLiteral("不含税")});
    for (QWidget* w : std::initializer_list<QWidget*>{m_taxRate, m_taxMode})
        setTextFont(w, sizes::kHeadingText, s);
    taxRow->addWidget(m_taxRate);
    taxRow->addWidget(m_taxMode);
    taxRow->addStretch();
    auto* taxCaption = new QLabel(QStringLiteral("税率"), body);
    setTextFont(taxCaption, sizes::kHeadingText, s);
    form->addRow(taxCaption, taxRow);

    m_terms = new QPlainTextEdit(body);
    m_terms->setPlaceholderText(QStringLiteral("如：付款方式、交货期、运费说明"));
    m_terms->setMinimumHeight(px(90 * s));
    setTextFont(m_terms, sizes::kHeadingText, s);
    auto* termsCaption = new QLabel(QStringLiteral("条款"), body);
    setTextFont(termsCaption, sizes::kHeadingText, s);
    form->addRow(termsCaption, m_terms);
    layout->addLayout(form);

    auto* saveButton = new QPushButton(QStringLiteral("保存"), body);
    saveButton->setObjectName(QStringLiteral("saveCompanyProfile"));
    saveButton->setCursor(Qt::PointingHandCursor);
    saveButton->setMinimumHeight(px(40 * s));
    setTextFont(saveButton, sizes::kHeadingText, s, true);
    saveButton->setStyleSheet(filledButtonStyle(palette::kIndigo, px(sizes::kButtonRadius * s)));
    layout->addWidget(saveButton);
    layout->addStretch();

    m_toast = new Toast(this, Toast::Placement::Centred);
    m_openDialog = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("选择标志图片"), QString(),
                                            QStringLiteral("图片 (*.png *.jpg *.jpeg)"));
    };
    connect(choose, &QPushButton::clicked, this, &CompanyProfilePage::chooseLogo);
    connect(clear, &QPushButton::clicked, this, [this] {
        m_model.clearLogo();
        showLogo(QString());
    });
    connect(saveButton, &QPushButton::clicked, this, &CompanyProfilePage::save);

    if (const std::optional<UserMessage> failed = m_model.load())
        m_toast->showMessage(*failed);
    showProfile(m_model.profile());
}

void CompanyProfilePage::showProfile(const CompanyProfile& profile)
{
    m_name->setText(QString::fromStdString(profile.name));
    m_address->setText(QString::fromStdString(profile.address));
    m_contact->setText(QString::fromStdString(profile.contact));
    m_phone->setText(QString::fromStdString(profile.phone));
    m_taxNumber->setText(QString::fromStdString(profile.taxNumber));
    m_bank->setText(QString::fromStdString(profile.bankAccount));
    m_validity->setValue(profile.validityDays);
    m_taxRate->setValue(profile.taxRatePercent);
    m_taxMode->setCurrentIndex(profile.pricesIncludeTax ? 0 : 1);
    m_terms->setPlainText(QString::fromStdString(profile.terms));
    showLogo(QString::fromStdString(profile.logoPath));
}

void CompanyProfilePage::showLogo(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = path.isEmpty() ? QImage() : reader.read();
    if (image.isNull()) {
        m_logo->setPixmap(QPixmap());
        m_logo->setText(path.isEmpty() ? QStringLiteral("无标志") : QStringLiteral("文件不存在"));
        return;
    }
    const double ratio = devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(image.scaled(static_cast<int>(m_logo->width() * ratio),
                                                     static_cast<int>(m_logo->height() * ratio),
                                                     Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    m_logo->setText(QString());
    m_logo->setPixmap(pixmap);
}

CompanyProfile CompanyProfilePage::enteredProfile() const
{
    CompanyProfile profile;
    profile.name = m_name->text().trimmed().toStdString();
    profile.address = m_address->text().trimmed().toStdString();
    profile.contact = m_contact->text().trimmed().toStdString();
    profile.phone = m_phone->text().trimmed().toStdString();
    profile.taxNumber = m_taxNumber->text().trimmed().toStdString();
    profile.bankAccount = m_bank->text().trimmed().toStdString();
    profile.logoPath = m_model.profile().logoPath;
    profile.validityDays = m_validity->value();
    profile.taxRatePercent = m_taxRate->value();
    profile.pricesIncludeTax = m_taxMode->currentIndex() == 0;
    profile.terms = m_terms->toPlainText().trimmed().toStdString();
    return profile;
}

void CompanyProfilePage::chooseLogo()
{
    const QString file = m_openDialog ? m_openDialog() : QString();
    if (file.isEmpty())
        return;
    if (const std::optional<UserMessage> failed =
            m_model.chooseLogo(file, QDateTime::currentMSecsSinceEpoch())) {
        m_toast->showMessage(*failed);
        return;
    }
    showLogo(QString::fromStdString(m_model.profile().logoPath));
}

void CompanyProfilePage::save()
{
    m_toast->showMessage(m_model.save(enteredProfile()));
}

} // namespace welmora
