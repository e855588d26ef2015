#pragma once

#include <string>
#include <utility>
#include <variant>

namespace welmora {

// A value or the message that explains why there is none. Core functions return this for outside
// data that may be malformed instead of throwing.
template <class T> class Expected
{
public:
    Expected(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    static Expected failure(std::string message)
    {
        Expected e;
        e.m_state.template emplace<1>(std::move(message));
        return e;
    }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<0>(m_state); }
    T& value() & { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }
    const std::string& error() const { return std::get<1>(m_state); }

private:
    Expected() = default;
    std::variant<T, std::string> m_state;
};

} // namespace welmora
