/*
 * Encrypts and decrypts short strings with libsodium's secretbox under one per-user key file. seal
 * and open each fetch the key through loadOrMakeKey, which reads it or creates it on first use. A
 * sealed value is the prefix followed by base64 of the nonce, then the authenticated ciphertext.
 */
#include "SecretBox.h"

#include "core/AppError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <sodium.h>

namespace secretbox {
namespace {

QByteArray loadOrMakeKey()
{
    // sodium_init may be called on every use; only a negative result means failure.
    if (sodium_init() < 0)
        throw AppError(QStringLiteral("Не удалось инициализировать библиотеку шифрования"));
    const QString path = keyPath();
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray key = f.readAll();
        // A key file of any other length is replaced by a fresh key, after which values sealed
        // under the old key no longer open.
        if (key.size() == crypto_secretbox_KEYBYTES)
            return key;
    }
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Не удалось создать ключ шифрования %1").arg(path));
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(key);
    if (!out.commit())
        throw AppError(QStringLiteral("Не удалось сохранить ключ шифрования %1").arg(path));
    return key;
}

}  // namespace

QString keyPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/veldana-client/secret.key");
}

bool isSealed(const QString &stored)
{
    return stored.startsWith(QLatin1String(SealedPrefix));
}

QString seal(const QString &plain)
{
    // An empty secret stays empty and unsealed, so open later returns it unchanged.
    if (plain.isEmpty())
        return {};
    const QByteArray key = loadOrMakeKey();
    const QByteArray msg = plain.toUtf8();
    // Layout: the 24-byte nonce, then the 16-byte MAC and ciphertext as crypto_secretbox_easy
    // writes them; sealing "abc" gives 24+16+3 = 43 bytes before base64.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + msg.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(msg.constData()),
                          size_t(msg.size()), nonce, reinterpret_cast<const unsigned char *>(key.constData()));
    return QLatin1String(SealedPrefix) + QString::fromLatin1(box.toBase64());
}

QString open(const QString &stored)
{
    if (!isSealed(stored))
        return stored;
    const QByteArray box = QByteArray::fromBase64(stored.mid(int(qstrlen(SealedPrefix))).toLatin1());
    // Anything shorter than nonce plus MAC cannot hold even an empty message and opens to an empty
    // string, as does a box whose MAC check fails.
    if (box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return {};
    const QByteArray key = loadOrMakeKey();
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const auto *cipher = nonce + crypto_secretbox_NONCEBYTES;
    const size_t cipherLen = size_t(box.size()) - crypto_secretbox_NONCEBYTES;
    QByteArray plain(qsizetype(cipherLen - crypto_secretbox_MACBYTES), '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), cipher, cipherLen, nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        return {};
    return QString::fromUtf8(plain);
}

}  // namespace secretbox
