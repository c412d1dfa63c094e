/*
 * Declares MD5 over a byte view, as 16 raw bytes or as 32 hex digits.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

std::array<uint8_t, 16> md5(std::string_view bytes);
std::string md5Hex(std::string_view bytes, bool upperCase = false);

}  // namespace base
