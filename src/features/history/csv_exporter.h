#pragma once

#include "core/base/local_time.h"
#include "core/records/record_item.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace welmora {

// Writes the ticked records as a CSV table: a copy in the temporary folder first, then, after the save
// dialog, the file the user chose. The dialog is a parameter so that tests answer it without blocking.
class CsvExporter
{
public:
    // Suggested file path → chosen path; an empty text when the user cancelled. May throw.
    using SaveDialog = std::function<QString(const QString& suggestedPath)>;
    using Clock = std::function<std::int64_t()>;

    struct Result
    {
        enum class Kind
        {
            NothingTicked,
            Cancelled,
            Saved,
            Failed,
        };
        Kind kind = Kind::Failed;
        QString path;     // the chosen file (Saved)
        QString tempPath; // the copy in the temporary folder, once written
        QString error;    // Failed

        // The toast text of the outcome; empty for a cancelled dialog.
        QString message() const;
    };

    CsvExporter(SaveDialog dialog, Clock clock, UtcOffset offset);

    Result exportRows(const std::vector<RecordItem>& rows) const;

    // The platform's save dialog with the one file type "CSV 文件" (*.csv).
    static SaveDialog fileDialog(QWidget* parent);

private:
    SaveDialog m_dialog;
    Clock m_clock;
    UtcOffset m_offset;
};

} // namespace welmora
