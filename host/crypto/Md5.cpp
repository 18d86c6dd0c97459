/*
 * Computes MD5 through OpenSSL's EVP interface and throws if a step fails, so a caller never
 * receives a partial digest.
 */
#include "host/crypto/Md5.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

namespace Host::Crypto {

std::array<uint8_t, 16> Md5(std::string_view bytes) {
    std::array<uint8_t, 16> out{};
    // The deleter frees the context on the throwing path too.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), out.data(), &length) != 1 || length != out.size())
        throw std::runtime_error("MD5 digest failed");
    return out;
}

std::string Md5Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    // High half first, so byte 0x3a becomes "3a" and leading zeros are kept.
    for (uint8_t b : Md5(bytes)) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 15]);
    }
    return hex;
}

}  // namespace Host::Crypto
