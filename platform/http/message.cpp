/*
 * Looks up headers, splits a request's target at its first "?" and builds plain text answers.
 */
#include "platform/http/message.h"

namespace vellum::http {

QByteArray FindHeader(const Headers& headers, QByteArrayView name)
{
    for (const Header& header : headers) {
        if (header.name.compare(name, Qt::CaseInsensitive) == 0)
            return header.value;
    }
    return {};
}

QByteArray Request::Path() const
{
    // Split before decoding, so that an encoded mark stays in the path: "/a%3Fb?x=1" gives "/a?b".
    const auto mark = target.indexOf('?');
    return QByteArray::fromPercentEncoding(mark < 0 ? target : target.first(mark));
}

QByteArray Request::Query() const
{
    const auto mark = target.indexOf('?');
    return mark < 0 ? QByteArray() : target.sliced(mark + 1);
}

Response PlainText(Status status, const QByteArray& text)
{
    return {status, {{"Content-Type", "text/plain; charset=utf-8"}}, text + '\n'};
}

} // namespace vellum::http
