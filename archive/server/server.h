// An archive on the network.
#pragma once

#include "archive/server/service.h"
#include "platform/http/listener.h"

namespace vellum::archive {

// Serves from its construction to its destruction.
class Server
{
public:
    // Raises when the file is no archive or the address cannot be had. The largest request is the protocol's, whatever
    // the limits say.
    Server(const QString& path, const http::Endpoint& endpoint, secrets::HashCost hashCost = secrets::HashCost::Normal,
           const Capacity& capacity = {}, http::Limits limits = {})
        : m_service(path, hashCost, capacity)
        , m_listener(
              endpoint, [this](const http::Request& request) { return m_service.Handle(request); },
              WithRequestSize(limits))
    {
    }

    const http::Endpoint& Address() const { return m_listener.Address(); }

private:
    static http::Limits WithRequestSize(http::Limits limits)
    {
        limits.bodySize = protocol::MaxRequestSize;
        return limits;
    }

    Service m_service;
    http::Listener m_listener;
};

} // namespace vellum::archive
