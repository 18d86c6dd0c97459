#pragma once

#include <cstddef>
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

}  // namespace Host
