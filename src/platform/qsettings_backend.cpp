#include "qsettings_backend.h"

#include "standard_folders.h"
#include "storage/settings_keys.h"
#include "storage/storage_error.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStringList>
#include <QtDebug>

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

bool isProgramKey(const QString& key)
{
    const QByteArray name = key.toUtf8();
    for (const std::string_view known : settings_keys::kAll) {
        if (std::string_view(name.constData(), static_cast<std::size_t>(name.size())) == known)
            return true;
    }
    return false;
}

// The length of a stored value as text (a list: all its entries).
qsizetype valueLength(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList) {
        qsizetype length = 0;
        for (const QString& item : value.toStringList())
            length += item.size();
        return length;
    }
    return value.typeId() == QMetaType::QString ? value.toString().size() : 0;
}

void checkLength(const std::string& key, std::size_t length)
{
    if (length > static_cast<std::size_t>(QSettingsBackend::kMaxValueLength))
        throw PreferencesError("设置 " + key + " 的内容过大（超过 " +
                               std::to_string(QSettingsBackend::kMaxValueLength >> 20) + " MB），未保存");
}

} // namespace

QSettingsBackend::QSettingsBackend() : m_settings(openDefault())
{
    recoverIfDamaged();
    restrictAccess();
}

QSettingsBackend::QSettingsBackend(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
    recoverIfDamaged();
    restrictAccess();
}

void QSettingsBackend::recoverIfDamaged()
{
    // QSettings reads the file on first use and records a format error for a line it cannot read,
    // keeping every key it could.
    const QStringList keys = m_settings->allKeys();
    bool oversized = false;
    for (const QString& key : keys)
        oversized = oversized || valueLength(m_settings->value(key)) > kMaxValueLength;
    if (m_settings->status() != QSettings::FormatError && !oversized)
        return;
    const QString file = m_settings->fileName();
    const auto format = m_settings->format();
    // What the damaged file holds besides the program's own keys is what the damage made of it.
    QHash<QString, QVariant> sound;
    for (const QString& key : keys) {
        const QVariant value = m_settings->value(key);
        if (isProgramKey(key) && valueLength(value) <= kMaxValueLength)
            sound.insert(key, value);
    }
    m_settings.reset();

    QString copy = file + QStringLiteral(".damaged-") +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = copy.section(u'~', 0, 0) + QStringLiteral("~%1").arg(n);
    if (QFile::rename(file, copy))
        m_damagedCopy = copy;
    else
        QFile::remove(file);
    m_settings = std::make_unique<QSettings>(file, format);
    for (auto it = sound.cbegin(); it != sound.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    m_settings->sync();
    m_noticePending = true;
    qWarning().noquote() << QStringLiteral("[设置] 设置文件已损坏，已另存为 %1，可读的 %2 项已保留")
                                .arg(m_damagedCopy.isEmpty() ? QStringLiteral("（无法另存）") : m_damagedCopy)
                                .arg(sound.size());
}

std::optional<QString> QSettingsBackend::takeDamageNotice()
{
    if (!m_noticePending)
        return std::nullopt;
    m_noticePending = false;
    return QString::fromUtf8(kDamagedNotice);
}

void QSettingsBackend::restrictAccess() const
{
#ifndef Q_OS_WIN
    // The settings hold the login session: only the user may read them.
    const QFileInfo info(m_settings->fileName());
    if (info.exists())
        QFile::setPermissions(info.filePath(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    const QString folder = info.absolutePath();
    // The folder only when it is the program's own (the native store's "Welmora" folder); a folder that
    // was given is the caller's.
    if (QFileInfo(folder).isDir() && QFileInfo(folder).fileName() == QLatin1String(kApplication))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
#endif
}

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
    if (value.toString().size() > kMaxValueLength)
        return std::nullopt;
    return value.toString().toStdString();
}

void QSettingsBackend::setText(const std::string& key, const std::string& value)
{
    checkLength(key, value.size());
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
    std::size_t length = 0;
    for (const auto& item : value)
        length += item.size();
    checkLength(key, length);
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
    // Only a failed write counts: a format error is what QSettings recorded when it read the file.
    if (m_settings->status() == QSettings::AccessError)
        throw PreferencesError("无法保存设置 " + key + "（" + m_settings->fileName().toStdString() + "）");
    restrictAccess();
}

} // namespace welmora
