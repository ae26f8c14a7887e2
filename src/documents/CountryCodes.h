#pragma once

#include <QString>

namespace documents {

// The digital code of a country (ОКСМ) by its short name, for the countries
// medicines commonly come from; empty for any other name.
QString countryCode(const QString &country);

}  // namespace documents
