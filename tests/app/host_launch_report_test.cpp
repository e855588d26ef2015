// The real host program against the development backend on loopback: the launch report of a stored
// session reaches it once the main window has drawn, and never before the first frame.
#include "dev_backend.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace welmora {
namespace {

class HostLaunchReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        port = m_backend.listen(0);
        ASSERT_NE(port, 0);
        // Consent given and a session logged in: the main window shows the calculator and reports.
        ASSERT_TRUE(QDir().mkpath(m_root.filePath(QStringLiteral("appdata"))));
        std::ofstream(m_root.filePath(QStringLiteral("appdata/settings.ini")).toStdString())
            << "[General]\n"
               "auth.session=\"{\\\"loggedIn\\\":true,\\\"phoneNumber\\\":\\\"13800138000\\\","
               "\\\"deviceNo\\\":\\\"D1\\\",\\\"loggedInAt\\\":1709773500000}\"\n"
               "settings.privacy.agreed=true\n";
    }

    // The host with a clean environment of its own, the backend's address and the given extra variables.
    void start(QProcess& host, const QStringList& extra)
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("WELMORA_DATA_ROOT"), m_root.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root.path());
        env.insert(QStringLiteral("WELMORA_BACKEND_URL"), QStringLiteral("http://127.0.0.1:%1").arg(port));
        for (const QString& pair : extra)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (qEnvironmentVariableIsSet(name))
                env.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
        host.setProcessEnvironment(env);
        host.start(QStringLiteral(WELMORA_HOST_PATH), {});
        ASSERT_TRUE(host.waitForStarted(10000));
    }

    QTemporaryDir m_root;
    DevBackend m_backend;
    quint16 port = 0;
};

TEST_F(HostLaunchReport, ReachesTheLoopbackBackendAfterTheFirstFrame)
{
    QProcess host;
    start(host, {});
    const bool reported = QTest::qWaitFor([&] { return m_backend.totalColdStarts() == 1; }, 30000);
    host.kill();
    host.waitForFinished(10000);
    EXPECT_TRUE(reported) << host.readAllStandardError().toStdString();
}

TEST_F(HostLaunchReport, IsNotSentBeforeTheFirstFrame)
{
    // The probe ends the program on the turn after the first frame: the report, which waits a turn
    // longer, is not sent by then.
    QProcess host;
    start(host, {QStringLiteral("WELMORA_STARTUP_PROBE=formulaPage")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.state() == QProcess::NotRunning; }, 30000));
    const QString out = QString::fromUtf8(host.readAllStandardOutput());
    const QString err = QString::fromUtf8(host.readAllStandardError());
    EXPECT_EQ(host.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[启动] 首帧 formulaPage "))) << out.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("/bag/login/count/update"))) << err.toStdString();
    EXPECT_EQ(m_backend.totalColdStarts(), 0);
}

} // namespace
} // namespace welmora
