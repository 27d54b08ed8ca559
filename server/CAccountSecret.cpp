/*
 * Makes an account secret from four 32-bit words of the system random generator, written as 32 hex
 * digits. It hashes secrets to SHA-256 in 64 hex digits. It checks a candidate by hashing it and
 * OR-ing the XOR of every character, so the loop always runs over the full length.
 */
#include "CAccountSecret.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

std::string CAccountSecret::Generate() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof words);
    return bytes.toHex().toStdString();
}

std::string CAccountSecret::Hash(std::string_view secret) {
    QByteArray digest = QCryptographicHash::hash(QByteArray(secret.data(), static_cast<qsizetype>(secret.size())),
                                                 QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}

bool CAccountSecret::Matches(std::string_view storedHash, std::string_view secret) {
    // An empty stored hash, as Find reports for accounts that have no secret yet, never matches.
    if (storedHash.empty() || secret.empty()) return false;
    std::string hash = Hash(secret);
    if (hash.size() != storedHash.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < hash.size(); ++i)
        diff |= static_cast<unsigned char>(hash[i] ^ storedHash[i]);
    return diff == 0;
}
