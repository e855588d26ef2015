#include "quotation_model.h"

#include "drawing/png_encoder.h"
#include "drawing/quotation_document.h"
#include "platform/file_write.h"
#include "storage/quotation_store.h"
#include "storage/storage_error.h"

#include <QDir>
#include <QFileInfo>

namespace welmora {

QString quotationFolder(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("quotations"));
}

QString companyFolder(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("company"));
}

QuotationModel::QuotationModel(AppDatabase& database, std::vector<RecordValues> records,
                               LengthUnit fallbackUnit, QString dataFolder, Clock clock, UtcOffset offset,
                               QObject* parent)
    : QObject(parent), m_database(database), m_records(std::move(records)), m_fallbackUnit(fallbackUnit),
      m_dataFolder(std::move(dataFolder)), m_clock(std::move(clock)), m_offset(std::move(offset))
{}

std::optional<UserMessage> QuotationModel::start()
{
    try {
        const QuotationStore store(m_database);
        QuotationInputs inputs;
        m_createdAt = m_clock();
        inputs.nowMillis = m_createdAt;
        inputs.utcOffset = m_offset;
        inputs.company = store.companyProfile();
        inputs.customer = commonCustomer(m_records);
        inputs.fallbackUnit = m_fallbackUnit;
        Expected<Quotation> built = buildQuotation(m_records, inputs);
        if (!built)
            return UserMessage{Severity::Error, built.error()};
        m_quotation = std::move(built).value();
        m_logo = loadLogo(QString::fromStdString(m_quotation.company.logoPath));
    } catch (const StorageError& e) {
        return UserMessage{Severity::Error, std::string("操作失败：") + e.what()};
    }
    m_started = true;
    emit changed();
    return std::nullopt;
}

std::optional<UserMessage> QuotationModel::takeNumber()
{
    if (!m_started)
        return UserMessage{Severity::Error, "报价单尚未生成"};
    if (!m_quotation.number.empty())
        return std::nullopt;
    try {
        m_quotation.number = QuotationStore(m_database)
                                 .reserveNumber(quotationDay(m_quotation.date).value_or(""), m_createdAt);
    } catch (const StorageError& e) {
        return UserMessage{Severity::Error, std::string("报价单编号失败：") + e.what()};
    }
    emit changed();
    return std::nullopt;
}

std::optional<std::string> QuotationModel::sellerWarning() const
{
    return welmora::sellerWarning(m_quotation.company);
}

SheetDocument QuotationModel::document() const
{
    return quotationDocument(m_quotation, m_logo);
}

void QuotationModel::setCustomer(const QString& customer)
{
    const std::string text = customer.trimmed().toStdString();
    if (text == m_quotation.customer)
        return;
    m_quotation.customer = text;
    emit changed();
}

std::optional<UserMessage> QuotationModel::setUnitPrice(int row, const QString& text)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_quotation.rows.size())
        return std::nullopt;
    std::optional<PriceUnits> price;
    if (!text.trimmed().isEmpty()) {
        price = parseUnitPriceText(text.toStdString());
        if (!price)
            return UserMessage{Severity::Error, "单价应为不小于 0、最多四位小数的金额"};
    }
    // The computed price typed back is no negotiated price.
    if (price && *price == m_quotation.rows[static_cast<std::size_t>(row)].computedUnitPrice)
        price.reset();
    if (std::optional<std::string> error =
            setUnitPriceOverride(m_quotation, static_cast<std::size_t>(row), price))
        return UserMessage{Severity::Error, *error};
    emit changed();
    return std::nullopt;
}

QString QuotationModel::storedPdfPath() const
{
    return QDir(quotationFolder(m_dataFolder)).filePath(QString::fromStdString(m_quotation.number) + ".pdf");
}

std::optional<UserMessage> QuotationModel::store()
{
    if (std::optional<UserMessage> failed = takeNumber())
        return failed;
    const QString path = storedPdfPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString error = writeSheetPdf(document(), path);
    try {
        QuotationStore(m_database)
            .save({m_quotation.number, m_createdAt, m_quotation.customer, m_quotation.totalFen,
                   quotationJson(m_quotation).dump(), error.isEmpty() ? path.toStdString() : std::string()});
    } catch (const StorageError& e) {
        return UserMessage{Severity::Error, std::string("保存报价单失败：") + e.what()};
    }
    if (!error.isEmpty())
        return UserMessage{Severity::Warning, "报价单已保存，但 PDF 未能写入：" + error.toStdString()};
    return std::nullopt;
}

UserMessage QuotationModel::exportPdf(const QString& path)
{
    if (std::optional<UserMessage> failed = takeNumber())
        return *failed;
    const QString error = writeSheetPdf(document(), path);
    if (!error.isEmpty())
        return {Severity::Error, "导出失败：" + error.toStdString()};
    if (std::optional<UserMessage> failed = store())
        return *failed;
    return {Severity::Success, "已导出 PDF：" + path.toStdString()};
}

UserMessage QuotationModel::exportPng(const QString& path)
{
    if (std::optional<UserMessage> failed = takeNumber())
        return *failed;
    const QByteArray png = encodePngFast(renderSheetImage(document(), 2));
    if (png.isEmpty())
        return {Severity::Error, std::string("导出失败：图片编码失败")};
    if (const std::optional<QString> error = writeWholeFile(path, png))
        return {Severity::Error, "导出失败：" + error->toStdString()};
    if (std::optional<UserMessage> failed = store())
        return *failed;
    return {Severity::Success, "已导出图片：" + path.toStdString()};
}

QString QuotationModel::plainText() const
{
    return QString::fromStdString(quotationPlainText(m_quotation));
}

} // namespace welmora
