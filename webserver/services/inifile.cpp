/*
 * Reads and writes a settings file through the profile functions, at a section and key held as a
 * cursor. Read and Write move that cursor and leave it there, and Read replaces the default as
 * well; the form position methods build on both and put back what they moved. Writes and removals
 * leave their result in m_lastReturnCode, which plain reads do not touch.
 */
#include "webserver/services/inifile.h"

#include "platform/core/error.h"
#include "platform/core/number_text.h"
#include "platform/pages/profile.h"

#include <QScopedValueRollback>

namespace vellum::webserver {
namespace {

namespace profile = pages::profile;

constexpr qsizetype MaxListLength = 8191;
constexpr int ScreenMarginPixels = 4;

// The names A and B become A, NUL, B, NUL. A long list is cut to 8190 characters before the last
// NUL is added, so its final name may be incomplete.
QString JoinNames(const QStringList& names)
{
    if (names.isEmpty())
        return {};
    return names.join(QChar::Null).left(MaxListLength - 1) + QChar(QChar::Null);
}

qint32 RequiredNumber(const Variant& value)
{
    if (value.IsEmpty())
        throw Error(ErrorCode::InvalidArgument);
    return value.ToLong();
}

// One axis of a window, so that width and height are fitted by the same code.
struct Span
{
    int start;
    int length;
};

// Moves the span onto the screen, and shortens it only when it is too long for that.
Span FitToScreen(Span span, int screenLength, int twipsPerPixel)
{
    const int margin = ScreenMarginPixels * twipsPerPixel;
    const int length = std::min(span.length, screenLength - 2 * margin);
    // With a screen of 15360 twips at 15 to the pixel, margin is 60. A window of 5000 starting at
    // 14000 moves back to 10300; one of 20000 is cut to 15240 and starts at 60. As length leaves
    // room for both margins, lastStart is never below margin, which std::clamp requires.
    const auto lastStart = qint64{screenLength} - margin - length;
    return {static_cast<int>(std::clamp<qint64>(span.start, margin, lastStart)), length};
}

} // namespace

cInifile::cInifile(QString path)
    : m_path(std::move(path))
{
}

QString cInifile::Value() const
{
    // The limit cuts the default as well as a stored value.
    return profile::ReadValue(m_path, m_section, m_key).value_or(m_default).left(MaxValueLength);
}

void cInifile::SetValue(QString value)
{
    // A NUL would end the text early for readers that stop at one, so it is dropped. The length is
    // not limited here, although Value() cuts what it reads, so callers must check it where that
    // matters.
    m_lastReturnCode = profile::WriteValue(m_path, m_section, m_key, value.remove(QChar::Null));
}

QString cInifile::Read(const QString& section, const QString& key, const QString& defaultValue)
{
    SetSection(section);
    SetKey(key);
    SetDefault(defaultValue);
    return Value();
}

void cInifile::Write(const QString& section, const QString& key, const QString& value)
{
    SetSection(section);
    SetKey(key);
    SetValue(value);
}

QString cInifile::INISection() const
{
    return JoinNames(profile::KeyNames(m_path, m_section));
}

QString cInifile::Sections() const
{
    return JoinNames(profile::SectionNames(m_path));
}

void cInifile::SetINISection(const QString&)
{
    DeleteSection();
}

qint32 cInifile::CLngDefault(const QString& text, qint32 defaultValue)
{
    const auto number = ParseNumber(text);
    if (!number)
        return defaultValue;
    // The optional tells a number that does not fit, which gives the default, from a real 0.
    return OrNothing([&] { return std::optional(RoundToLong(*number)); }).value_or(defaultValue);
}

void cInifile::DeleteKey()
{
    m_lastReturnCode = profile::RemoveKey(m_path, m_section, m_key);
}

void cInifile::DeleteSection()
{
    m_lastReturnCode = profile::RemoveSection(m_path, m_section);
}

QStringList cInifile::EnumerateCurrentSection() const
{
    return INISection().split(QChar::Null, Qt::SkipEmptyParts);
}

QStringList cInifile::EnumerateAllSections() const
{
    return Sections().split(QChar::Null, Qt::SkipEmptyParts);
}

void cInifile::SaveFormPosition(const Form& form)
{
    const QScopedValueRollback key(m_key);
    const auto write = [this](const char* name, int value) { Write(m_section, name, QString::number(value)); };
    const auto failure = Attempt([&] {
        const auto state = form.State();
        // A minimised window writes nothing, and a maximised one only its flag, so the last normal
        // bounds stay in the file.
        if (state != WindowState::Minimised)
            write("Maximised", state == WindowState::Maximised);
        if (state != WindowState::Normal)
            return;
        const auto bounds = form.Bounds();
        write("Left", bounds.left());
        write("Top", bounds.top());
        write("Width", bounds.width());
        write("Height", bounds.height());
    });
    if (failure)
        m_lastReturnCode = 0;
}

void cInifile::LoadFormPosition(Form& form, const Variant& minimumWidth, const Variant& minimumHeight)
{
    const QScopedValueRollback key(m_key);
    const QScopedValueRollback defaultValue(m_default);
    // The minimums are converted first, so a missing one fails before the file is read or the form
    // touched.
    if (Attempt([&] { RestorePosition(form, {RequiredNumber(minimumWidth), RequiredNumber(minimumHeight)}); }))
        m_lastReturnCode = 0;
}

void cInifile::RestorePosition(Form& form, QSize minimum)
{
    // "FAIL" is no number, so a missing key ends in the form's own value: without a stored Width,
    // own.width() is used.
    const auto read = [this](const char* name, int own) { return CLngDefault(Read(m_section, name, "FAIL"), own); };
    const auto own = form.Bounds();
    const auto size = QSize(read("Width", own.width()), read("Height", own.height())).expandedTo(minimum);
    const auto screen = form.ScreenSize();
    const auto pixel = form.TwipsPerPixel();

    const auto across = FitToScreen({read("Left", own.left()), size.width()}, screen.width(), pixel.width());
    const auto down = FitToScreen({read("Top", own.top()), size.height()}, screen.height(), pixel.height());
    // On a screen too small for the minimum the form stays where it is, though it may still be
    // maximised below.
    if (across.length >= minimum.width() && down.length >= minimum.height())
        form.Move({across.start, down.start, across.length, down.length});
    if (read("Maximised", 0) != 0)
        form.SetState(WindowState::Maximised);
}

} // namespace vellum::webserver
