#include "common/sha256.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

#include "common/text.h"

std::string sha256_hex(const std::string& bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("OpenSSL cannot compute a SHA-256 digest");
    constexpr unsigned kNibble = 0xFU;
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kLowerHex[digest[i] >> 4U];
        hex += kLowerHex[digest[i] & kNibble];
    }
    return hex;
}
