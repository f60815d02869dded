// A record id kept inside the record: the 36-character ids this program makes
// fit in its 40 bytes, so decoding a record needs no heap block per id (a
// std::string keeps only 15). Longer text, which another program may have
// written, goes to the heap. It reads like a string: compare it with strings,
// pass it where a std::string_view or std::string is taken.
#pragma once

#include <compare>
#include <cstddef>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace scrubline {

class Id
{
public:
    static constexpr std::size_t kInline = 39;

    Id() noexcept { setEmpty(); }
    Id(std::string_view text) { init(text); }
    Id(const std::string &text) { init(text); }
    Id(const char *text) { init(text); }
    Id(const Id &other) { init(other.view()); }
    Id(Id &&other) noexcept
    {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.setEmpty();
    }
    ~Id() { release(); }

    Id &operator=(const Id &other)
    {
        if (this != &other)
            assign(other.view());
        return *this;
    }
    Id &operator=(Id &&other) noexcept
    {
        if (this != &other) {
            release();
            std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
            other.setEmpty();
        }
        return *this;
    }
    Id &operator=(std::string_view text) { return assign(text); }
    Id &operator=(const std::string &text) { return assign(text); }
    Id &operator=(const char *text) { return assign(text); }

    const char *data() const noexcept { return onHeap() ? heapPointer() : m_bytes; }
    const char *c_str() const noexcept { return data(); }
    std::size_t size() const noexcept
    {
        return onHeap() ? heapSize() : kInline - static_cast<unsigned char>(m_bytes[kInline]);
    }
    bool empty() const noexcept { return size() == 0; }
    std::string_view view() const noexcept { return std::string_view(data(), size()); }
    std::string str() const { return std::string(view()); }

    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return str(); }

    friend bool operator==(const Id &a, const Id &b) noexcept { return a.view() == b.view(); }
    friend std::strong_ordering operator<=>(const Id &a, const Id &b) noexcept
    {
        return a.view() <=> b.view();
    }
    template<class T>
    requires(std::is_convertible_v<const T &, std::string_view> &&
             !std::is_same_v<T, Id>) friend bool
    operator==(const Id &a, const T &b) noexcept
    {
        return a.view() == std::string_view(b);
    }
    template<class T>
    requires(std::is_convertible_v<const T &, std::string_view> &&
             !std::is_same_v<T, Id>) friend std::strong_ordering
    operator<=>(const Id &a, const T &b) noexcept
    {
        return a.view() <=> std::string_view(b);
    }
    friend std::ostream &operator<<(std::ostream &out, const Id &id) { return out << id.view(); }

private:
    // Inline: the text, a NUL, and in the last byte kInline - size (so a
    // full id's last byte is its NUL). On the heap: the pointer and the size
    // at the front, kHeap in the last byte.
    static constexpr unsigned char kHeap = 0xFF;

    bool onHeap() const noexcept { return static_cast<unsigned char>(m_bytes[kInline]) == kHeap; }
    const char *heapPointer() const noexcept
    {
        const char *p;
        std::memcpy(&p, m_bytes, sizeof p);
        return p;
    }
    std::size_t heapSize() const noexcept
    {
        std::size_t n;
        std::memcpy(&n, m_bytes + sizeof(char *), sizeof n);
        return n;
    }
    void setEmpty() noexcept
    {
        m_bytes[0] = '\0';
        m_bytes[kInline] = static_cast<char>(kInline);
    }
    void release() noexcept
    {
        if (onHeap())
            delete[] heapPointer();
    }
    void init(std::string_view text)
    {
        const std::size_t n = text.size();
        if (n <= kInline) {
            copyShort(m_bytes, text.data(), n);
            m_bytes[n] = '\0';
            m_bytes[kInline] = static_cast<char>(kInline - n);
            return;
        }
        char *p = new char[n + 1];
        std::memcpy(p, text.data(), n);
        p[n] = '\0';
        std::memcpy(m_bytes, &p, sizeof p);
        std::memcpy(m_bytes + sizeof p, &n, sizeof n);
        m_bytes[kInline] = static_cast<char>(kHeap);
    }
    // memcpy with a size known only at run time is a call; these are moves
    // of fixed sizes, overlapping where n is not one.
    static void copyShort(char *to, const char *from, std::size_t n) noexcept
    {
        if (n >= 16) {
            std::memcpy(to, from, 16);
            if (n > 32)
                std::memcpy(to + 16, from + 16, 16);
            std::memcpy(to + n - 16, from + n - 16, 16);
        } else if (n >= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(to, from, 4);
            std::memcpy(to + n - 4, from + n - 4, 4);
        } else {
            for (std::size_t i = 0; i < n; ++i)
                to[i] = from[i];
        }
    }
    Id &assign(std::string_view text)
    {
        const bool own = text.data() >= m_bytes && text.data() < m_bytes + sizeof m_bytes;
        if (!onHeap() && !own && text.size() <= kInline) {
            init(text);
            return *this;
        }
        // text may point into this id
        Id copy(text);
        *this = std::move(copy);
        return *this;
    }

    char m_bytes[kInline + 1];
};

static_assert(sizeof(Id) == 40);

// For nlohmann::json: an id is written as its text.
template<class BasicJson> void to_json(BasicJson &j, const Id &id)
{
    j = id.str();
}

} // namespace scrubline

template<> struct std::hash<scrubline::Id>
{
    std::size_t operator()(const scrubline::Id &id) const noexcept
    {
        return std::hash<std::string_view>{}(id.view());
    }
};
