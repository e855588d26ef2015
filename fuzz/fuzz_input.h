#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace welmora::fuzz {

// Splits a fuzzer input into pieces: a leading byte or two steer the target, the rest is text.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(reinterpret_cast<const char*>(data), size)
    {}

    bool empty() const { return m_pos >= m_data.size(); }

    std::uint8_t byte() { return empty() ? 0 : static_cast<std::uint8_t>(m_data[m_pos++]); }

    // Up to the next NUL byte (consumed) or the end.
    std::string_view text()
    {
        const std::size_t start = m_pos;
        const std::size_t nul = m_data.find('\0', start);
        const std::size_t end = nul == std::string_view::npos ? m_data.size() : nul;
        m_pos = nul == std::string_view::npos ? m_data.size() : nul + 1;
        return m_data.substr(start, end - start);
    }

    std::string_view rest()
    {
        const std::string_view out = m_data.substr(std::min(m_pos, m_data.size()));
        m_pos = m_data.size();
        return out;
    }

private:
    std::string_view m_data;
    std::size_t m_pos = 0;
};

// Stops the run with a message: the fuzzer records the input as a crash.
[[noreturn]] void fail(const std::string& what);

} // namespace welmora::fuzz
