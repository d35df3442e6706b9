#include "core/PasswordVerifier.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <optional>

namespace PasswordVerifier {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr qint64 kMinIterations = 100000;
// Far above what we write, yet low enough that one try never holds the window up for long.
constexpr qint64 kMaxIterations = 2000000;

using Key = std::array<unsigned char, kKeyBytes>;

struct Parts {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// Wipes a byte array that held key material before its memory is given back.
struct Wiper {
    QByteArray& bytes;
    ~Wiper() { OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size())); }
};

bool derive(const QString& password, const QByteArray& salt, int iterations, Key& key) {
    QByteArray bytes = password.toUtf8();
    Wiper wipe{bytes};
    return PKCS5_PBKDF2_HMAC(bytes.constData(), static_cast<int>(bytes.size()),
                             reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                             iterations, EVP_sha256(), kKeyBytes, key.data()) == 1;
}

std::optional<QByteArray> decodeBase64(const QString& text) {
    // Strict: a damaged salt or key must not be read as some other bytes.
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || text.isEmpty()) {
        return std::nullopt;
    }
    return *result;
}

std::optional<int> parseIterations(const QString& text) {
    if (text.isEmpty() || text.size() > 8 || text.startsWith(QLatin1Char('0'))) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        value = value * 10 + (c.unicode() - '0');
    }
    if (value < kMinIterations || value > kMaxIterations) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<Parts> parse(const QString& verifier) {
    if (verifier.size() > 200) {
        return std::nullopt;
    }
    const QStringList fields = verifier.split(QLatin1Char('$'));
    if (fields.size() != 4 || fields[0] != kScheme) {
        return std::nullopt;
    }
    const auto iterations = parseIterations(fields[1]);
    const auto salt = decodeBase64(fields[2]);
    const auto key = decodeBase64(fields[3]);
    if (!iterations || !salt || salt->size() != kSaltBytes || !key || key->size() != kKeyBytes) {
        return std::nullopt;
    }
    return Parts{*iterations, *salt, *key};
}

} // namespace

QString make(const QString& password) {
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) {
        return {};
    }
    Key key{};
    if (!derive(password, salt, kIterations, key)) {
        return {};
    }
    const QByteArray keyBytes(reinterpret_cast<const char*>(key.data()), kKeyBytes);
    OPENSSL_cleanse(key.data(), key.size());
    return kScheme + QLatin1Char('$') + QString::number(kIterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(keyBytes.toBase64());
}

bool isWellFormed(const QString& verifier) {
    return parse(verifier).has_value();
}

bool matches(const QString& verifier, const QString& entry) {
    const auto parts = parse(verifier);
    if (!parts) {
        return false;
    }
    Key key{};
    const bool derived = derive(entry, parts->salt, parts->iterations, key);
    const bool equal = derived && CRYPTO_memcmp(key.data(), parts->key.constData(), kKeyBytes) == 0;
    OPENSSL_cleanse(key.data(), key.size());
    return equal;
}

} // namespace PasswordVerifier
