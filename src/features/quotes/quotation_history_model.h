#pragma once

#include "core/base/local_time.h"
#include "core/base/user_message.h"
#include "storage/quotation_store.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace welmora {

class AppDatabase;

// The quotation history ("报价单记录"). Data flow: reload() reads the stored quotations newest first and
// checks each one's PDF; open, re-export and delete act on one entry and tell the outcome as a message;
// changed() asks the page to show the list again. A failed read leaves an empty list and a message, and
// a missing or unreadable PDF shows "文件不存在" on its row without stopping the others.
class QuotationHistoryModel : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        QuotationRecord record;
        QString date;     // "2026-12-15 09:30"
        QString total;    // "1234.50"
        bool fileMissing; // the PDF is gone or is not a PDF
    };

    using Opener = std::function<bool(const QString& path)>;

    QuotationHistoryModel(AppDatabase& database, QString dataFolder, UtcOffset offset = systemUtcOffset(),
                          QObject* parent = nullptr);

    std::optional<UserMessage> reload();
    const std::vector<Entry>& entries() const { return m_entries; }

    void setOpener(Opener opener) { m_open = std::move(opener); }

    // "打开": the stored PDF with the desktop's viewer.
    UserMessage open(std::size_t index) const;
    // "重新导出": the PDF drawn again from the quotation as it was sent, to `path`; a missing copy in the
    // data folder is written again too.
    UserMessage reExport(std::size_t index, const QString& path);
    // "删除": the quotation and its copy in the data folder (a file elsewhere is left alone).
    UserMessage remove(std::size_t index);

    static QString fileMissingText() { return QStringLiteral("文件不存在"); }

signals:
    void changed();

private:
    AppDatabase& m_database;
    QString m_dataFolder;
    UtcOffset m_offset;
    std::vector<Entry> m_entries;
    Opener m_open;
};

} // namespace welmora
