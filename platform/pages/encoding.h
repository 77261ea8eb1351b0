// Text on its way into a page or an address, and out of a query, a form or a cookie.
#pragma once

#include <QList>
#include <QString>

namespace vellum::pages {

// Safe between elements and in quoted attributes. "@" is escaped too, so that the text can never spell a tag.
QString HtmlEncode(QStringView text);

// As a form does it: a blank becomes a plus sign.
QString UrlEncode(const QString& text);

// False when a percent sign lacks its two digits or stands for NUL.
bool IsWellEncoded(QByteArrayView text);

struct NamedValue
{
    QString name;
    QString value;
};
using NamedValues = QList<NamedValue>;

// "a=1&b=x+y" and back.
NamedValues DecodeValues(const QByteArray& text);
QByteArray EncodeValues(const NamedValues& values);

// The first value of that name, in any letter case; empty when there is none.
QString FindValue(const NamedValues& values, QStringView name);

} // namespace vellum::pages
