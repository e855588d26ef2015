#pragma once

#include "core/base/user_message.h"
#include "core/sales/company_profile.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace welmora {

class AppDatabase;
class Toast;

// Reads and saves the company profile, and keeps the logo: a PNG or JPEG is copied into the data
// folder's "company" folder (so the quotation keeps it when the original moves) under a new name each
// time, and the copy it replaces is removed.
class CompanyProfileModel
{
public:
    CompanyProfileModel(AppDatabase& database, QString dataFolder);

    std::optional<UserMessage> load();
    const CompanyProfile& profile() const { return m_profile; }
    // Checks and saves; the message for the user either way.
    UserMessage save(const CompanyProfile& profile);
    // Copies the image as the new logo (not saved until save()); the message when it is not a PNG or
    // JPEG picture or cannot be copied.
    std::optional<UserMessage> chooseLogo(const QString& file, std::int64_t nowMillis);
    void clearLogo() { m_profile.logoPath.clear(); }

private:
    AppDatabase& m_database;
    QString m_dataFolder;
    CompanyProfile m_profile;
    std::string m_savedLogo;
};

// "公司信息": the seller's details for the quotation, from "更多功能". Data flow: the fields show the
// stored profile; "选择图片" copies a logo through the model and shows it scaled; "保存" checks and
// stores the fields, the toast saying how it went.
class CompanyProfilePage : public QWidget
{
    Q_OBJECT

public:
    using OpenDialog = std::function<QString()>;

    CompanyProfilePage(AppDatabase& database, const QString& dataFolder, double s, QWidget* parent = nullptr);

    void setOpenDialog(OpenDialog dialog) { m_openDialog = std::move(dialog); }
    CompanyProfile enteredProfile() const;
    void chooseLogo();
    void save();

    QLineEdit* nameField() const { return m_name; }
    QLabel* logoView() const { return m_logo; }
    QComboBox* taxMode() const { return m_taxMode; }
    QSpinBox* validityField() const { return m_validity; }
    Toast* toast() const { return m_toast; }

private:
    void showProfile(const CompanyProfile& profile);
    void showLogo(const QString& path);

    CompanyProfileModel m_model;
    double m_scale;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_contact = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_taxNumber = nullptr;
    QLineEdit* m_bank = nullptr;
    QLabel* m_logo = nullptr;
    QSpinBox* m_validity = nullptr;
    QDoubleSpinBox* m_taxRate = nullptr;
    QComboBox* m_taxMode = nullptr;
    QPlainTextEdit* m_terms = nullptr;
    Toast* m_toast = nullptr;
    OpenDialog m_openDialog;
};

} // namespace welmora
