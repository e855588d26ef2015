#include "desktop_ocr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPromise>
#include <QStandardPaths>
#include <memory>

namespace welmora {

namespace {

#ifdef Q_OS_WIN
constexpr QLatin1StringView kBundledRelativePath("ocr/tesseract/tesseract.exe");
constexpr QLatin1StringView kExecutableName("tesseract.exe");
#else
constexpr QLatin1StringView kBundledRelativePath("ocr/tesseract/tesseract");
constexpr QLatin1StringView kExecutableName("tesseract");
#endif

bool isFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// One recognition in flight: the promise is finished exactly once, by whichever of the process's
// signals comes first.
struct OcrRun
{
    QPromise<QString> promise;
    bool done = false;

    void succeed(const QString& text)
    {
        if (done)
            return;
        done = true;
        promise.addResult(text);
        promise.finish();
    }
    void fail(const QString& message)
    {
        if (done)
            return;
        done = true;
        promise.setException(std::make_exception_ptr(DesktopOcrException(message)));
        promise.finish();
    }
};

QFuture<QString> failedFuture(const QString& message)
{
    QPromise<QString> promise;
    QFuture<QString> future = promise.future();
    promise.start();
    promise.setException(std::make_exception_ptr(DesktopOcrException(message)));
    promise.finish();
    return future;
}

std::optional<std::optional<QString>>& keptSearch()
{
    static std::optional<std::optional<QString>> kept;
    return kept;
}

} // namespace

DesktopOcrException::DesktopOcrException(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toStdString())
{}

bool DesktopOcr::isAvailable()
{
    return resolveExecutable().has_value();
}

std::optional<QString> DesktopOcr::resolveExecutable()
{
    auto& kept = keptSearch();
    if (!kept)
        kept = findExecutable();
    return *kept;
}

void DesktopOcr::forgetSearch()
{
    keptSearch().reset();
}

std::optional<QString> DesktopOcr::findExecutable()
{
    // Before the application object exists the program's own folder is unknown; the bundled copy is
    // then left out, as on a system that cannot tell where the program lives.
    const QString programDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return findExecutable(programDir, QProcessEnvironment::systemEnvironment());
}

QStringList DesktopOcr::candidatePaths(const QString& programDir, const QProcessEnvironment& env)
{
    QStringList candidates;
    if (!programDir.isEmpty())
        candidates << QDir(programDir).filePath(QString(kBundledRelativePath));
    const QString fromEnv = env.value(QStringLiteral("TESSERACT_EXE")).trimmed();
    if (!fromEnv.isEmpty())
        candidates << fromEnv;
#ifdef Q_OS_WIN
    candidates << QStringLiteral("C:\\Program Files\\Tesseract-OCR\\tesseract.exe")
               << QStringLiteral("C:\\Program Files (x86)\\Tesseract-OCR\\tesseract.exe");
    const QString localAppData = env.value(QStringLiteral("LOCALAPPDATA")).trimmed();
    if (!localAppData.isEmpty())
        candidates << QDir(localAppData).filePath(QStringLiteral("Programs/Tesseract-OCR/tesseract.exe"));
#endif
    return candidates;
}

std::optional<QString> DesktopOcr::findExecutable(const QString& programDir, const QProcessEnvironment& env)
{
    for (const QString& candidate : candidatePaths(programDir, env)) {
        if (isFile(candidate))
            return QDir::toNativeSeparators(candidate);
    }
    // The executable search path, as "where" (Windows) or the shell would walk it. An environment
    // without PATH makes Qt fall back to this process's own.
    const QStringList searchPath =
        env.value(QStringLiteral("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    const QString found = QStandardPaths::findExecutable(QString(kExecutableName), searchPath);
    if (isFile(found))
        return QDir::toNativeSeparators(found);
    return std::nullopt;
}

QString DesktopOcr::notFoundMessage()
{
#ifdef Q_OS_WIN
    // The program ships no Tesseract on Windows: the user installs its Windows build, which goes to one of
    // the folders candidatePaths() looks in.
    return QStringLiteral(
        "未找到本地 OCR 组件（Tesseract）。\n请安装 Tesseract-OCR 的 Windows 版（安装时在“Additional "
        "language "
        "data”中勾选 Chinese (Simplified)，默认装到 C:\\Program Files\\Tesseract-OCR），或设置环境变量 "
        "TESSERACT_EXE 指向 tesseract.exe，然后重试。");
#else
    return QStringLiteral(
        "未找到本地 OCR 组件（Tesseract）。\n请安装 Tesseract-OCR（含中文语言包 chi_sim）后重试，或将其"
        "放入应用目录的 ocr/tesseract/ 下。");
#endif
}

QString DesktopOcr::missingLanguageMessage()
{
    return QStringLiteral(
        "Tesseract 缺少中文语言包（chi_sim）。\n请下载 chi_sim.traineddata 放入 tessdata 目录后重试。");
}

QFuture<QString> DesktopOcr::recognize(const QString& imagePath)
{
    const std::optional<QString> exe = resolveExecutable();
    if (!exe)
        return failedFuture(notFoundMessage());
    return recognizeWith(*exe, imagePath);
}

QFuture<QString> DesktopOcr::recognizeWith(const QString& executable, const QString& imagePath)
{
    if (!QFileInfo::exists(imagePath))
        return failedFuture(QStringLiteral("图片文件不存在：") + imagePath);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString tessdata = QFileInfo(executable).absoluteDir().filePath(QStringLiteral("tessdata"));
    if (QFileInfo(tessdata).isDir())
        env.insert(QStringLiteral("TESSDATA_PREFIX"), tessdata);

    auto run = std::make_shared<OcrRun>();
    QFuture<QString> future = run->promise.future();
    run->promise.start();

    // Owned by the application object so that a recognition still running at exit is ended with it.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProcessEnvironment(env);
    process->setProgram(executable);
    process->setArguments({imagePath, QStringLiteral("stdout"), QStringLiteral("-l"),
                           QString::fromLatin1(kLanguages), QStringLiteral("--psm"), QStringLiteral("6")});

    QObject::connect(process, &QProcess::errorOccurred, process,
                     [run, process](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return; // every other error is followed by finished()
                         run->fail(process->errorString());
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [run, process](int exitCode, QProcess::ExitStatus status) {
                         // Tesseract writes UTF-8 on every platform, whatever the console's code page.
                         const QString out = QString::fromUtf8(process->readAllStandardOutput());
                         const QString err = QString::fromUtf8(process->readAllStandardError()).trimmed();
                         process->deleteLater();
                         if (status == QProcess::NormalExit && exitCode == 0) {
                             run->succeed(out);
                             return;
                         }
                         if (err.contains(QStringLiteral("Failed loading language")) ||
                             err.contains(QStringLiteral("chi_sim"))) {
                             run->fail(missingLanguageMessage());
                             return;
                         }
                         const int code = status == QProcess::NormalExit ? exitCode : -1;
                         run->fail(QStringLiteral("OCR 识别失败（退出码 %1）：%2").arg(code).arg(err));
                     });
    process->start();
    return future;
}

} // namespace welmora
