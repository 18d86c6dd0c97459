#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Host::Crypto {

/// The MD5 digest of `bytes` (16 bytes). For ids derived from texts, never for security.
std::array<uint8_t, 16> Md5(std::string_view bytes);
/// The digest as 32 lower-case hex digits.
std::string Md5Hex(std::string_view bytes);

}  // namespace Host::Crypto
