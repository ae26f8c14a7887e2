#pragma once

#include <QByteArray>
#include <QString>

// The update module is a program the client starts, so it is started only
// when it carries the distributor's detached Ed25519 signature: the file
// name + ".sig" beside it, 64 bytes raw or as hex or base64 text, over the
// whole module file. The distributor's public key is a setting (32 bytes,
// hex or base64); nothing is trusted without it.
namespace update {

// The file that holds a module's signature.
QString SignaturePath(const QString &modulePath);

// Empty when the module at `modulePath` is signed by the holder of
// `publicKeyText`; otherwise the reason in Russian, ready to follow "Ошибка ".
QString VerifyModule(const QString &modulePath, const QString &signaturePath, const QString &publicKeyText);

// Key and signature text: hex or base64 of exactly `size` bytes (blanks
// around it ignored); empty when it is neither.
QByteArray DecodeKeyText(const QByteArray &text, int size);

// For the distributor's side (and the demo): the key pair of a 32-byte
// seed. The public key as hex.
QString PublicKeyOfSeed(const QByteArray &seed);
// Writes the module's signature (hex text, one line) to `signaturePath`;
// the reason of a failure, or empty.
QString SignModule(const QByteArray &seed, const QString &modulePath, const QString &signaturePath);

}  // namespace update
