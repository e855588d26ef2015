#include "core/units/decimal.h"

#include "core/base/text_utils.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace welmora {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Checks the grammar; on success fills the pieces needed to settle an out-of-range result.
bool matchesDecimalGrammar(std::string_view s, bool& negative, bool& allZeroDigits, long long& magnitude)
{
    std::size_t i = 0;
    negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::size_t intDigits = 0;
    std::size_t fracDigits = 0;
    allZeroDigits = true;
    // Position of the first significant digit relative to the decimal point.
    long long firstSignificant = 0;
    bool seenSignificant = false;
    while (i < s.size() && isDigit(s[i])) {
        if (s[i] != '0' && !seenSignificant) {
            seenSignificant = true;
            firstSignificant = 0;
        }
        if (seenSignificant)
            ++firstSignificant;
        if (s[i] != '0')
            allZeroDigits = false;
        ++intDigits;
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        long long zerosAfterPoint = 0;
        while (i < s.size() && isDigit(s[i])) {
            if (s[i] != '0') {
                if (!seenSignificant) {
                    seenSignificant = true;
                    firstSignificant = -zerosAfterPoint;
                }
                allZeroDigits = false;
            } else if (!seenSignificant) {
                ++zerosAfterPoint;
            }
            ++fracDigits;
            ++i;
        }
    }
    if (intDigits + fracDigits == 0)
        return false;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            expNegative = s[i] == '-';
            ++i;
        }
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) {
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (s[i] - '0');
            ++expDigits;
            ++i;
        }
        if (expDigits == 0)
            return false;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != s.size())
        return false;
    magnitude = firstSignificant + exponent;
    return true;
}

} // namespace

std::optional<double> parseDecimal(std::string_view text)
{
    std::string_view s = trimView(text);
    bool negative = false;
    bool allZero = true;
    long long magnitude = 0;
    if (!matchesDecimalGrammar(s, negative, allZero, magnitude))
        return std::nullopt;
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        const double sign = negative ? -1.0 : 1.0;
        if (allZero || magnitude <= 0)
            return sign * 0.0;
        return sign * std::numeric_limits<double>::infinity();
    }
    if (ec != std::errc() || ptr != s.data() + s.size())
        return std::nullopt;
    return value;
}

namespace {

// The ASCII form of the full-width characters a number can be typed with; other text is kept as it is.
std::string asciiNumberText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        if (i + 2 < text.size() && byte(i) == 0xEF && (byte(i + 1) == 0xBC || byte(i + 1) == 0xBD)) {
            // U+FF01 … U+FF5E are the full-width forms of '!' … '~'.
            const unsigned code = 0xFF00U + ((byte(i + 1) - 0xBCU) << 6U) + (byte(i + 2) - 0x80U);
            if (code >= 0xFF01 && code <= 0xFF5E) {
                const char c = static_cast<char>(code - 0xFF01U + '!');
                if (isDigit(c) || c == '.' || c == '+' || c == '-' || c == ',' || c == 'e' || c == 'E') {
                    out += c;
                    i += 2;
                    continue;
                }
            }
        }
        if (i + 2 < text.size() && byte(i) == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x82) {
            out += '.'; // 。, the point of a Chinese input method
            i += 2;
            continue;
        }
        if (i + 2 < text.size() && byte(i) == 0xE2 && byte(i + 1) == 0x88 && byte(i + 2) == 0x92) {
            out += '-'; // − minus sign
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Drops commas that group the integer digits in threes; nothing when they do not.
std::optional<std::string> withoutGrouping(std::string_view text)
{
    const std::size_t firstComma = text.find(',');
    if (firstComma == std::string_view::npos)
        return std::string(text);
    std::size_t start = 0;
    if (start < text.size() && (text[start] == '+' || text[start] == '-'))
        ++start;
    std::size_t end = start;
    while (end < text.size() && (isDigit(text[end]) || text[end] == ','))
        ++end;
    const std::string_view integer = text.substr(start, end - start);
    // One to three digits, then groups of a comma and three digits.
    const std::size_t lead = integer.find(',');
    if (lead == 0 || lead > 3)
        return std::nullopt;
    for (std::size_t k = lead; k < integer.size(); k += 4) {
        if (integer.size() - k < 4 || integer[k] != ',')
            return std::nullopt;
        for (std::size_t d = 1; d <= 3; ++d) {
            if (!isDigit(integer[k + d]))
                return std::nullopt;
        }
    }
    if (text.find(',', end) != std::string_view::npos)
        return std::nullopt;
    std::string out;
    for (char c : text) {
        if (c != ',')
            out += c;
    }
    return out;
}

} // namespace

std::optional<double> parseUserNumber(std::string_view text, bool allowGrouping)
{
    std::string ascii = asciiNumberText(trimView(text));
    if (allowGrouping) {
        auto plain = withoutGrouping(ascii);
        if (!plain)
            return std::nullopt;
        ascii = std::move(*plain);
    }
    return parseDecimal(ascii);
}

std::optional<long long> parseInteger(std::string_view text)
{
    std::string_view s = trimView(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // One sign only: "+-8" is not a number.
        if (!s.empty() && s.front() == '-')
            return std::nullopt;
    }
    if (s.empty() || (s.size() == 1 && s.front() == '-'))
        return std::nullopt;
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr != s.data() + s.size())
        return std::nullopt;
    return value;
}

namespace {

std::string specialText(double value)
{
    if (std::isnan(value))
        return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

std::string toCharsFixed(double value, int decimals)
{
    // A double has at most 309 integer digits; the sign, the point and the decimals come on top.
    std::string buf(320 + static_cast<std::size_t>(decimals), '\0');
    const auto [ptr, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
    buf.resize(ec == std::errc() ? static_cast<std::size_t>(ptr - buf.data()) : 0);
    return buf;
}

// Number of digits after the point in the exact decimal expansion of a finite double.
int exactFractionDigits(double value)
{
    if (value == 0)
        return 0;
    int exp2 = 0;
    const double fraction = std::frexp(std::fabs(value), &exp2);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exp2 -= 53;
    while ((mantissa & 1U) == 0) {
        mantissa >>= 1;
        ++exp2;
    }
    return exp2 >= 0 ? 0 : -exp2;
}

} // namespace

std::string formatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return specialText(value);
    if (decimals < 0)
        decimals = 0;
    // to_chars rounds the exact value correctly but sends exact ties to the even neighbour. A tie at
    // `decimals` digits is a value whose exact expansion ends exactly one digit further, in a 5.
    if (exactFractionDigits(value) != decimals + 1)
        return toCharsFixed(value, decimals);

    std::string exact = toCharsFixed(std::fabs(value), decimals + 1); // exact: ends in '5'
    exact.pop_back();
    if (!exact.empty() && exact.back() == '.')
        exact.pop_back();
    // Add one unit in the last place to the magnitude.
    int i = static_cast<int>(exact.size()) - 1;
    for (; i >= 0; --i) {
        if (exact[static_cast<std::size_t>(i)] == '.')
            continue;
        if (exact[static_cast<std::size_t>(i)] == '9') {
            exact[static_cast<std::size_t>(i)] = '0';
            continue;
        }
        ++exact[static_cast<std::size_t>(i)];
        break;
    }
    if (i < 0)
        exact.insert(exact.begin(), '1');
    return value < 0 ? "-" + exact : exact;
}

std::string formatMoney(double value, int decimals)
{
    if (!std::isfinite(value))
        return specialText(value);
    if (decimals < 0)
        decimals = 0;
    // The shortest round-trip digits and their decimal exponent: 1.005 is "1005" with the point after
    // the first digit.
    char buf[64];
    const auto [ptr, ec] =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    (void)ec;
    const std::string_view sci(buf, static_cast<std::size_t>(ptr - buf));
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (const char c : sci.substr(0, ePos)) {
        if (c != '.')
            digits += c;
    }
    int exponent = 0;
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    // The value is 0.d₁d₂… × 10^(exponent + 1); write it as integer digits with `decimals` fraction
    // digits kept and the next one deciding.
    const int pointAfter = exponent + 1; // digits before the point (may be ≤ 0 or beyond the digits)
    std::string whole;                   // all digits up to and including the last kept decimal
    const int kept = pointAfter + decimals;
    if (kept > 0) {
        for (int i = 0; i < kept; ++i)
            whole += i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
    }
    const bool roundUp =
        kept >= 0 && kept < static_cast<int>(digits.size()) && digits[static_cast<std::size_t>(kept)] >= '5';
    if (whole.empty())
        whole = "0";
    if (roundUp) {
        int i = static_cast<int>(whole.size()) - 1;
        for (; i >= 0 && whole[static_cast<std::size_t>(i)] == '9'; --i)
            whole[static_cast<std::size_t>(i)] = '0';
        if (i < 0)
            whole.insert(whole.begin(), '1');
        else
            ++whole[static_cast<std::size_t>(i)];
    }
    if (static_cast<int>(whole.size()) <= decimals)
        whole.insert(0, static_cast<std::size_t>(decimals + 1) - whole.size(), '0');
    std::string out = whole.substr(0, whole.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0)
        out += "." + whole.substr(whole.size() - static_cast<std::size_t>(decimals));
    const bool zero = whole.find_first_not_of('0') == std::string::npos;
    return value < 0 && !zero ? "-" + out : out;
}

std::string formatShortest(double value)
{
    if (!std::isfinite(value))
        return specialText(value);
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";

    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    (void)ec;
    const std::string_view sci(buf, static_cast<std::size_t>(ptr - buf));
    const bool negative = sci.front() == '-';
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0))) {
        if (c != '.')
            digits += c;
    }
    int exponent = 0;
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1; // position of the decimal point relative to the digits

    std::string out = negative ? "-" : "";
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += (n - 1 >= 0) ? "+" : "-";
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

} // namespace welmora
