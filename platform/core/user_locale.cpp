#include "platform/core/user_locale.h"

#include <mutex>
#include <optional>

namespace vellum {

namespace {

std::mutex localeMutex;
std::optional<QLocale> chosenLocale;

void ChooseLocale(const QLocale& locale)
{
    const std::scoped_lock lock(localeMutex);
    chosenLocale = locale;
}

} // namespace

QLocale SystemLocale()
{
    // Rebuilt from its name: Qt's own system locale asks the environment again at every call.
    static const QLocale locale = [] {
        const QLocale system = QLocale::system();
        return system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                               : QLocale(system.language(), system.script(), system.territory());
    }();
    return locale;
}

QLocale UserLocale()
{
    const std::scoped_lock lock(localeMutex);
    return chosenLocale ? *chosenLocale : SystemLocale();
}

ScopedLocale::ScopedLocale(const QLocale& locale)
    : m_previous(UserLocale())
{
    ChooseLocale(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale);
}

ScopedLocale::~ScopedLocale()
{
    ChooseLocale(m_previous);
}

QString ShortDatePattern()
{
    QString pattern = UserLocale().dateFormat(QLocale::ShortFormat);
    return pattern.contains(u"yyyy") ? pattern : pattern.replace("yy", "yyyy");
}

QString LongDatePattern()
{
    return UserLocale().dateFormat(QLocale::LongFormat);
}

QString TimePattern()
{
    // Only the kind of clock and the leading zero are the locale's, so that every time shown can be typed back in.
    const QString own = UserLocale().timeFormat(QLocale::ShortFormat);
    const bool padded = own.contains(u"hh", Qt::CaseInsensitive);
    if (own.contains(u"AP", Qt::CaseInsensitive))
        return padded ? "hh:mm:ss tt" : "h:mm:ss tt";
    return padded ? "HH:mm:ss" : "H:mm:ss";
}

QString GeneralDatePattern()
{
    return ShortDatePattern() + ' ' + TimePattern().replace("tt", "AM/PM");
}

} // namespace vellum
