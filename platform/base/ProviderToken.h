#pragma once
#include <string>
#include <string_view>

namespace base {

// The key the stand-in login providers (the QQ, Weibo and Taobao kits) share with the stand-in
// service, as a real provider and the services it serves share theirs: a provider hands the
// application a token for the account the user authorised, and the service checks it before it lets
// that account in. The service's --provider-key replaces it.
inline constexpr const char* kProviderKey = "kelvaro-stand-in-login-providers";

// The access token of `provider` ("qq", "weibo", "taobao") for the account `id`:
// "pt1." + lowercase hex HMAC-SHA256(key, provider + ":" + id).
std::string providerToken(std::string_view key, std::string_view provider, std::string_view id);

}  // namespace base
