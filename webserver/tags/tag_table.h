// The rule of each of the 46 tags.
#pragma once

#include "webserver/tags/tag_engine.h"

namespace vellum::webserver {

struct TagCall
{
    const Tag& tag;
    PageState& state;
    const pages::WebClass& application;
    TagEngine& engine;
};

// Raises when the replacement cannot be had.
using TagRule = QString (*)(const TagCall&);

// For a name such as "WC@HOMEURL", in any letter case. Null when there is no such tag.
TagRule FindTagRule(const QString& name);

} // namespace vellum::webserver
