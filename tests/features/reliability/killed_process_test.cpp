// Processes killed in the middle of their saves. The main program killed during a burst of saves: the
// file is consistent afterwards and holds every record whose save was reported. A child window killed
// while it stores an order sheet: the main window is unblocked within two seconds, and no sheet exists
// without its record.
#include "core/units/decimal.h"
#include "platform/process_window_facility.h"
#include "reliability_support.h"
#include "services/modal_window_service.h"
#include "storage/calc_record_search.h"
#include "storage/order_record_image_store.h"
#include "storage/order_record_store.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTest>
#include <cmath>
#include <csignal>
#include <set>

namespace welmora::reliability {
namespace {

// Lines "saved <x>" the process printed so far.
QStringList savedLines(QProcess& process, QByteArray& buffer)
{
    buffer += process.readAllStandardOutput();
    QStringList saved;
    for (const QByteArray& line : buffer.split('\n'))
        if (line.startsWith("saved "))
            saved << QString::fromUtf8(line.mid(6));
    return saved;
}

TEST(KilledProcessTest, MainProcessKilledDuringABurstOfSavesKeepsEveryReportedRecord)
{
    // The kill lands after a different number of reported saves each round.
    for (const int killAfter : {1, 7, 23}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " reported saves");
        QTemporaryDir dir;
        const auto file = pathOf(dir, "quendra.db");
        QProcess process;
        process.start(QStringLiteral(WELMORA_RELIABILITY_CHILD),
                      {"burst", QString::fromStdString(file.string()), "100000"});
        ASSERT_TRUE(process.waitForStarted(10000));
        QByteArray buffer;
        while (savedLines(process, buffer).size() < killAfter && process.state() == QProcess::Running)
            process.waitForReadyRead(200);
        ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        ASSERT_TRUE(process.waitForFinished(10000));
        const QStringList reported = savedLines(process, buffer);
        ASSERT_GE(reported.size(), killAfter);
        EXPECT_FALSE(buffer.contains("toast ")) << buffer.toStdString();

        // Reopened as the program does at its next start.
        EXPECT_EQ(integrityCheck(file), "ok");
        AppDatabase database(file);
        std::set<std::string> notes;
        for (const CalcRecord& record : CalcRecordStore(database).list(1000000))
            notes.insert(record.note.value_or(""));
        for (const QString& note : reported)
            EXPECT_TRUE(notes.count(note.toStdString())) << "lost: " << note.toStdString();
        // At most the save that was under way when the kill came is there without its report.
        EXPECT_LE(notes.size(), static_cast<std::size_t>(reported.size()) + 1);
        // The search index and the kept totals are what the records say, without a rebuild.
        const CalcRecordSearch search(database);
        EXPECT_TRUE(search.isBuilt());
        CalcRecordQuery query;
        query.terms = {"burst-"};
        EXPECT_EQ(search.findPage(query, 0, 10).total, static_cast<std::int64_t>(notes.size()));
        double fen = 0;
        for (const CalcRecord& record : CalcRecordStore(database).list(1000000))
            fen += std::round(std::stod(formatMoney(record.total)) * 100); // as the list shows it
        const auto kept = search.keptTotal(std::nullopt, std::nullopt);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->amount, fen / 100);
    }
}

struct Outcome
{
    int calls = 0;
    std::optional<Json> value;
};

QStringList reportedSheets(const std::filesystem::path& report)
{
    QStringList saved;
    for (const QString& line : QString::fromStdString(readBytes(report)).split('\n'))
        if (line.startsWith(QStringLiteral("saved ")))
            saved << line.mid(6);
    return saved;
}

std::set<std::string> filesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(KilledProcessTest, ChildKilledWhileStoringAnOrderSheetLeavesNoSheetWithoutItsRecord)
{
    for (const int killAfter : {0, 1, 4}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " reported sheets");
        QTemporaryDir dir;
        const auto file = pathOf(dir, "quendra.db");
        const auto folder = pathOf(dir, "文档");
        std::filesystem::create_directories(folder);

        ProcessWindowFacility facility(QStringLiteral(WELMORA_RELIABILITY_CHILD));
        ModalWindowService service(&facility);
        QObject context;
        Outcome outcome;
        const auto report = pathOf(dir, "report.txt");
        service.open(Json{{"action", "orders"},
                          {"db", file.string()},
                          {"folder", folder.string()},
                          {"report", report.string()}},
                     "orders", &context, [&](std::optional<Json> v) {
                         ++outcome.calls;
                         outcome.value = std::move(v);
                     });
        ASSERT_TRUE(service.mainBlocked());
        ASSERT_TRUE(QTest::qWaitFor([&] { return facility.findChildren<QProcess*>().size() == 1; }, 5000));
        QProcess* child = facility.findChildren<QProcess*>().front();
        // Wait for at least one sheet in any case, so that the kill lands in the middle of a later one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return reportedSheets(report).size() >= killAfter + 1; }, 60000));
        ::kill(static_cast<pid_t>(child->processId()), SIGKILL);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.calls > 0; }, 10000));
        const qint64 unblockedAfter = clock.elapsed();
        EXPECT_LT(unblockedAfter, 2000);
        EXPECT_FALSE(outcome.value.has_value());
        EXPECT_FALSE(service.mainBlocked());
        const QStringList reported = reportedSheets(report);
        for (const QString& line : QString::fromStdString(readBytes(report)).split('\n'))
            EXPECT_FALSE(line.startsWith(QStringLiteral("error"))) << line.toStdString();

        // Right after the kill: every sheet in the folder has its record.
        AppDatabase database(file);
        const std::vector<OrderRecord> records = OrderRecordStore(database).list();
        std::set<std::string> recordFiles;
        for (const OrderRecord& record : records)
            recordFiles.insert(std::filesystem::path(record.imagePath).filename().string());
        for (const std::string& name : filesIn(folder)) {
            if (name.size() > 4 && name.substr(name.size() - 4) == ".png") {
                EXPECT_TRUE(recordFiles.count(name)) << "sheet without its record: " << name;
            }
        }
        // Every reported sheet is complete with its record.
        for (const QString& id : reported) {
            const auto sheet = folder / ("order_" + id.toStdString() + ".png");
            EXPECT_EQ(readBytes(sheet).size(), 768u * 1024u) << sheet;
            EXPECT_TRUE(recordFiles.count(sheet.filename().string()));
        }
        EXPECT_LE(records.size(), static_cast<std::size_t>(reported.size()) + 1);

        // The next save settles what the killed one left: afterwards sheets and records match exactly.
        const OrderRecordImageStore store([&] { return folder; }, database);
        store.saveGeneratedOrder("png", "李记", 1, "华北纸板厂");
        std::set<std::string> expected;
        for (const OrderRecord& record : OrderRecordStore(database).list()) {
            expected.insert(std::filesystem::path(record.imagePath).filename().string());
            EXPECT_TRUE(std::filesystem::exists(record.imagePath)) << record.imagePath;
        }
        EXPECT_EQ(filesIn(folder), expected);
        EXPECT_EQ(integrityCheck(file), "ok");
    }
}

} // namespace
} // namespace welmora::reliability
