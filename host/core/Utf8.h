#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Host {

/// The longest start of `text` of at most `maxBytes` bytes that splits no UTF-8 sequence: what a
/// message may quote of an outside text.
inline std::string_view Utf8Prefix(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t end = maxBytes;
    // The byte at `end` is the first one left out: back up while it continues a character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

/// Decodes the code point at `i` and moves `i` past it. Bad bytes come out as U+FFFD.
inline char32_t NextCodePoint(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

/// Every code point of `text`, in order.
inline std::u32string CodePoints(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) out.push_back(NextCodePoint(text, i));
    return out;
}

}  // namespace Host
