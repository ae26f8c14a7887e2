#pragma once

#include <QString>

// Seals short secrets (proxy and server passwords) with a key that belongs to
// the user: $XDG_CONFIG_HOME/veldana-client/secret.key, mode 0600, made on
// first use. The settings file only ever holds the sealed text.
namespace secretbox {

inline constexpr const char *SealedPrefix = "sealed:";

bool isSealed(const QString &stored);
// Throws AppError when the key cannot be read or made.
QString seal(const QString &plain);
// A plain (unsealed) value is returned unchanged; a sealed value that does not
// open with this user's key gives an empty string.
QString open(const QString &stored);

QString keyPath();

}  // namespace secretbox
