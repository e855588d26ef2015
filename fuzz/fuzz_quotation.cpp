// A stored quotation as the quotation store and the quotation window read it.
#include "core/sales/quotation.h"
#include "fuzz_json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    welmora::fuzz::checkJsonReader(
        data, size, [](const welmora::Json& json) { return welmora::quotationFromJson(json); },
        [](const welmora::Quotation& quotation) { return welmora::quotationJson(quotation); });
    return 0;
}
