// Password hashes of the embedded database's accounts.

#include <gtest/gtest.h>

#include <QByteArray>

#include "plant_db/PasswordHash.h"

namespace r14::plantdb {
namespace {

// Checks the key derivation against known results, then the stored form built on it. hashPassword
// keeps the salt and hash as hex together with the iteration count, and passwordMatches needs all
// of these to test a password. hex takes the length from the string, so zero bytes in a derived
// key do not cut it short.
std::string hex(const std::string& bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toHex().toStdString();
}

TEST(Pbkdf2Sha256, MatchesPublishedVectors) {
    struct Case {
        const char* password;
        const char* salt;
        int iterations;
        int length;
        const char* derived;
    };
    // The last case asks for 64 bytes, more than the 32 of one SHA-256 output, so it also covers
    // the joining of two blocks.
    const Case cases[] = {
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.password) + " " + std::to_string(c.iterations));
        EXPECT_EQ(hex(pbkdf2Sha256(c.password, c.salt, c.iterations, c.length)), c.derived);
    }
}

TEST(PasswordHash, MatchesOnlyTheSamePassword) {
    // The length 11 is four raw bytes plus the seven letters of "salgado".
    const PasswordHash stored = hashPassword("s3nha-Teste", std::string("\x01\x02\x03\x04salgado", 11), 64);
    EXPECT_EQ(stored.saltHex, "01020304" + QByteArray("salgado").toHex().toStdString());
    // 32 bytes written as hex make 64 digits.
    EXPECT_EQ(stored.hashHex.size(), 64u);
    EXPECT_TRUE(passwordMatches("s3nha-Teste", stored));
    for (const char* wrong : {"s3nha-teste", "s3nha-Teste ", "", "S3NHA-TESTE"}) EXPECT_FALSE(passwordMatches(wrong, stored));
    PasswordHash broken = stored;
    // A stored record with no iterations must match nothing, not even the right password.
    broken.iterations = 0;
    EXPECT_FALSE(passwordMatches("s3nha-Teste", broken));
}

TEST(PasswordHash, DependsOnTheSalt) {
    EXPECT_NE(hashPassword("igual", "sal-1", 16).hashHex, hashPassword("igual", "sal-2", 16).hashHex);
}

}  // namespace
}  // namespace r14::plantdb
