// What the server asks of the computer it runs on: its regional settings and its name.
#pragma once

#include <QString>

namespace vellum::webserver {

enum class LocaleScope { System = 1, User = 2 };

enum class LocaleInformation {
    DecimalSeparator = 14,
    ThousandsSeparator = 15,
    CurrencySymbol = 20,
    ShortDate = 31,
    LongDate = 32,
};

// Empty for information that is not known.
QString GetLocaleString(LocaleInformation information, LocaleScope scope);
QString GetDecimalSeparator(LocaleScope scope);

QString GetLocalComputerName();

} // namespace vellum::webserver
