/*
 * Computes MD5 digests in one call through OpenSSL's EVP interface; the hex form is the raw digest
 * passed through the text helpers.
 */
#include "base/Md5.h"

#include <openssl/evp.h>

#include "base/Text.h"

namespace base {

std::array<uint8_t, 16> md5(std::string_view bytes) {
    std::array<uint8_t, 16> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    return digest;
}

std::string md5Hex(std::string_view bytes, bool upperCase) {
    const auto digest = md5(bytes);
    // Views the bytes of the local digest without copying them, so it must not leave this
    // function.
    const std::string_view raw(reinterpret_cast<const char*>(digest.data()), digest.size());
    return upperCase ? text::hexUpper(raw) : text::hexLower(raw);
}

}  // namespace base
