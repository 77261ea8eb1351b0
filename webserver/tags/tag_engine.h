// Gives each "WC@" tag of a template its replacement. docs/template-tags.md describes the tags.
#pragma once

#include "platform/pages/web_class.h"
#include "webserver/application/page_state.h"

namespace vellum::webserver {

// Lives only while its tag is replaced. It refers to its texts rather than copying them: the file's name is shared by
// every session, and copying it would have every handler's thread write the same counter for every tag.
struct Tag
{
    const QString& name;
    const QString& contents;
    const QString& fileName;    // the page's template, relative to the language's folder
    const pages::WebItem* item; // may be null
};

class TagEngine
{
public:
    TagEngine(PageState& state, const pages::WebClass& application);

    // Whatever comes from the request, the session or the archive is escaped, so it is neither markup nor a tag.
    QString ProcessTagToken(const Tag& tag);
    // Raises when the attribute's ID is no number.
    QString ProcessAttributeTag(const QString& parameters) const;
    // The tag's contents with their own tags replaced, from the first one on, until one is not a complete pair.
    QString ProcessNestedTags(const Tag& outer);

private:
    PageState& m_state;
    const pages::WebClass& m_application;
    int m_nestingDepth = 0;
    int m_nestedTagsLeft = 0;
};

} // namespace vellum::webserver
