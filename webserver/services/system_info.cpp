/*
 * Answers from QLocale, for the user or for the system, and passes on the computer's name.
 */
#include "webserver/services/system_info.h"

#include "platform/core/computer_name.h"
#include "platform/core/user_locale.h"

namespace vellum::webserver {

QString GetLocaleString(LocaleInformation information, LocaleScope scope)
{
    // Any scope other than User reads the system's settings.
    const auto locale = scope == LocaleScope::User ? UserLocale() : SystemLocale();
    switch (information) {
    case LocaleInformation::DecimalSeparator:
        return locale.decimalPoint();
    case LocaleInformation::ThousandsSeparator:
        return locale.groupSeparator();
    case LocaleInformation::CurrencySymbol:
        return locale.currencySymbol();
    case LocaleInformation::ShortDate:
        return locale.dateFormat(QLocale::ShortFormat);
    case LocaleInformation::LongDate:
        return locale.dateFormat(QLocale::LongFormat);
    }
    // Each enumerator returns above, so only a number cast to the type gets here. Without a
    // default label a compiler can warn when a new enumerator has no case.
    return {};
}

QString GetDecimalSeparator(LocaleScope scope)
{
    return GetLocaleString(LocaleInformation::DecimalSeparator, scope);
}

QString GetLocalComputerName()
{
    return ComputerName();
}

} // namespace vellum::webserver
