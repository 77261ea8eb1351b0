// A cursor on one settings file. It keeps no contents: every read and write goes to the file.
#pragma once

#include "platform/core/variant.h"

#include <QRect>
#include <QStringList>

namespace vellum::webserver {

enum class WindowState { Normal = 0, Minimised = 1, Maximised = 2 };

// A window whose position can be kept in a settings file. All lengths are in twips, and any member may raise.
class Form
{
public:
    virtual ~Form() = default;

    virtual QRect Bounds() const = 0;
    virtual void Move(const QRect& bounds) = 0;
    virtual WindowState State() const = 0;
    virtual void SetState(WindowState state) = 0;
    virtual QSize ScreenSize() const = 0;
    virtual QSize TwipsPerPixel() const = 0;
};

class cInifile
{
public:
    static constexpr qsizetype MaxValueLength = 254;

    explicit cInifile(QString path = {});

    // Of the last write; 0 when it failed.
    int LastReturnCode() const { return m_lastReturnCode; }
    bool Success() const { return m_lastReturnCode != 0; }

    const QString& Default() const { return m_default; }
    void SetDefault(QString text) { m_default = std::move(text); }
    const QString& Path() const { return m_path; }
    void SetPath(QString path) { m_path = std::move(path); }
    const QString& Key() const { return m_key; }
    void SetKey(QString key) { m_key = std::move(key); }
    const QString& Section() const { return m_section; }
    void SetSection(QString section) { m_section = std::move(section); }

    QString Value() const;
    void SetValue(QString value);

    // Moves the cursor, then reads or writes.
    QString Read(const QString& section, const QString& key, const QString& defaultValue = {});
    void Write(const QString& section, const QString& key, const QString& value);

    // The names of the section's keys, and of the file's sections, each followed by a NUL.
    QString INISection() const;
    QString Sections() const;
    // Removes the section; the text is not stored.
    void SetINISection(const QString& text);

    static qint32 CLngDefault(const QString& text, qint32 defaultValue = 0);

    void DeleteKey();
    void DeleteSection();
    QStringList EnumerateCurrentSection() const;
    QStringList EnumerateAllSections() const;

    // In the current section. A failure, such as a missing minimum, shows in LastReturnCode().
    void SaveFormPosition(const Form& form);
    void LoadFormPosition(Form& form, const Variant& minimumWidth = {}, const Variant& minimumHeight = {});

private:
    void RestorePosition(Form& form, QSize minimum);

    QString m_path;
    QString m_section;
    QString m_key;
    QString m_default;
    int m_lastReturnCode = 0;
};

} // namespace vellum::webserver
