#pragma once

#include "core/base/local_time.h"
#include "core/base/user_message.h"
#include "platform/image_gallery_saver.h"
#include "storage/order_record.h"
#include "storage/record_table.h"

#include <QObject>
#include <QString>
#include <vector>

namespace welmora {

class AppDatabase;

// State and operations of the order history. Data flow: reload() reads the stored order sheets from
// OrderRecordStore (rows that cannot be read are skipped and counted) and emits changed(); deleteRecord()
// removes a sheet with its image and reloads; every outcome the user should hear about arrives as
// messageRequested().
class OrderHistoryModel : public QObject
{
    Q_OBJECT

public:
    explicit OrderHistoryModel(AppDatabase& database, UtcOffset offset = systemUtcOffset(),
                               QObject* parent = nullptr);

    const std::vector<OrderRecord>& records() const { return m_records; }
    // True until the first load has ended (with the list or with an error).
    bool isLoading() const { return m_loading; }

    // Reads the list (newest first). A failure empties the list, ends the loading state and says why, so
    // the page never keeps a progress indicator turning over nothing.
    void reload();
    // Deletes the record, then its image file (a failure there is ignored), reloads and says "已删除".
    // When the database refuses, the file stays, nothing is reloaded and the error is said instead.
    bool deleteRecord(const OrderRecord& record);

    // Stored rows that could not be read: skipped by the list, counted here ("N 条记录无法读取").
    const std::vector<UnreadableRow>& unreadableRows() const { return m_unreadable; }
    QString unreadableNotice() const;
    // Deletes those rows (by rowid: their id may be what is damaged) and reloads. Their image files are
    // left alone: a damaged row's path is not trusted to name a file of ours.
    bool deleteUnreadable();

    // "保存到相册" of an image: the message to show. A missing file says so without opening the dialog.
    static UserMessage saveImage(const QString& imagePath, const ImageSaveDialog& dialog,
                                 const MillisClock& clock = {});

    // Texts of a card and of the image preview.
    static QString cardTitle(const OrderRecord& record);
    static QString supplierLine(const OrderRecord& record);
    QString infoLine(const OrderRecord& record) const;
    static QString previewTitle(const OrderRecord& record);

signals:
    void changed();
    void messageRequested(const welmora::UserMessage& message);

private:
    AppDatabase& m_database;
    UtcOffset m_offset;
    std::vector<OrderRecord> m_records;
    std::vector<UnreadableRow> m_unreadable;
    bool m_loading = true;
};

} // namespace welmora
