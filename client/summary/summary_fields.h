// The fields that the summary can show as extra columns, and their values.
#pragma once

#include "client/foundation/attribute_bag.h"

#include <QStringList>

namespace vellum::client {

inline constexpr auto DescriptionField = "Description";

// Each name once, in the order first met. Deleted bags count too.
QStringList GetCommonFieldNames();
QStringList GetMetadataFieldNames(const AttributeBags& bags);
QStringList GetAggregateFieldNames(const AttributeBags& bags);

// On one line, and "-" when there is no such field. A display property goes before a metadata property of its name.
QString GetFieldText(const LMRAttribDspBag& bag, const QString& fieldName);

QString OnOneLine(QString text);

} // namespace vellum::client
