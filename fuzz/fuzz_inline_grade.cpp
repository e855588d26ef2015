// A board grade typed inline ("170@5000/120C@3000/170@4000"), as the calculator's 材质 field and the
// CLI's --grade read it: a grade or a message, never an exception.
#include "core/board/inline_grade.h"
#include "fuzz_input.h"

#include <exception>
#include <string>

using namespace welmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FluteTable flutes = FluteTable::defaults();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Expected<BoardGrade> grade = parseInlineGrade(text, flutes);
        if (!grade && grade.error().empty())
            fuzz::fail("a refusal without a message");
    } catch (const std::exception& e) {
        fuzz::fail(std::string("exception: ") + e.what());
    }
    return 0;
}
