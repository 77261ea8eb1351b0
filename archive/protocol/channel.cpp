/*
 * Sends one encoded call as an HTTP POST and turns whatever comes back into an answer or an Error.
 * Send encodes the call and hands Exchange a function that reads the answer; Exchange has Post do
 * the transport, then judges the response by content type, status and body. The visitor's address
 * is kept for each thread, so it must be set on the thread that makes the call.
 */
#include "archive/protocol/channel.h"

#include "archive/protocol/failure.h"
#include "platform/http/client_address.h"

namespace vellum::protocol {

Channel::Channel(const QString& url, std::chrono::milliseconds timeOut,
                 std::optional<std::chrono::milliseconds> turnWait)
    : m_url(url)
    , m_turnWait(turnWait)
    , m_client(url, timeOut)
{
}

QByteArray& CallsOnBehalfOf()
{
    // The reference gives direct access to the thread's own value, which stays in force for later
    // calls until it is set again, so whoever changes it has to put the earlier one back.
    thread_local QByteArray address;
    return address;
}

http::Response Channel::Post(const char* path, const QByteArray& body)
{
    http::Headers headers = {{"Content-Type", ContentType}};
    if (const auto& visitor = CallsOnBehalfOf(); !visitor.isEmpty())
        headers.append({http::ForwardedForHeader, visitor});
    if (m_turnWait)
        headers.append({TurnWaitHeader, QByteArray::number(m_turnWait->count())});
    try {
        return m_client.Send(
            {.method = "POST", .target = QByteArray(CallPrefix) + path, .headers = headers, .body = body});
    } catch (const Error& error) {
        // An Error of the client leaves here as one of the three codes that IsWarning accepts, so
        // callers can tell a failed way from a refusal.
        if (error.Is(http::ClientError::TimedOut))
            throw Failure(ArchiveError::TimedOut, QString("The archive at %1 did not answer in time.").arg(m_url));
        if (error.Is(http::ClientError::TooLarge))
            throw Failure(ArchiveError::BadAnswer, QString("The answer of the archive at %1 is too large.").arg(m_url));
        // The reason tells an untrusted certificate from an archive that is down.
        const QString reason = error.Is(http::ClientError::Broken) ? ' ' + error.Description() : QString();
        throw Failure(ArchiveError::Unreachable, QString("The archive at %1 cannot be reached.").arg(m_url) + reason);
    }
}

void Channel::Exchange(const char* path, const QByteArray& body, const std::function<void(Reader&)>& readAnswer)
{
    if (body.size() > MaxRequestSize)
        throw Failure(ArchiveError::BadRequest, "The request is too large for the archive.");

    const auto response = Post(path, body);
    // This comes before the status is looked at, so that the HTML error page of a proxy is not
    // read as a Refusal.
    if (http::FindHeader(response.headers, "Content-Type") != ContentType) {
        throw Failure(ArchiveError::BadAnswer, QString("What answers at %1 is not an archive (HTTP status %2).")
                                                   .arg(m_url, QString::number(static_cast<int>(response.status))));
    }

    // The refusal is only stored inside Attempt and raised after it. Raised inside, it would be
    // caught there and reported as an unreadable answer.
    std::optional<Refusal> refusal;
    const auto unreadable = Attempt([&] {
        Reader reader(response.body);
        if (response.status == http::Status::Ok)
            readAnswer(reader);
        else
            refusal = reader.Read<Refusal>();
        reader.ExpectEnd();
    });
    if (unreadable)
        throw Failure(ArchiveError::BadAnswer, QString("The answer of the archive at %1 cannot be read.").arg(m_url));
    // The archive's own number and words reach the caller unchanged.
    if (refusal)
        throw Failure(static_cast<ArchiveError>(refusal->number), refusal->description);
}

} // namespace vellum::protocol
