#include "qsettings_backend.h"

#include "standard_folders.h"
#include "storage/storage_error.h"

#include <QSettings>
#include <QStringList>

namespace welmora {

namespace {

QString qKey(const std::string& key)
{
    return QString::fromStdString(key);
}

std::unique_ptr<QSettings> openDefault()
{
    if (!qEnvironmentVariable(StandardFolders::kRootVariable).isEmpty())
        return std::make_unique<QSettings>(
            StandardFolders::join(StandardFolders::appDataDir(), QSettingsBackend::kIniFileName),
            QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QSettingsBackend::kOrganization, QSettingsBackend::kApplication);
}

[[noreturn]] void wrongKind(const std::string& key, const char* kind)
{
    throw PreferencesError("设置 " + key + " 不是" + kind);
}

} // namespace

QSettingsBackend::QSettingsBackend() : m_settings(openDefault()) {}

QSettingsBackend::QSettingsBackend(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{}

QSettingsBackend::~QSettingsBackend() = default;

QString QSettingsBackend::fileName() const
{
    return m_settings->fileName();
}

std::optional<std::string> QSettingsBackend::text(const std::string& key) const
{
    if (!m_settings->contains(qKey(key)))
        return std::nullopt;
    const QVariant value = m_settings->value(qKey(key));
    if (value.typeId() != QMetaType::QString)
        wrongKind(key, "文本");
    return value.toString().toStdString();
}

void QSettingsBackend::setText(const std::string& key, const std::string& value)
{
    m_settings->setValue(qKey(key), QString::fromStdString(value));
    writeThrough(key);
}

std::optional<bool> QSettingsBackend::boolean(const std::string& key) const
{
    if (!m_settings->contains(qKey(key)))
        return std::nullopt;
    const QVariant value = m_settings->value(qKey(key));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Text-based stores (INI files, the registry) give booleans back as "true" / "false".
    if (value.typeId() == QMetaType::QString) {
        const QString textValue = value.toString().trimmed().toLower();
        if (textValue == QLatin1String("true") || textValue == QLatin1String("1"))
            return true;
        if (textValue == QLatin1String("false") || textValue == QLatin1String("0"))
            return false;
    }
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
        value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::ULongLong) {
        const auto number = value.toLongLong();
        if (number == 0 || number == 1)
            return number == 1;
    }
    wrongKind(key, "布尔值");
}

void QSettingsBackend::setBoolean(const std::string& key, bool value)
{
    m_settings->setValue(qKey(key), value);
    writeThrough(key);
}

std::optional<std::vector<std::string>> QSettingsBackend::textList(const std::string& key) const
{
    if (!m_settings->contains(qKey(key)))
        return std::nullopt;
    const QVariant value = m_settings->value(qKey(key));
    std::vector<std::string> list;
    if (value.typeId() == QMetaType::QStringList) {
        for (const QString& item : value.toStringList())
            list.push_back(item.toStdString());
    } else if (value.typeId() == QMetaType::QString) {
        // An INI file cannot tell a one-entry list from a text.
        list.push_back(value.toString().toStdString());
    } else if (value.isValid()) {
        wrongKind(key, "文本列表");
    }
    // An invalid value is how an INI file gives back an empty list.
    return list;
}

void QSettingsBackend::setTextList(const std::string& key, const std::vector<std::string>& value)
{
    QStringList list;
    for (const auto& item : value)
        list.append(QString::fromStdString(item));
    m_settings->setValue(qKey(key), list);
    writeThrough(key);
}

bool QSettingsBackend::contains(const std::string& key) const
{
    return m_settings->contains(qKey(key));
}

void QSettingsBackend::remove(const std::string& key)
{
    m_settings->remove(qKey(key));
    writeThrough(key);
}

void QSettingsBackend::writeThrough(const std::string& key)
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw PreferencesError("无法保存设置 " + key + "（" + m_settings->fileName().toStdString() + "）");
}

} // namespace welmora
