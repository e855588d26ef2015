// The company profile as the settings hold it (a file the user's machine may have damaged).
#include "core/sales/company_profile.h"
#include "fuzz_json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    welmora::fuzz::checkJsonReader(
        data, size, [](const welmora::Json& json) { return welmora::companyProfileFromJson(json); },
        [](const welmora::CompanyProfile& profile) { return welmora::companyProfileJson(profile); });
    return 0;
}
