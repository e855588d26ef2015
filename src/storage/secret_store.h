#pragma once

#include <optional>
#include <string>

namespace welmora {

// A place for secrets outside the settings file: the operating system's credential store in the program
// (KeychainSecretStore in the platform layer). Every call may fail (no store on this machine, locked,
// refused); failures are results, never exceptions, and the caller keeps the secret elsewhere.
class SecretStore
{
public:
    virtual ~SecretStore() = default;

    // True when the secret is stored under the name.
    virtual bool write(const std::string& name, const std::string& secret) = 0;
    // The secret, or nothing when there is none or the store cannot be read.
    virtual std::optional<std::string> read(const std::string& name) = 0;
    virtual void remove(const std::string& name) = 0;
};

} // namespace welmora
