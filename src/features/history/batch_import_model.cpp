#include "batch_import_model.h"

#include "formats/csv_table.h"
#include "storage/app_database.h"
#include "storage/calc_record.h"
#include "storage/calc_record_store.h"
#include "storage/grade_library_store.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPromise>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

namespace welmora {

namespace {

std::filesystem::path filePath(const QString& path)
{
    const QByteArray utf8 = path.toUtf8();
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.constData()),
                                               static_cast<std::size_t>(utf8.size())));
}

} // namespace

BatchImportModel::BatchImportModel(AppDatabase& database, DeckleSettings plant, QObject* parent, Clock clock)
    : QObject(parent), m_database(database), m_plant(std::move(plant)), m_clock(std::move(clock)),
      m_loaded(std::make_shared<const Loaded>())
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    connect(&m_reading, &QFutureWatcher<Loaded>::progressValueChanged, this,
            [this](int value) { setProgress(value, m_reading.progressMaximum()); });
    connect(&m_reading, &QFutureWatcher<Loaded>::finished, this, &BatchImportModel::onLoaded);
    connect(&m_saving, &QFutureWatcher<Saved>::progressValueChanged, this,
            [this](int value) { setProgress(value, m_saving.progressMaximum()); });
    connect(&m_saving, &QFutureWatcher<Saved>::finished, this, &BatchImportModel::onSaved);
}

BatchImportModel::~BatchImportModel()
{
    m_reading.disconnect(this);
    m_saving.disconnect(this);
    m_reading.cancel();
    if (m_stopSave)
        *m_stopSave = true;
    m_reading.waitForFinished();
    m_saving.waitForFinished();
}

BatchOptions BatchImportModel::batchOptions() const
{
    BatchOptions options;
    options.plant = m_plant;
    options.unknownGradeIsMaterial = true;
    try {
        const GradeLibraryStore library(m_database);
        options.library = BatchGradeLibrary{library.boardGrades(), library.fluteTable()};
    } catch (const std::exception&) {
        // Without a readable library the 材质 is the material text only, as in the calculator.
    }
    return options;
}

void BatchImportModel::open(const QString& path)
{
    if (m_state == State::saving)
        return;
    if (m_state == State::reading) {
        m_reading.disconnect(this);
        m_reading.cancel();
        m_reading.waitForFinished();
        connect(&m_reading, &QFutureWatcher<Loaded>::progressValueChanged, this,
                [this](int value) { setProgress(value, m_reading.progressMaximum()); });
        connect(&m_reading, &QFutureWatcher<Loaded>::finished, this, &BatchImportModel::onLoaded);
    }
    m_pendingFileName = QFileInfo(path).fileName();
    m_pendingOptions = batchOptions();
    setProgress(0, 0);
    setState(State::reading);
    m_reading.setFuture(
        QtConcurrent::run([file = filePath(path), options = m_pendingOptions](QPromise<Loaded>& promise) {
            Loaded loaded;
            auto table = readCsvTableFile(file);
            if (!table) {
                loaded.message = table.error();
                promise.addResult(std::move(loaded));
                return;
            }
            if (table->separator == ';')
                loaded.decimalCommas = readDecimalCommas(table.value());
            promise.setProgressRange(0, static_cast<int>(table->rows.size()));
            loaded.result = runBatch(*table, options, [&](std::size_t done, std::size_t) {
                promise.setProgressValue(static_cast<int>(done));
                return !promise.isCanceled();
            });
            if (loaded.result.cancelled)
                return;
            if (loaded.result.message)
                loaded.message = loaded.result.message;
            else
                loaded.sheet = batchSheet(loaded.result);
            promise.addResult(std::move(loaded));
        }));
}

void BatchImportModel::onLoaded()
{
    const QFuture<Loaded> future = m_reading.future();
    const State back = m_loaded->result.rows.empty() ? State::empty : State::ready;
    if (future.isCanceled() || future.resultCount() == 0) {
        setState(back);
        emit messageRequested({Severity::Info, "已取消导入"});
        return;
    }
    Loaded loaded = future.result();
    if (loaded.message) {
        setState(back);
        emit messageRequested(
            {Severity::Error, "无法导入 " + m_pendingFileName.toStdString() + "：" + *loaded.message});
        return;
    }
    m_fileName = m_pendingFileName;
    m_options = m_pendingOptions;
    m_loaded = std::make_shared<const Loaded>(std::move(loaded));
    emit resultChanged();
    setState(State::ready);
}

void BatchImportModel::saveAll()
{
    if (m_state != State::ready)
        return;
    const std::size_t valid = m_loaded->result.validCount();
    if (valid == 0) {
        emit messageRequested({Severity::Info, "没有可保存的行"});
        return;
    }
    setProgress(0, static_cast<int>(valid));
    setState(State::saving);
    m_stopSave = std::make_shared<std::atomic<bool>>(false);
    m_saving.setFuture(QtConcurrent::run(
        [loaded = m_loaded, options = m_options, fileName = m_fileName.toStdString(), createdAt = m_clock(),
         file = m_database.filePath(), stop = m_stopSave](QPromise<Saved>& promise) {
            Saved saved;
            try {
                const std::vector<RecordValues> values =
                    batchRecords(loaded->result, options, fileName, createdAt,
                                 [] { return QRandomGenerator::global()->generate(); });
                const std::vector<CalcRecord> records = calcRecordsInListOrder(values);
                promise.setProgressRange(0, static_cast<int>(records.size()));
                AppDatabase database(file);
                const bool done = CalcRecordStore(database).insertAll(records, [&](std::size_t written) {
                    promise.setProgressValue(static_cast<int>(written));
                    return !*stop;
                });
                saved.cancelled = !done;
                saved.count = done ? records.size() : 0;
            } catch (const std::exception& e) {
                saved.message = e.what();
            }
            promise.addResult(std::move(saved));
        }));
}

void BatchImportModel::onSaved()
{
    const QFuture<Saved> future = m_saving.future();
    const Saved saved = future.resultCount() > 0 ? future.result() : Saved{std::nullopt, 0, true};
    if (saved.cancelled) {
        setState(State::ready);
        emit messageRequested({Severity::Info, "已取消保存，没有保存任何记录"});
        return;
    }
    if (saved.message) {
        setState(State::ready);
        emit messageRequested({Severity::Error, "保存失败，没有保存任何记录：" + *saved.message});
        return;
    }
    setState(State::saved);
    emit messageRequested({Severity::Success, "已保存 " + std::to_string(saved.count) + " 条记录"});
    emit recordsSaved(static_cast<int>(saved.count));
}

void BatchImportModel::cancel()
{
    if (m_state == State::reading)
        m_reading.cancel();
    else if (m_state == State::saving && m_stopSave)
        *m_stopSave = true;
}

QString BatchImportModel::summary() const
{
    const BatchResult& result = m_loaded->result;
    const std::size_t valid = result.validCount();
    const std::size_t flagged = result.rows.size() - valid;
    QString text =
        QStringLiteral("共 %1 行：%2 行可保存，%3 行有提示").arg(result.rows.size()).arg(valid).arg(flagged);
    // A semicolon file from a system where the comma is the decimal sign.
    if (m_loaded->decimalCommas > 0)
        text +=
            QStringLiteral("；%1 个数字的逗号按小数点读取（如 1,5 读作 1.5）").arg(m_loaded->decimalCommas);
    return text;
}

void BatchImportModel::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void BatchImportModel::setProgress(int done, int total)
{
    m_progressDone = done;
    m_progressTotal = total;
    emit progressChanged(done, total);
}

} // namespace welmora
