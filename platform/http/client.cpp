/*
 * Turns a Request into one blocking libcurl transfer and gives back its Response. Send sets the
 * options afresh on a curl handle that lives as long as the client; during the transfer libcurl
 * calls TakeHeader and TakeBody, which fill a Download on Send's stack. A failed transfer becomes
 * an Error through ErrorFor. The handle has no lock, so two calls of Send must not overlap.
 */
#include "platform/http/client.h"

#include "platform/core/error.h"
#include "platform/core/large_buffer.h"

#include <curl/curl.h>

namespace vellum::http {

namespace {

constexpr auto Source = "Vellum.Http";

struct Download
{
    CURL* curl;
    qsizetype maxSize;
    Response response;
};

// Called for each header line, whose length is the third argument, since libcurl's second is
// always 1. A line without a colon, such as the blank one at the end, adds nothing.
size_t TakeHeader(char* data, size_t, size_t size, void* download)
{
    const QByteArray line(data, static_cast<qsizetype>(size));
    if (const auto colon = line.indexOf(':'); colon > 0)
        static_cast<Download*>(download)->response.headers.append({line.first(colon), line.mid(colon + 1).trimmed()});
    return size;
}

size_t TakeBody(char* data, size_t, size_t size, void* state)
{
    auto& download = *static_cast<Download*>(state);
    QByteArray& body = download.response.body;
    curl_off_t announced = 0;
    curl_easy_getinfo(download.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    // The announced length is -1 when the answer gives none, so what has really come counts too.
    // With a limit of 1000, an announced 5000 fails at its first piece, and an unannounced body at
    // the piece that takes it past 1000. Returning 0 makes libcurl stop with CURLE_WRITE_ERROR.
    if (std::max<qsizetype>(announced, body.size() + static_cast<qsizetype>(size)) > download.maxSize)
        return 0;

    try {
        if (body.isEmpty() && announced > 0)
            ReserveLarge(body, announced);
        body.append(data, static_cast<qsizetype>(size));
        return size;
    } catch (const std::bad_alloc&) {
        // An exception must not pass through libcurl's C code, so a lack of memory also ends the
        // transfer, and ErrorFor gives it as TooLarge.
        return 0;
    }
}

Error ErrorFor(CURLcode code, const QString& url)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return {ClientError::TimedOut, Source, QString("%1 did not answer in time.").arg(url)};
    case CURLE_WRITE_ERROR:
        return {ClientError::TooLarge, Source, QString("The answer of %1 is too large.").arg(url)};
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return {ClientError::Unreachable, Source, QString("%1 cannot be reached.").arg(url)};
    default:
        return {ClientError::Broken, Source, QString("The connection failed: %1.").arg(curl_easy_strerror(code))};
    }
}

// libcurl copies the strings but not the list, so the caller keeps the result until the transfer
// is over.
auto ListOf(const Headers& headers)
{
    // Waiting for a "100 Continue" would cost a round trip.
    curl_slist* list = curl_slist_append(nullptr, "Expect:");
    for (const Header& header : headers)
        list = curl_slist_append(list, (header.name + ": " + header.value).constData());
    return std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>(list, curl_slist_free_all);
}

CURL* NewCurl()
{
    // Runs once in the process, even when several threads make their first clients together. A
    // failure is remembered, so later clients fail too.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CURL* curl = ready ? curl_easy_init() : nullptr;
    if (!curl)
        throw Error(ErrorCode::Internal, "The HTTP library cannot start.");
    return curl;
}

} // namespace

class Client::Handle
{
public:
    QString baseUrl;
    std::chrono::milliseconds timeOut;
    qsizetype maxResponseSize;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl{NewCurl(), curl_easy_cleanup};
};

Client::Client(const QString& baseUrl, std::chrono::milliseconds timeOut, qsizetype maxResponseSize)
    : m_handle(new Handle{baseUrl, timeOut, maxResponseSize})
{
}

Client::~Client() = default;

Response Client::Send(const Request& request)
{
    CURL* curl = m_handle->curl.get();
    Download download{curl, m_handle->maxResponseSize};
    const auto headers = ListOf(request.headers);

    // Drops the last request's method, body and headers, but keeps the open connection for reuse.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, (m_handle->baseUrl.toUtf8() + request.target).constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    // Requests carry passwords, and a proxy named in the environment is seldom meant for a plant's own network.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L << 10);
    // Covers the whole transfer, from connecting to the last byte of the body.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_handle->timeOut.count()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TakeHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &download);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TakeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
    if (request.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        // libcurl reads the body from here without copying it, so it must stay unchanged until the
        // transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
    }

    if (const CURLcode code = curl_easy_perform(curl); code != CURLE_OK)
        throw ErrorFor(code, m_handle->baseUrl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    download.response.status = static_cast<Status>(status);
    return std::move(download.response);
}

} // namespace vellum::http
