/*
 * Replaces a tag by running the rule that FindTagRule gives for its name. A rule gets the engine
 * itself, so it can call ProcessNestedTags, which in turn calls ProcessTagToken for each inner
 * tag. This recursion is bounded by two counters in the engine, one for depth and one for the
 * number of tags replaced.
 */
#include "webserver/tags/tag_engine.h"

#include "platform/core/error.h"
#include "webserver/services/portal_lookups.h"
#include "webserver/tags/tag_parameters.h"
#include "webserver/tags/tag_table.h"

#include <QScopedValueRollback>

namespace vellum::webserver {
namespace {

// A component can hold the very tag that inserts it.
constexpr int MaxNestedTags = 500;
// The depth bounds the recursion, and the number above bounds the work of all levels together.
constexpr int MaxNestingDepth = 8;

// Start and length cover the whole pair, from the opening "<" to the closing ">", so that one
// replace removes both tags.
struct NestedTag
{
    qsizetype start;
    qsizetype length;
    QString name;
    QString contents;
};

// In "<WC@DATE>{dd}</WC@DATE>" the prefix is at 1, the opening tag ends at 8 and the closing one
// runs from 13 to 22. That gives start 0, length 23 and the contents "{dd}". An incomplete first
// pair gives nothing, even if complete ones follow.
std::optional<NestedTag> FirstNestedTag(const QString& text)
{
    const auto prefix = text.indexOf(u"WC@", 0, Qt::CaseInsensitive);
    if (prefix < 0)
        return std::nullopt;
    const auto start = text.lastIndexOf(u'<', prefix);
    const auto openingEnd = text.indexOf(u'>', prefix);
    if (start < 0 || openingEnd < 0)
        return std::nullopt;

    const auto name = text.sliced(prefix, openingEnd - prefix).trimmed();
    const auto close = text.indexOf(u'/' + name, openingEnd, Qt::CaseInsensitive);
    if (close < 0)
        return std::nullopt;
    const auto closingStart = text.lastIndexOf(u'<', close);
    const auto end = text.indexOf(u'>', close);
    // A "<" before the end of the opening tag means that the slash found has no "<" of its own.
    // The length of the contents would then be negative.
    if (closingStart < openingEnd || end < 0)
        return std::nullopt;
    return NestedTag{start, end + 1 - start, name, text.sliced(openingEnd + 1, closingStart - openingEnd - 1)};
}

} // namespace

// Both arguments are kept as references and must outlive the engine.
TagEngine::TagEngine(PageState& state, const pages::WebClass& application)
    : m_state(state)
    , m_application(application)
{
}

QString TagEngine::ProcessTagToken(const Tag& tag)
{
    const auto rule = FindTagRule(tag.name);
    if (!rule)
        return tag.contents;
    try {
        return rule({tag, m_state, m_application, *this});
    } catch (const Error&) {
        // A rule that raises is treated like an unknown name: the contents stay, so a template can
        // put a fallback between its tags.
        return tag.contents;
    }
}

QString TagEngine::ProcessAttributeTag(const QString& parameters) const
{
    // Both keys must be present, though only the value of AID= is used.
    const auto ids = ReadTwoKeys(parameters, u"AID=", u"IID=");
    if (!ids)
        return {};
    return ReadAttributeTag(m_state.app, m_state.settings.archive.server, m_state.user.Project(),
                            Variant(ids->first).ToLong(), m_state.portalCalls);
}

QString TagEngine::ProcessNestedTags(const Tag& outer)
{
    // Only the outermost call refills the allowance. Inner calls draw on what is left, or each
    // level would start with 500 again.
    if (m_nestingDepth == 0)
        m_nestedTagsLeft = MaxNestedTags;
    // Puts the depth back on every way out, including a raise.
    const QScopedValueRollback depth(m_nestingDepth, m_nestingDepth + 1);

    auto text = outer.contents;
    // The depth is already raised here, so levels 1 to 8 replace tags and a ninth returns its
    // contents unchanged.
    while (m_nestingDepth <= MaxNestingDepth && m_nestedTagsLeft > 0) {
        const auto tag = FirstNestedTag(text);
        if (!tag)
            break;
        --m_nestedTagsLeft;
        // The search starts again from the beginning, so tags that a replacement brings along are
        // replaced too. They keep the outer tag's file and item.
        text.replace(tag->start, tag->length, ProcessTagToken({tag->name, tag->contents, outer.fileName, outer.item}));
    }
    return text;
}

} // namespace vellum::webserver
