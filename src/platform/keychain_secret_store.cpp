#include "keychain_secret_store.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace welmora {

namespace {

// Runs the job to its end or the time-out; the error text, empty on success. The job deletes itself.
QString runJob(QKeychain::Job* job, std::chrono::milliseconds timeout)
{
    QEventLoop loop;
    bool finished = false;
    QString error;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* done) {
        finished = true;
        if (done->error() != QKeychain::NoError)
            error = done->errorString().isEmpty() ? QStringLiteral("凭据存储出错") : done->errorString();
        loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        // The job may still finish later and delete itself; it no longer reports to this loop.
        QObject::disconnect(job, nullptr, &loop, nullptr);
        return QStringLiteral("凭据存储没有应答");
    }
    return error;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(std::chrono::milliseconds timeout) : m_timeout(timeout) {}

bool KeychainSecretStore::write(const std::string& name, const std::string& secret)
{
    ++m_attempts;
    auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(kService));
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(name));
    job->setTextData(QString::fromStdString(secret));
    m_lastError = runJob(job, m_timeout);
    return m_lastError.isEmpty();
}

std::optional<std::string> KeychainSecretStore::read(const std::string& name)
{
    ++m_attempts;
    auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kService));
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(name));
    std::optional<std::string> secret;
    QObject::connect(job, &QKeychain::Job::finished, job, [&secret](QKeychain::Job* done) {
        if (done->error() == QKeychain::NoError)
            secret = static_cast<QKeychain::ReadPasswordJob*>(done)->textData().toStdString();
    });
    m_lastError = runJob(job, m_timeout);
    return m_lastError.isEmpty() ? secret : std::nullopt;
}

void KeychainSecretStore::remove(const std::string& name)
{
    ++m_attempts;
    auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(kService));
    job->setInsecureFallback(false);
    job->setKey(QString::fromStdString(name));
    m_lastError = runJob(job, m_timeout);
}

} // namespace welmora
