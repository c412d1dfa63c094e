/*
 * Builds a keyed token that ties a provider name to an account id, so a holder of the same key can
 * compute it again and compare.
 */
#include "base/ProviderToken.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "base/Text.h"

namespace base {

std::string providerToken(std::string_view key, std::string_view provider, std::string_view id) {
    const std::string message = std::string(provider) + ":" + std::string(id);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length);
    // SHA-256 gives 32 bytes, so the token has 4 + 64 = 68 characters.
    return "pt1." + text::hexLower(std::string_view(reinterpret_cast<const char*>(mac), length));
}

}  // namespace base
