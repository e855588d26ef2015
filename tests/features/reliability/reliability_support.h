#pragma once

#include "storage/app_database.h"
#include "storage/calc_record_store.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace welmora::reliability {

inline std::filesystem::path pathOf(const QTemporaryDir& dir, const char* name)
{
    return std::filesystem::path(dir.path().toStdString()) / name;
}

inline std::string readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// "ok" for a sound file, else SQLite's list of problems; opens its own connection.
inline std::string integrityCheck(const std::filesystem::path& file)
{
    SQLite::Database db(file, SQLite::OPEN_READWRITE);
    return db.execAndGet("PRAGMA integrity_check").getString();
}

inline CalcRecord sampleRecord(int i)
{
    CalcRecord r;
    r.id = "seed-" + std::to_string(i);
    r.createdAt = 1700000000000 + i;
    r.topTab = "纸板公式";
    r.boxType = "普通/平包箱型1";
    r.length = 30 + i;
    r.width = 20;
    r.height = 10;
    r.quantity = 100;
    r.unitPrice = 2.5;
    r.material = "K=K";
    r.total = 250 + i;
    r.formulaText = "(长+宽)×2";
    r.customer = "客户" + std::to_string(i);
    r.note = std::string(1500, 'n'); // enough rows to spread over many pages
    return r;
}

// A database file as the program leaves it, with `count` records.
inline void makeDatabase(const std::filesystem::path& file, int count)
{
    AppDatabase database(file);
    const CalcRecordStore store(database);
    for (int i = 0; i < count; ++i)
        store.insert(sampleRecord(i));
}

struct ChildRun
{
    bool started = false;
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QStringList lines;
    QString errors;
};

// Runs the helper program to its end. `asUser` (a user id) drops the privileges of a root test run,
// so that file permissions hold for the child.
inline ChildRun runChild(const QStringList& arguments, const QProcessEnvironment& env, int asUser = -1)
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (asUser >= 0) {
        process.setChildProcessModifier([asUser] {
            if (::setgid(static_cast<gid_t>(asUser)) != 0 || ::setuid(static_cast<uid_t>(asUser)) != 0)
                ::_exit(99);
        });
    }
    process.start(QStringLiteral(WELMORA_RELIABILITY_CHILD), arguments);
    ChildRun run;
    run.started = process.waitForStarted(30000);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitCode();
    run.status = process.exitStatus();
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace welmora::reliability
