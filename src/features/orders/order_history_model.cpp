#include "order_history_model.h"

#include "storage/order_record_store.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <exception>

namespace welmora {

namespace {

constexpr QStringView kOrderSheet = u"纸板订购单";

std::string errorText(const std::exception& e)
{
    return e.what();
}

} // namespace

OrderHistoryModel::OrderHistoryModel(AppDatabase& database, UtcOffset offset, QObject* parent)
    : QObject(parent), m_database(database), m_offset(std::move(offset))
{}

void OrderHistoryModel::reload()
{
    UserMessage failure;
    try {
        RecordListing<OrderRecord> listing = OrderRecordStore(m_database).listing();
        m_records = std::move(listing.records);
        m_unreadable = std::move(listing.unreadable);
    } catch (const std::exception& e) {
        m_records.clear();
        m_unreadable.clear();
        failure = {Severity::Warning, kOperationFailedPrefix + errorText(e)};
    }
    m_loading = false;
    emit changed();
    if (!failure.text.empty())
        emit messageRequested(failure);
}

bool OrderHistoryModel::deleteRecord(const OrderRecord& record)
{
    try {
        OrderRecordStore(m_database).deleteById(record.id);
    } catch (const std::exception& e) {
        emit messageRequested({Severity::Warning, kOperationFailedPrefix + errorText(e)});
        return false;
    }
    // The image belongs to the record; when it cannot be removed the record is gone all the same.
    const QString path = QString::fromStdString(record.imagePath);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::remove(path);
    reload();
    emit messageRequested({Severity::Info, "已删除"});
    return true;
}

QString OrderHistoryModel::unreadableNotice() const
{
    if (m_unreadable.empty())
        return {};
    return QStringLiteral("%1 条记录无法读取").arg(m_unreadable.size());
}

bool OrderHistoryModel::deleteUnreadable()
{
    std::vector<std::int64_t> rowids;
    for (const auto& row : m_unreadable)
        rowids.push_back(row.rowid);
    try {
        OrderRecordStore(m_database).deleteRows(rowids);
    } catch (const std::exception& e) {
        emit messageRequested({Severity::Warning, kOperationFailedPrefix + errorText(e)});
        return false;
    }
    reload();
    emit messageRequested({Severity::Info, "已删除"});
    return true;
}

UserMessage OrderHistoryModel::saveImage(const QString& imagePath, const ImageSaveDialog& dialog,
                                         const MillisClock& clock)
{
    if (imagePath.isEmpty() || !QFileInfo(imagePath).isFile())
        return {Severity::Warning, "图片文件不存在"};
    try {
        switch (saveImageToGallery(imagePath, dialog, clock)) {
        case GallerySaveResult::Saved:
            return {Severity::Info, "已保存到相册"};
        case GallerySaveResult::Cancelled:
            return {}; // the user changed their mind: nothing to say
        case GallerySaveResult::Failed:
            break;
        }
        return {Severity::Warning, "保存失败"};
    } catch (const std::exception& e) {
        return {Severity::Warning, kSaveFailedPrefix + errorText(e)};
    }
}

QString OrderHistoryModel::cardTitle(const OrderRecord& record)
{
    return QString::fromStdString(record.displayName).append(kOrderSheet);
}

QString OrderHistoryModel::supplierLine(const OrderRecord& record)
{
    const QString supplier = QString::fromStdString(record.supplierName);
    return QStringLiteral("供应商：") + (supplier.isEmpty() ? QStringLiteral("未填写") : supplier);
}

QString OrderHistoryModel::infoLine(const OrderRecord& record) const
{
    return QString::fromStdString(formatDateMinute(record.createdAt, m_offset)) + QStringLiteral("  ·  ") +
           QString::number(record.recordCount) + QStringLiteral("条记录");
}

QString OrderHistoryModel::previewTitle(const OrderRecord& record)
{
    if (record.displayName.empty())
        return QStringLiteral("订单图片预览");
    return QString::fromStdString(record.displayName).append(kOrderSheet);
}

} // namespace welmora
