/*
 * Turns the settings file into typed values. ReadSettings fills the archive address, then the
 * template paths from a table, then the keys, lists and numbers. Numbers with a permitted range go
 * through ReadWholeNumber, which ReadConnectionsPerAddress also uses, so a bad value becomes the
 * default instead of stopping the caller. What has been reported about bad values is shared by the
 * whole process and guarded by a mutex, because sessions may read their settings at the same time.
 */
#include "webserver/application/settings.h"

#include "platform/http/listener.h"
#include "platform/pages/files.h"
#include "webserver/services/trace.h"

#include <map>
#include <mutex>

namespace vellum::webserver {
namespace {

// Ties a key of the "Templates" section to the field it fills. The member pointer lets one loop
// set all the paths, so a field without a row here would stay empty.
struct TemplateSetting
{
    const char* key;
    QString TemplatePaths::*path;
    const char* defaultPath;
};

// Two pairs share a default: the group login has its own toolbar and error page only when the
// settings name them.
constexpr TemplateSetting TemplateSettings[] = {
    {"Home", &TemplatePaths::Home, R"(Templates\LMW_Home.html)"},
    {"Login", &TemplatePaths::Login, R"(Templates\LMW_Login.html)"},
    {"Admin", &TemplatePaths::Admin, R"(Templates\LMW_Admin.html)"},
    {"Utility", &TemplatePaths::Utility, R"(Templates\LMW_Utility.html)"},
    {"Links", &TemplatePaths::Links, R"(Templates\LMW_Links.html)"},
    {"Corvane", &TemplatePaths::Corvane, R"(Templates\LMW_Corvane.html)"},
    {"Help", &TemplatePaths::Help, R"(Help\ZQH_Help_default.htm)"},
    {"Error", &TemplatePaths::Error, R"(Templates\LMW_Error.html)"},
    {"Message", &TemplatePaths::Message, R"(Templates\LMW_Message.html)"},
    {"Styles", &TemplatePaths::Styles, R"(Components\LMW_styles.css)"},
    {"Toolbar", &TemplatePaths::Toolbar, R"(Components\LMW_ToolBar.htt)"},
    {"GroupLoginToolbar", &TemplatePaths::GroupLoginToolbar, R"(Components\LMW_ToolBar.htt)"},
    {"Control", &TemplatePaths::Control, R"(Components\LMW_Control.htt)"},
    {"Footer", &TemplatePaths::Footer, R"(Components\LMW_Footer.htt)"},
    {"GroupLoginError", &TemplatePaths::GroupLoginError, R"(Templates\LMW_Error.html)"},
};

// Bounds are inclusive. The largest log size, 1,048,576 kilobytes, fits an int, so the narrowing
// in ReadSettings loses nothing.
constexpr qint32 MostArchiveTimeOut = 3600;
constexpr qint32 MostConnectionsPerAddress = 1'000'000;
constexpr qint32 LeastLogFileSize = 64;
constexpr qint32 MostLogFileSize = 1'048'576;

// Every session reads the settings as it begins, so a value out of range is told once, and again only after it was
// mended or changed. Keyed by the file too, since one process may serve several folders.
class MistakesTold
{
public:
    // Must be called for good values too: that is what clears the record, so that the same mistake
    // is reported if it comes back. With "abc" read twice, then "5", then "abc", and only "5" in
    // range, the first and the last "abc" are logged.
    void Note(const QString& file, const char* key, const QString& value, bool inRange, const QString& range,
              qint64 defaultValue)
    {
        const std::pair<QString, QString> where{file, key};
        // Held until the entry is written, so two sessions that meet the same bad value at once
        // log it only once.
        const std::lock_guard lock(m_mutex);
        if (inRange) {
            m_told.erase(where);
            return;
        }
        // The text is compared, not just the key: changing one bad value to another is reported
        // again.
        if (const auto told = m_told.find(where); told != m_told.end() && told->second == value)
            return;
        m_told.insert_or_assign(where, value);
        WriteEventLog(QString("%1=%2 in %3 is not %4, so the default %5 is used.")
                          .arg(key, value, pages::ResolvePath(file), range)
                          .arg(defaultValue),
                      EventType::Error);
    }

private:
    std::mutex m_mutex;
    std::map<std::pair<QString, QString>, QString> m_told; // the value told of, by file and key
};

// One record for the process, created at first use; a record for each call would log the same
// mistake at every session.
MistakesTold& Mistakes()
{
    static MistakesTold mistakes;
    return mistakes;
}

// A whole number from `least` to `most`, or else the default; an empty value is the default without a word.
qint64 ReadWholeNumber(cInifile& file, const char* key, qint64 least, qint64 most, const QString& range,
                       qint64 defaultValue)
{
    const auto text = file.Read("Settings", key).trimmed();
    bool isNumber = false;
    // Gives 0 for text that is no whole number, so `number` means something only while `isNumber`
    // is true.
    const auto number = text.toLongLong(&isNumber);
    // Empty text counts as in range, which keeps it out of the log and clears an earlier mistake,
    // yet it is no number and so yields the default. For ArchiveTimeOut, "" gives 5 silently, "0"
    // gives 5 with a log entry, and "7" gives 7.
    const bool inRange = text.isEmpty() || (isNumber && number >= least && number <= most);
    Mistakes().Note(file.Path(), key, text, inRange, range, defaultValue);
    return isNumber && inRange ? number : defaultValue;
}

} // namespace

Settings ReadSettings(cInifile& file)
{
    // Only the archive address is given here; the other fields begin with the defaults of their
    // declarations.
    Settings settings{ReadArchiveAddress(file)};
    for (const auto& setting : TemplateSettings)
        settings.templates.*setting.path = file.Read("Templates", setting.key, setting.defaultPath);

    settings.GroupLoginKey = cInifile::CLngDefault(file.Read("Settings", "GroupLoginKey", "0"));
    // What is enciphered under a negative key does not decipher.
    settings.LoginCookieKey = std::max(0, cInifile::CLngDefault(file.Read("Settings", "LoginCookieKey")));
    // Spaces after the commas are trimmed because MayRedirectTo compares whole host names. With no
    // hosts listed it refuses every address.
    for (const auto& host : file.Read("Settings", "RedirectHosts").split(u',', Qt::SkipEmptyParts))
        settings.RedirectHosts << host.trimmed();
    for (const auto& proxy : file.Read("Settings", "TrustedProxies").split(u',', Qt::SkipEmptyParts))
        settings.TrustedProxies << proxy.trimmed();
    settings.ArchiveTimeOut = std::chrono::seconds(ReadWholeNumber(
        file, "ArchiveTimeOut", 1, MostArchiveTimeOut,
        QString("a whole number of seconds from 1 to %1").arg(MostArchiveTimeOut), DefaultArchiveTimeOut.count()));
    settings.LogFileSize = static_cast<int>(
        ReadWholeNumber(file, "LogFileSize", LeastLogFileSize, MostLogFileSize,
                        QString("a whole number of kilobytes from %1 to %2").arg(LeastLogFileSize).arg(MostLogFileSize),
                        DefaultLogFileSize));
    return settings;
}

ArchiveAddress ReadArchiveAddress(cInifile& file)
{
    return {file.Read("Server", "Server", "Unknown."), file.Read("Server", "Project", "Unknown.")};
}

// Zero lies within the range and passes through as "no limit", while "-1" is logged and replaced
// by the default. A value accepted from the file is therefore never negative when it is cast.
unsigned ReadConnectionsPerAddress(cInifile& file)
{
    return static_cast<unsigned>(ReadWholeNumber(file, "ConnectionsPerAddress", 0, MostConnectionsPerAddress,
                                                 QString("a whole number from 0 to %1").arg(MostConnectionsPerAddress),
                                                 http::DefaultConnectionsPerAddress));
}

} // namespace vellum::webserver
