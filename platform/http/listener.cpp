#include "platform/http/listener.h"

#include "platform/core/error.h"
#include "platform/core/event_log.h"
#include "platform/http/listening_socket.h"

#include <microhttpd.h>

#include <netdb.h>
#include <sys/resource.h>

namespace vellum::http {

namespace {

// One request, from its first line until it is answered.
struct Exchange
{
    Request request;
    bool headRead = false;
    bool tooLarge = false;
};

void* BeginExchange(void*, const char* target, MHD_Connection*)
{
    auto* exchange = new Exchange;
    exchange->request.target = target;
    return exchange;
}

void EndExchange(void*, MHD_Connection*, void** exchange, MHD_RequestTerminationCode)
{
    delete static_cast<Exchange*>(std::exchange(*exchange, nullptr));
}

MHD_Result CollectHeader(void* headers, MHD_ValueKind, const char* name, const char* value)
{
    static_cast<Headers*>(headers)->append(Header{name, value});
    return MHD_YES;
}

QByteArray PeerOf(MHD_Connection* connection)
{
    const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    char host[INET6_ADDRSTRLEN] = "";
    if (info) {
        const socklen_t size = info->client_addr->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        getnameinfo(info->client_addr, size, host, sizeof host, nullptr, 0, NI_NUMERICHOST);
    }
    return host;
}

MHD_Result Send(MHD_Connection* connection, Response response)
{
    // The body is handed over rather than copied; it can be a million samples.
    auto body = std::make_unique<QByteArray>(std::move(response.body));
    MHD_Response* answer = MHD_create_response_from_buffer_with_free_callback_cls(
        body->size(), const_cast<char*>(body->constData()), [](void* owned) { delete static_cast<QByteArray*>(owned); },
        body.get());
    if (!answer)
        return MHD_NO;
    std::ignore = body.release();

    // The library refuses a header with a line break in it, so a value cannot add headers of its own.
    for (const Header& header : std::as_const(response.headers))
        MHD_add_response_header(answer, header.name.constData(), header.value.constData());
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(response.status), answer);
    MHD_destroy_response(answer);
    return queued;
}

// Every connection is a descriptor, and the usual allowance is only 1,024.
void AllowAllDescriptors()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

class Listener::Daemon
{
public:
    Daemon(Endpoint endpoint, Handler handler, const Limits& limits)
        : m_endpoint(std::move(endpoint))
        , m_handler(std::move(handler))
        , m_limits(limits)
    {
        AllowAllDescriptors();
        constexpr unsigned Flags =
            MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL | MHD_USE_ITC;
        // clang-format off
        m_daemon = MHD_start_daemon(Flags, 0, nullptr, nullptr, &Daemon::OnRequest, this,
            MHD_OPTION_LISTEN_SOCKET, OpenListeningSocket(m_endpoint),
            MHD_OPTION_CONNECTION_LIMIT, limits.connections,
            MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(limits.idleTime.count()),
            MHD_OPTION_URI_LOG_CALLBACK, &BeginExchange, nullptr,
            MHD_OPTION_NOTIFY_COMPLETED, &EndExchange, nullptr,
            MHD_OPTION_END);
        // clang-format on
        if (!m_daemon)
            throw Error(ErrorCode::InputOutput, "Cannot serve on " + m_endpoint.ToText());
    }

    ~Daemon() { MHD_stop_daemon(m_daemon); }
    Q_DISABLE_COPY_MOVE(Daemon)

    const Endpoint& Address() const { return m_endpoint; }

private:
    // Called once for the head, once for each piece of the body, and once more at its end.
    static MHD_Result OnRequest(void* self, MHD_Connection* connection, const char*, const char* method, const char*,
                                const char* piece, size_t* pieceSize, void** state)
    {
        const auto& daemon = *static_cast<Daemon*>(self);
        auto& exchange = *static_cast<Exchange*>(*state);
        Request& request = exchange.request;

        if (!std::exchange(exchange.headRead, true)) {
            request.method = method;
            request.peer = PeerOf(connection);
            MHD_get_connection_values(connection, MHD_HEADER_KIND, &CollectHeader, &request.headers);
            const auto announced = FindHeader(request.headers, "Content-Length").toULongLong();
            exchange.tooLarge = announced > static_cast<quint64>(daemon.m_limits.bodySize);
            if (!exchange.tooLarge)
                return MHD_YES;
        } else if (const auto size = static_cast<qsizetype>(std::exchange(*pieceSize, 0)); size > 0) {
            // No answer can be given in the middle of a body, so the excess is read and dropped.
            exchange.tooLarge |= request.body.size() + size > daemon.m_limits.bodySize;
            if (!exchange.tooLarge)
                request.body.append(piece, size);
            return MHD_YES;
        }
        return Send(connection, daemon.Answer(exchange));
    }

    Response Answer(const Exchange& exchange) const
    {
        if (exchange.tooLarge)
            return PlainText(Status::ContentTooLarge, "The request is too large.");
        try {
            return m_handler(exchange.request);
        } catch (const std::exception& error) {
            ReportEvent({"Vellum", EventType::Error, QString("A request failed: ") + error.what()});
            return PlainText(Status::InternalServerError, "The server could not answer the request.");
        }
    }

    Endpoint m_endpoint;
    Handler m_handler;
    Limits m_limits;
    MHD_Daemon* m_daemon = nullptr;
};

Listener::Listener(const Endpoint& endpoint, Handler handler, const Limits& limits)
    : m_daemon(std::make_unique<Daemon>(endpoint, std::move(handler), limits))
{
}

Listener::~Listener() = default;

const Endpoint& Listener::Address() const
{
    return m_daemon->Address();
}

} // namespace vellum::http
