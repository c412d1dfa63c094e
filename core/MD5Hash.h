#pragma once
#include <string>
#include <string_view>

// The MD5 digest of every UTF-8 byte of `text` as 32 upper-case hexadecimal digits.
std::string MD5Hash(std::string_view text);
