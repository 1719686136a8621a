/*
 * Derives password hashes with PBKDF2 and checks passwords against stored ones. hashPassword keeps
 * salt and hash as hex text together with the iteration count; passwordMatches decodes them and
 * derives again with that stored count, so changing the default does not invalidate existing
 * hashes.
 */
#include "plant_db/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace r14::plantdb {

namespace {

QByteArray bytes(std::string_view text) { return QByteArray(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

std::string pbkdf2Sha256(std::string_view password, std::string_view salt, int iterations, int length) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, bytes(password));
    std::string derived;
    // Blocks are numbered from 1 and give 32 bytes each: a length of 40 takes two blocks, cut back
    // to 40 bytes at the end.
    for (quint32 block = 1; static_cast<int>(derived.size()) < length; ++block) {
        QByteArray input = bytes(salt);
        // PBKDF2 appends the block number to the salt as four bytes, highest first.
        input.append(static_cast<char>((block >> 24) & 0xff));
        input.append(static_cast<char>((block >> 16) & 0xff));
        input.append(static_cast<char>((block >> 8) & 0xff));
        input.append(static_cast<char>(block & 0xff));
        mac.reset();
        mac.addData(input);
        QByteArray u = mac.result();
        QByteArray t = u;
        // Starts at 1 because the first round is already in `t`.
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k) t[k] = static_cast<char>(t[k] ^ u[k]);
        }
        derived.append(t.constData(), static_cast<std::size_t>(t.size()));
    }
    derived.resize(static_cast<std::size_t>(length));
    return derived;
}

PasswordHash hashPassword(std::string_view password, std::string_view salt, int iterations) {
    const std::string derived = pbkdf2Sha256(password, salt, iterations);
    return {bytes(salt).toHex().toStdString(), bytes(derived).toHex().toStdString(), iterations};
}

bool passwordMatches(std::string_view password, const PasswordHash& stored) {
    if (stored.iterations <= 0) return false;
    const QByteArray salt = QByteArray::fromHex(bytes(stored.saltHex));
    const std::string expected = QByteArray::fromHex(bytes(stored.hashHex)).toStdString();
    // An empty stored hash is compared with 32 derived bytes, so the sizes differ and it matches
    // no password.
    const std::string actual =
        pbkdf2Sha256(password, std::string_view(salt.constData(), static_cast<std::size_t>(salt.size())),
                     stored.iterations, static_cast<int>(expected.empty() ? 32 : expected.size()));
    unsigned char difference = expected.size() == actual.size() ? 0 : 1;
    // Collects differences without leaving early, which keeps the time independent of their
    // position.
    for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected[i] ^ actual[i]);
    return difference == 0;
}

}  // namespace r14::plantdb
