#pragma once

#include "storage/secret_store.h"

#include <QString>
#include <chrono>

namespace welmora {

// Secrets in the operating system's credential store through QtKeychain: the Secret Service or KWallet
// on Linux, the Keychain on macOS, the Credential Manager on Windows, under the service "Welmora". Each
// call waits for its answer, at most `timeout` (the store answers in milliseconds, or at once with an
// error when there is none, as on a machine without a secret service). Without a store every call fails
// and the caller keeps the secret in the settings file, which only the user can read.
class KeychainSecretStore final : public SecretStore
{
public:
    static constexpr const char* kService = "Welmora";

    explicit KeychainSecretStore(std::chrono::milliseconds timeout = std::chrono::seconds(3));

    bool write(const std::string& name, const std::string& secret) override;
    std::optional<std::string> read(const std::string& name) override;
    void remove(const std::string& name) override;

    // How many calls reached the credential store, and why the last one failed (empty after a success).
    int attempts() const { return m_attempts; }
    QString lastError() const { return m_lastError; }

private:
    std::chrono::milliseconds m_timeout;
    int m_attempts = 0;
    QString m_lastError;
};

} // namespace welmora
