#pragma once

#include <QFuture>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>
#include <string>

namespace welmora {

// Why a recognition gave no text; the message is shown to the user as it stands.
class DesktopOcrException : public std::exception
{
public:
    explicit DesktopOcrException(QString message);
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// Runs the outside OCR program Tesseract on an image file and hands back what it read. The program is
// looked for once per run of this program (a Tesseract installed later is found after a restart).
// Recognition runs as a child process on the event loop: the returned future finishes with the text or
// with a DesktopOcrException; the caller's thread must run its event loop meanwhile.
class DesktopOcr
{
public:
    static constexpr const char* kLanguages = "chi_sim+eng";

    static bool isAvailable();
    // The first call searches; every later call returns the kept outcome.
    static std::optional<QString> resolveExecutable();
    // Forgets the kept outcome so that the next call searches again (tests change the environment).
    static void forgetSearch();

    static QFuture<QString> recognize(const QString& imagePath);
    // Steps after the search, with a given executable (also what tests use to run a stand-in program).
    static QFuture<QString> recognizeWith(const QString& executable, const QString& imagePath);

    // The search itself, for the running program and this process's environment.
    static std::optional<QString> findExecutable();
    // The places to look, in order, for a program folder and an environment: the bundled copy beside the
    // program, TESSERACT_EXE, and on Windows the usual install folders.
    static QStringList candidatePaths(const QString& programDir, const QProcessEnvironment& env);
    // The candidates first, then the executable search path of `env`.
    static std::optional<QString> findExecutable(const QString& programDir, const QProcessEnvironment& env);

    // The messages the user sees.
    static QString notFoundMessage();
    static QString missingLanguageMessage();
};

} // namespace welmora
