// Carries calls to one archive over HTTP.
#pragma once

#include "archive/protocol/calls.h"
#include "archive/protocol/wire.h"
#include "platform/http/client.h"

#include <functional>
#include <optional>

namespace vellum::protocol {

inline constexpr std::chrono::milliseconds DefaultTimeOut = std::chrono::seconds(30);

// The address on whose behalf this thread's calls are made, which they send as X-Forwarded-For; empty for none. The
// archive believes it only from callers that it trusts.
QByteArray& CallsOnBehalfOf();

// For one thread at a time.
class Channel
{
public:
    // With a turn wait, the archive answers Busy rather than make a call wait longer for a password check.
    explicit Channel(const QString& url, std::chrono::milliseconds timeOut = DefaultTimeOut,
                     std::optional<std::chrono::milliseconds> turnWait = std::nullopt);

    const QString& Url() const { return m_url; }

    // Raises the archive's refusal, or a warning when no usable answer came.
    template <typename Call>
    typename Call::Answer Send(const Credentials& credentials, const Call& call)
    {
        typename Call::Answer answer{};
        Exchange(Call::Path, Encode(credentials, call), [&](Reader& reader) { reader.Get(answer); });
        return answer;
    }

private:
    void Exchange(const char* path, const QByteArray& body, const std::function<void(Reader&)>& readAnswer);
    http::Response Post(const char* path, const QByteArray& body);

    QString m_url;
    std::optional<std::chrono::milliseconds> m_turnWait;
    http::Client m_client;
};

} // namespace vellum::protocol
