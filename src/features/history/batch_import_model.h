#pragma once

#include "core/base/user_message.h"
#include "core/sales/batch.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace welmora {

class AppDatabase;

// "批量导入" on the history page: a customer's list of boxes read from a CSV file and calculated row by
// row, then the valid rows saved as records. Reading, calculating and saving run off the GUI thread, with
// their progress and a cancel; the save is one transaction on a connection of its own, so it stores every
// valid row or none. Kept apart from the dialog so that it is tested without clicking.
class BatchImportModel : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        empty,   // nothing read yet, or the file could not be read
        reading, // reading and calculating
        ready,   // the preview is shown
        saving,
        saved,
    };
    using Clock = std::function<std::int64_t()>;

    // Rows are calculated with the grade library and the plant's widths of the database and settings the
    // calculator uses; a 材质 the library does not have stays the record's material text.
    BatchImportModel(AppDatabase& database, DeckleSettings plant, QObject* parent = nullptr,
                     Clock clock = {});
    ~BatchImportModel() override;

    // Starts reading the file; a running read or save is cancelled first.
    void open(const QString& path);
    // Starts saving every valid row; nothing to do without any.
    void saveAll();
    // Stops the read (the preview stays as it was) or the save (nothing is stored).
    void cancel();

    State state() const { return m_state; }
    bool busy() const { return m_state == State::reading || m_state == State::saving; }
    const QString& fileName() const { return m_fileName; }
    const BatchResult& result() const { return m_loaded->result; }
    const BatchSheet& sheet() const { return m_loaded->sheet; }
    // "共 3 行：2 行可保存，1 行有提示".
    QString summary() const;
    int progressDone() const { return m_progressDone; }
    int progressTotal() const { return m_progressTotal; }

signals:
    void stateChanged();
    // A new preview (or none after a failed read).
    void resultChanged();
    void progressChanged(int done, int total);
    void messageRequested(const welmora::UserMessage& message);
    // The records are stored: the history should list them.
    void recordsSaved(int count);

private:
    struct Loaded
    {
        std::optional<std::string> message; // the file could not be read or has no usable table
        std::size_t decimalCommas = 0;      // number cells read with a decimal comma (readDecimalCommas)
        BatchResult result;
        BatchSheet sheet;
    };
    struct Saved
    {
        std::optional<std::string> message; // the database refused the save
        std::size_t count = 0;
        bool cancelled = false;
    };

    void setState(State state);
    void setProgress(int done, int total);
    void onLoaded();
    void onSaved();
    BatchOptions batchOptions() const;

    AppDatabase& m_database;
    DeckleSettings m_plant;
    Clock m_clock;
    State m_state = State::empty;
    QString m_fileName;
    std::shared_ptr<const Loaded> m_loaded;
    BatchOptions m_options; // the options of the rows shown
    QString m_pendingFileName;
    BatchOptions m_pendingOptions; // of the file being read
    // Asks the running save to roll back. Not the future's cancel: a save that has committed must still
    // report its records.
    std::shared_ptr<std::atomic<bool>> m_stopSave;
    int m_progressDone = 0;
    int m_progressTotal = 0;
    QFutureWatcher<Loaded> m_reading;
    QFutureWatcher<Saved> m_saving;
};

} // namespace welmora
