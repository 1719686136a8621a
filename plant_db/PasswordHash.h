#pragma once
// Password hashes of the embedded database's accounts: PBKDF2-HMAC-SHA256 over a per-account salt.

#include <string>
#include <string_view>

namespace r14::plantdb {

// PBKDF2 (RFC 8018) with HMAC-SHA256; returns `length` raw bytes.
std::string pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations, int length = 32);

struct PasswordHash {
    std::string saltHex;
    std::string hashHex;
    int iterations = 0;
};

inline constexpr int kPasswordIterations = 4096;

// `salt` is raw bytes chosen by the caller.
PasswordHash hashPassword(std::string_view password, std::string_view salt, int iterations = kPasswordIterations);

// Compares in time independent of where the hashes differ.
bool passwordMatches(std::string_view password, const PasswordHash& stored);

}  // namespace r14::plantdb
