/*
 * Checks how DesktopOcr starts a program and reads its result, using small shell scripts in a
 * temporary folder so that arguments, exit codes and error output are under the test's control.
 * recognizeWith takes a script's path and returns a future, which await turns into an Outcome, so
 * success and failure are compared in the same way. The search test passes its own folder and
 * environment to findExecutable. The last test instead uses the real process environment and needs
 * a Tesseract that can be found there.
 */
#include "services/desktop_ocr.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace welmora {
namespace {

// How a recognition ended: the text or the failure's message.
struct Outcome
{
    // Decides how text is read: the recognised text when true, the exception's message when false.
    bool ok = false;
    QString text;
};

// Runs a local event loop while the future is pending, because a test body has no running loop
// that could deliver the watcher's signal.
Outcome await(QFuture<QString> future)
{
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<QString> watcher;
        QObject::connect(&watcher, &QFutureWatcher<QString>::finished, &loop, &QEventLoop::quit);
        // With the loop as context object, the pending shot is dropped when the loop is destroyed,
        // so an early finish leaves nothing behind.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        // The signal is connected before this call so that a finish reported right after it is not
        // missed.
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
    }
    EXPECT_TRUE(future.isFinished());
    try {
        // result() rethrows an exception stored in the future, which is how a failed recognition
        // gets here.
        return {true, future.result()};
    } catch (const DesktopOcrException& e) {
        return {false, e.message()};
    }
}

class DesktopOcrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The blank makes a path that is split on its way to the program show up as two arguments.
        m_image = path(QStringLiteral("box photo.png"));
        write(m_image, "not really a picture; the stand-in programs never look", false);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Creates missing parent folders and overwrites an existing file. A failed ASSERT_TRUE leaves
    // only this helper, not the calling test.
    static void write(const QString& file, const QByteArray& content, bool executable)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing flushes the script and releases the write handle; Linux refuses to execute a
        // file that is still open for writing.
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    }

    // A stand-in Tesseract: a shell script with the given body.
    QString fakeTesseract(const QString& file, const QByteArray& body) const
    {
        write(file, "#!/bin/sh\n" + body, true);
        return file;
    }

    QTemporaryDir m_dir;
    QString m_image;
};

TEST_F(DesktopOcrTest, PassesTheImageAndLanguagesAndReturnsStandardOutput)
{
    // Each argument on its own line, bracketed, so the order and the blank in the path are visible.
    const QString exe = fakeTesseract(path(QStringLiteral("bin/tesseract")),
                                      "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
                                      "printf 'prefix=%s\\n' \"${TESSDATA_PREFIX-none}\"\n"
                                      "printf '纸箱印刷\\n' \n");
    // The script prints "none" only while the variable is unset; a variable set to an empty value
    // would print a bare "prefix=".
    qunsetenv("TESSDATA_PREFIX");
    const Outcome plain = await(DesktopOcr::recognizeWith(exe, m_image));
    ASSERT_TRUE(plain.ok) << plain.text.toStdString();
    EXPECT_EQ(plain.text,
              QStringLiteral("[%1]\n[stdout]\n[-l]\n[chi_sim+eng]\n[--psm]\n[6]\nprefix=none\n纸箱印刷\n")
                  .arg(m_image));

    // A tessdata folder beside the program is handed to it.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("bin/tessdata"))));
    // The same script runs again with only the new folder beside it, so the changed prefix must
    // come from that folder.
    const Outcome withData = await(DesktopOcr::recognizeWith(exe, m_image));
    ASSERT_TRUE(withData.ok);
    EXPECT_TRUE(withData.text.contains(QStringLiteral("prefix=") + path(QStringLiteral("bin/tessdata"))))
        << withData.text.toStdString();
}

TEST_F(DesktopOcrTest, ExitCodesBecomeMessages)
{
    // The first two cases share a message although they exit with 1 and 7: the mention of chi_sim
    // on the error output decides, not the code. The third leaves out the standard output and
    // trims the error text; the last keeps the colon with nothing after it.
    const struct
    {
        const char* name;
        QByteArray body;
        QString message;
    } cases[] = {
        {"language data missing",
         "echo \"Error opening data file chi_sim.traineddata\" >&2\n"
         "echo \"Failed loading language 'chi_sim'\" >&2\nexit 1\n",
         DesktopOcr::missingLanguageMessage()},
        {"chi_sim named anywhere", "echo 'something about chi_sim went wrong' >&2\nexit 7\n",
         DesktopOcr::missingLanguageMessage()},
        {"other failure", "echo partial output\necho '  Image too small to scale  ' >&2\nexit 3\n",
         QStringLiteral("OCR 识别失败（退出码 3）：Image too small to scale")},
        {"failure without a word", "exit 2\n", QStringLiteral("OCR 识别失败（退出码 2）：")},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString exe = fakeTesseract(path(QStringLiteral("fake%1").arg(n++)), c.body);
        const Outcome outcome = await(DesktopOcr::recognizeWith(exe, m_image));
        EXPECT_FALSE(outcome.ok) << c.name;
        EXPECT_EQ(outcome.text, c.message) << c.name;
    }
}

TEST_F(DesktopOcrTest, MissingImageOrProgramFailsWithoutRunning)
{
    // Creating this file is all the script does, so its absence shows that the program was never
    // started.
    const QString marker = path(QStringLiteral("ran"));
    const QString exe = fakeTesseract(path(QStringLiteral("tesseract")), "touch '" + marker.toUtf8() + "'\n");
    const QString missing = path(QStringLiteral("nowhere.png"));
    const Outcome noImage = await(DesktopOcr::recognizeWith(exe, missing));
    EXPECT_FALSE(noImage.ok);
    EXPECT_EQ(noImage.text, QStringLiteral("图片文件不存在：") + missing);
    EXPECT_FALSE(QFile::exists(marker));

    // A file that cannot be started reports the process runner's own description.
    const QString notAProgram = path(QStringLiteral("plain.txt"));
    // The file exists but has no execute permission, so the failure comes from starting it and not
    // from a missing path.
    write(notAProgram, "hello", false);
    const Outcome cannotStart = await(DesktopOcr::recognizeWith(notAProgram, m_image));
    EXPECT_FALSE(cannotStart.ok);
    EXPECT_FALSE(cannotStart.text.isEmpty());
}

TEST_F(DesktopOcrTest, SearchOrder)
{
    const QString bundledDir = path(QStringLiteral("app"));
    const QString bundled =
        fakeTesseract(bundledDir + QStringLiteral("/ocr/tesseract/tesseract"), "exit 0\n");
    const QString fromEnv = fakeTesseract(path(QStringLiteral("custom/tess")), "exit 0\n");
    const QString onPath = fakeTesseract(path(QStringLiteral("pathdir/tesseract")), "exit 0\n");
    const QString emptyDir = path(QStringLiteral("empty"));
    QDir().mkpath(emptyDir);

    const auto env = [&](const QString& exeVar, const QString& pathVar) {
        QProcessEnvironment e;
        if (!exeVar.isNull())
            e.insert(QStringLiteral("TESSERACT_EXE"), exeVar);
        e.insert(QStringLiteral("PATH"), pathVar);
        return e;
    };
    const QString pathDir = path(QStringLiteral("pathdir"));
    const QString nowhere = path(QStringLiteral("missing/tesseract"));
    // The rows take the winners away one by one: the bundled copy beats the other two, an empty
    // program folder lets the variable win, and a wrong or blank variable leaves the copy on PATH.
    const struct
    {
        const char* name;
        QString programDir;
        QProcessEnvironment env;
        std::optional<QString> found;
    } cases[] = {
        {"bundled copy first", bundledDir, env(fromEnv, pathDir), bundled},
        {"then TESSERACT_EXE, trimmed", emptyDir,
         env(QStringLiteral("  ") + fromEnv + QStringLiteral(" "), pathDir), fromEnv},
        {"TESSERACT_EXE pointing nowhere is skipped", emptyDir, env(nowhere, pathDir), onPath},
        {"blank TESSERACT_EXE is skipped", QString(), env(QStringLiteral("  "), pathDir), onPath},
        {"nothing anywhere", emptyDir, env(nowhere, emptyDir), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopOcr::findExecutable(c.programDir, c.env), c.found) << c.name;
    }
    EXPECT_EQ(DesktopOcr::candidatePaths(bundledDir, env(nowhere, pathDir)).first(),
              QDir(bundledDir).filePath(QStringLiteral("ocr/tesseract/tesseract")));
}

TEST(DesktopOcrSearch, OutcomeIsKeptForTheRun)
{
    // This machine has Tesseract on its search path; the first answer is kept, the variable set later
    // is not looked at again.
    const std::optional<QString> first = DesktopOcr::resolveExecutable();
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(DesktopOcr::isAvailable());
    // /bin/sh exists and can be executed, so a new search would have a candidate to return; the
    // unchanged answer shows that the first one was reused.
    qputenv("TESSERACT_EXE", "/bin/sh");
    EXPECT_EQ(DesktopOcr::resolveExecutable(), first);
    qunsetenv("TESSERACT_EXE");
}

} // namespace
} // namespace welmora
