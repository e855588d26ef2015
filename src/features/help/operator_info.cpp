#include "operator_info.h"

#include "help/operator_info_defaults.h"

namespace welmora {

namespace {

QString setting(const char* variable, const char16_t* fallback)
{
    const QString fromEnv = qEnvironmentVariable(variable).trimmed();
    return fromEnv.isEmpty() ? QString::fromUtf16(fallback) : fromEnv;
}

} // namespace

OperatorInfo OperatorInfo::current()
{
    return {setting("WELMORA_OPERATOR_NAME", WELMORA_DEFAULT_OPERATOR_NAME),
            setting("WELMORA_OPERATOR_CONTACT", WELMORA_DEFAULT_OPERATOR_CONTACT),
            setting("WELMORA_OPERATOR_REGION", WELMORA_DEFAULT_OPERATOR_REGION)};
}

} // namespace welmora
