/*
 * Hands the text to base::md5Hex, asking for upper-case digits.
 */
#include "core/MD5Hash.h"

#include "base/Md5.h"

std::string MD5Hash(std::string_view text) {
    return base::md5Hex(text, /*upperCase=*/true);
}
