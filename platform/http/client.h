// Sends HTTP requests and waits for their answers without running an event loop.
#pragma once

#include "platform/http/message.h"

#include <QString>

#include <chrono>
#include <memory>

namespace vellum::http {

enum class ClientError : qint32 { Unreachable = 12029, TimedOut = 12002, Broken = 12030, TooLarge = 12152 };

// Keeps its connection open between requests, follows no redirect, and is for one thread at a time.
class Client
{
public:
    // `baseUrl` is put before every request's target: "http://host:8081".
    Client(const QString& baseUrl, std::chrono::milliseconds timeOut, qsizetype maxResponseSize = qsizetype(1) << 30);
    ~Client();
    Q_DISABLE_COPY_MOVE(Client)

    // Any status is an answer. Raises a ClientError when none comes within the time-out.
    Response Send(const Request& request);

private:
    class Handle;
    std::unique_ptr<Handle> m_handle;
};

} // namespace vellum::http
