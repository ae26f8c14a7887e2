/*
 * Signs and verifies whole module files with libsodium's detached Ed25519 signatures. Each public
 * function returns an empty string on success, or else a Russian reason. Verification checks the
 * key text and that both files exist, reads them, takes the signature as raw bytes or decoded
 * text, and then verifies it. Signing derives the key pair from a 32-byte seed and writes the
 * signature as hex through QSaveFile.
 */
#include "ModuleSignature.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sodium.h>

namespace update {
namespace {

constexpr int kKeyBytes = crypto_sign_PUBLICKEYBYTES;
constexpr int kSignatureBytes = crypto_sign_BYTES;
constexpr int kSeedBytes = crypto_sign_SEEDBYTES;

bool sodiumReady()
{
    // sodium_init returns 0 on the first call and 1 when already initialised, so repeated calls
    // count as ready; only -1 is a failure.
    return sodium_init() >= 0;
}

QString readAll(const QString &path, QByteArray &out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    out = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return f.errorString();
    return {};
}

// The pair is derived deterministically from the seed, so the same seed always gives the same
// public key. The secret half is returned through `secret` for the caller to wipe.
QByteArray keyPair(const QByteArray &seed, QByteArray &secret)
{
    QByteArray pub(crypto_sign_PUBLICKEYBYTES, '\0');
    secret = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char *>(pub.data()),
                             reinterpret_cast<unsigned char *>(secret.data()),
                             reinterpret_cast<const unsigned char *>(seed.constData()));
    return pub;
}

}  // namespace

QString SignaturePath(const QString &modulePath)
{
    return modulePath + QStringLiteral(".sig");
}

QByteArray DecodeKeyText(const QByteArray &text, int size)
{
    const QByteArray t = text.trimmed();
    // With size 32, hex text must be exactly 64 characters. The round-trip compare ignores case,
    // so upper-case hex is accepted too.
    if (t.size() == 2 * size) {
        const QByteArray bytes = QByteArray::fromHex(t);
        // fromHex skips what is not a digit: check it took every character.
        if (bytes.size() == size && bytes.toHex().compare(t, Qt::CaseInsensitive) == 0)
            return bytes;
    }
    // The text is tried as base64 when the hex test fails. A 64-character non-hex string decodes
    // to 48 bytes, not 32, so it yields empty.
    const auto b64 = QByteArray::fromBase64Encoding(t, QByteArray::AbortOnBase64DecodingErrors);
    if (b64 && b64.decoded.size() == size)
        return b64.decoded;
    return {};
}

QString VerifyModule(const QString &modulePath, const QString &signaturePath, const QString &publicKeyText)
{
    if (publicKeyText.trimmed().isEmpty())
        return QStringLiteral("не задан открытый ключ поставщика для проверки модуля обновления");
    const QByteArray key = DecodeKeyText(publicKeyText.toLatin1(), kKeyBytes);
    if (key.isEmpty())
        return QStringLiteral("неверный открытый ключ поставщика для проверки модуля обновления");
    const QString moduleName = QFileInfo(modulePath).fileName();
    const QString signatureName = QFileInfo(signaturePath).fileName();
    if (!QFile::exists(modulePath))
        return QStringLiteral("не найден модуль обновления %1").arg(moduleName);
    if (!QFile::exists(signaturePath))
        return QStringLiteral("не найдена подпись модуля обновления %1").arg(signatureName);
    QByteArray module;
    QByteArray sigFile;
    if (const QString e = readAll(modulePath, module); !e.isEmpty())
        return QStringLiteral("не удалось прочитать модуль обновления %1: %2").arg(moduleName, e);
    if (const QString e = readAll(signaturePath, sigFile); !e.isEmpty())
        return QStringLiteral("не удалось прочитать подпись модуля обновления %1: %2").arg(signatureName, e);
    // A file of exactly 64 bytes is taken as the raw signature. Anything else is decoded as text:
    // the hex line that SignModule writes is 129 bytes, and the trim in DecodeKeyText drops its
    // newline.
    const QByteArray sig = sigFile.size() == kSignatureBytes ? sigFile : DecodeKeyText(sigFile, kSignatureBytes);
    if (sig.isEmpty())
        return QStringLiteral("неверный формат подписи модуля обновления %1").arg(signatureName);
    if (!sodiumReady())
        return QStringLiteral("не удалось проверить подпись модуля обновления: libsodium не инициализирована");
    // The signature covers the entire file contents; any nonzero result means the module, the
    // signature and the key do not match.
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(sig.constData()),
                                    reinterpret_cast<const unsigned char *>(module.constData()),
                                    static_cast<unsigned long long>(module.size()),
                                    reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        return QStringLiteral("подпись модуля обновления %1 не прошла проверку").arg(moduleName);
    return {};
}

QString PublicKeyOfSeed(const QByteArray &seed)
{
    // A seed of the wrong length, or a libsodium that cannot be initialised, gives an empty string
    // rather than a key.
    if (seed.size() != kSeedBytes || !sodiumReady())
        return {};
    QByteArray secret;
    const QByteArray pub = keyPair(seed, secret);
    // The secret key is wiped at once; only the public half is returned.
    sodium_memzero(secret.data(), size_t(secret.size()));
    return QString::fromLatin1(pub.toHex());
}

QString SignModule(const QByteArray &seed, const QString &modulePath, const QString &signaturePath)
{
    if (seed.size() != kSeedBytes)
        return QStringLiteral("ключ подписи должен занимать %1 байта").arg(kSeedBytes);
    if (!sodiumReady())
        return QStringLiteral("libsodium не инициализирована");
    QByteArray module;
    if (const QString e = readAll(modulePath, module); !e.isEmpty())
        return QStringLiteral("не удалось прочитать %1: %2").arg(modulePath, e);
    QByteArray secret;
    // Only the secret half is needed here, so the returned public key is dropped.
    keyPair(seed, secret);
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(module.constData()),
                         static_cast<unsigned long long>(module.size()),
                         reinterpret_cast<const unsigned char *>(secret.constData()));
    sodium_memzero(secret.data(), size_t(secret.size()));
    // QSaveFile writes to a temporary file and replaces the target on commit. A failed write
    // therefore leaves any earlier signature file as it was.
    QSaveFile out(signaturePath);
    if (!out.open(QIODevice::WriteOnly) || out.write(sig.toHex() + '\n') < 0 || !out.commit())
        return QStringLiteral("не удалось записать %1: %2").arg(signaturePath, out.errorString());
    return {};
}

}  // namespace update
