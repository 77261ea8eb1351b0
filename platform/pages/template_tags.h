// Finds the tag pairs of a template, <WC@NAME>contents</WC@NAME>, and puts their replacements in their place.
#pragma once

#include <QString>

#include <functional>

namespace vellum::pages {

using TagReplacer = std::function<QString(const QString& tagName, const QString& tagContents)>;

// Names match in any letter case, and a tag that is never closed is left as it stands. Rescanning is bounded in depth
// and in the number of tags, so that a component which includes itself still ends.
QString ReplaceTags(QStringView text, const TagReplacer& replace, bool reScanReplacements);

} // namespace vellum::pages
