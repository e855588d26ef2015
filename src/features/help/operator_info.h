#pragma once

#include <QString>

namespace welmora {

// Who runs the service, as the legal texts name it. These are deployment settings: the build fixes
// defaults (CMake cache variables WELMORA_OPERATOR_NAME, WELMORA_OPERATOR_CONTACT,
// WELMORA_OPERATOR_REGION) and environment variables of the same names override them at run time.
struct OperatorInfo
{
    QString name;    // the operating company or team
    QString contact; // where users write to (mail address or phone)
    QString region;  // the postal region of the operator's seat

    static OperatorInfo current();
};

} // namespace welmora
