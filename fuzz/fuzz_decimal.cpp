// The decimal parser and the fixed and shortest formatters against independent references: an exact
// big-decimal expansion of the double for formatFixed, strtod/strtoll for the parsers.
#include "core/units/decimal.h"
#include "fuzz_input.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using welmora::fuzz::fail;
using welmora::fuzz::FuzzInput;

namespace {

// Exact decimal expansion of |value| (finite): integer digits and fraction digits.
struct ExactDecimal
{
    std::string integer;
    std::string fraction;
};

// Little-endian limbs of base 1e9.
void multiplySmall(std::vector<std::uint32_t>& limbs, std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
        const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
        limb = static_cast<std::uint32_t>(product % 1'000'000'000U);
        carry = product / 1'000'000'000U;
    }
    while (carry != 0) {
        limbs.push_back(static_cast<std::uint32_t>(carry % 1'000'000'000U));
        carry /= 1'000'000'000U;
    }
}

std::string limbsToText(const std::vector<std::uint32_t>& limbs)
{
    std::string out = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        std::string part = std::to_string(limbs[i]);
        out += std::string(9 - part.size(), '0') + part;
    }
    return out;
}

ExactDecimal exactDecimal(double value)
{
    int exp2 = 0;
    const double fraction = std::frexp(std::fabs(value), &exp2);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exp2 -= 53;
    std::vector<std::uint32_t> limbs{static_cast<std::uint32_t>(mantissa % 1'000'000'000U)};
    mantissa /= 1'000'000'000U;
    while (mantissa != 0) {
        limbs.push_back(static_cast<std::uint32_t>(mantissa % 1'000'000'000U));
        mantissa /= 1'000'000'000U;
    }
    ExactDecimal out;
    if (exp2 >= 0) {
        for (int i = 0; i < exp2; ++i)
            multiplySmall(limbs, 2);
        out.integer = limbsToText(limbs);
        return out;
    }
    // m / 2^k = m * 5^k / 10^k
    const int k = -exp2;
    for (int i = 0; i < k; ++i)
        multiplySmall(limbs, 5);
    std::string digits = limbsToText(limbs);
    if (digits.size() <= static_cast<std::size_t>(k))
        digits.insert(0, static_cast<std::size_t>(k) + 1 - digits.size(), '0');
    out.integer = digits.substr(0, digits.size() - static_cast<std::size_t>(k));
    out.fraction = digits.substr(digits.size() - static_cast<std::size_t>(k));
    return out;
}

// Round half away from zero to `decimals` digits, sign kept as printf keeps it.
std::string referenceFixed(double value, int decimals)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    if (decimals < 0)
        decimals = 0;
    ExactDecimal exact = exactDecimal(value);
    std::string frac = exact.fraction;
    bool roundUp = false;
    if (frac.size() > static_cast<std::size_t>(decimals)) {
        roundUp = frac[static_cast<std::size_t>(decimals)] >= '5';
        frac.resize(static_cast<std::size_t>(decimals));
    } else {
        frac.append(static_cast<std::size_t>(decimals) - frac.size(), '0');
    }
    std::string digits = exact.integer + frac;
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i)
            digits[static_cast<std::size_t>(i)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<std::size_t>(i)];
    }
    const std::size_t intLength = digits.size() - static_cast<std::size_t>(decimals);
    std::string out = digits.substr(0, intLength);
    if (decimals > 0)
        out += "." + digits.substr(intLength);
    return (std::signbit(value) ? "-" : "") + out;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// [+-]? digits* ('.' digits*)? with at least one digit, then optionally [eE] [+-]? digits+.
bool referenceGrammar(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == s.size();
}

bool onlyNumberCharacters(std::string_view s)
{
    for (char c : s)
        if (!isDigit(c) && std::strchr("+-.eE", c) == nullptr)
            return false;
    return true;
}

bool sameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void checkFixed(double value, int decimals)
{
    const std::string got = welmora::formatFixed(value, decimals);
    const std::string want = referenceFixed(value, decimals);
    if (got != want) {
        char hex[64];
        std::snprintf(hex, sizeof hex, "%a", value);
        fail("formatFixed(" + std::string(hex) + ", " + std::to_string(decimals) + ") = " + got + ", exact " +
             want);
    }
}

void checkShortest(double value)
{
    if (!std::isfinite(value))
        return;
    const std::string text = welmora::formatShortest(value);
    const std::optional<double> back = welmora::parseDecimal(text);
    if (!back || !sameDouble(*back, value))
        fail("formatShortest " + text + " does not read back");
}

void checkParse(std::string_view text)
{
    const std::optional<double> got = welmora::parseDecimal(text);
    const std::optional<long long> gotInteger = welmora::parseInteger(text);
    if (onlyNumberCharacters(text)) {
        const std::string s(text);
        if (referenceGrammar(s) != got.has_value())
            fail("parseDecimal grammar differs for \"" + s + "\"");
        if (got) {
            const double want = std::strtod(s.c_str(), nullptr);
            if (!sameDouble(*got, want))
                fail("parseDecimal(\"" + s + "\") differs from strtod");
        }
        std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
        bool integerGrammar = i < s.size();
        for (; i < s.size(); ++i)
            integerGrammar = integerGrammar && isDigit(s[i]);
        if (integerGrammar) {
            errno = 0;
            const long long want = std::strtoll(s.c_str(), nullptr, 10);
            const bool inRange = errno != ERANGE;
            if (inRange != gotInteger.has_value() || (gotInteger && *gotInteger != want))
                fail("parseInteger(\"" + s + "\") differs from strtoll");
        } else if (gotInteger) {
            fail("parseInteger accepted \"" + s + "\"");
        }
    } else {
        // White space around the text changes nothing.
        const std::string padded = " \t" + std::string(text) + "\n\u3000";
        const std::optional<double> again = welmora::parseDecimal(padded);
        if (got.has_value() != again.has_value() || (got && !sameDouble(*got, *again)))
            fail("parseDecimal changes with surrounding white space");
        if (welmora::parseInteger(padded) != gotInteger)
            fail("parseInteger changes with surrounding white space");
    }
    if (got) {
        checkShortest(*got);
        for (int decimals : {0, 1, 2, 3, 6})
            checkFixed(*got, decimals);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint8_t mode = input.byte();
    if (mode % 2 == 0) {
        checkParse(input.rest());
        return 0;
    }
    // A double from its bits and a digit count.
    const int decimals = input.byte() % 41;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | input.byte();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    checkFixed(value, decimals);
    checkShortest(value);
    return 0;
}
