/*
 * Works out the address and scheme of a request's sender by comparing addresses as text. That only
 * works because NormalAddress first gives each one a single spelling, both for the connection's
 * peer and for the configured proxies. Forwarding headers are read only once the peer is found
 * among those proxies.
 */
#include "platform/http/client_address.h"

#include <algorithm>

#include <arpa/inet.h>

namespace vellum::http {

QByteArray NormalAddress(QByteArrayView text)
{
    auto address = text.trimmed();
    if (address.startsWith('[')) {
        const auto end = address.indexOf(']');
        address = end < 0 ? QByteArrayView() : address.sliced(1, end - 1);
    } else if (address.count(':') == 1) {
        address = address.first(address.indexOf(':'));
    }
    const QByteArray terminated = address.toByteArray();
    char spelling[INET6_ADDRSTRLEN] = "";
    if (in_addr ipv4{}; inet_pton(AF_INET, terminated.constData(), &ipv4) == 1)
        return inet_ntop(AF_INET, &ipv4, spelling, sizeof spelling);
    in6_addr ipv6{};
    if (inet_pton(AF_INET6, terminated.constData(), &ipv6) != 1)
        return {};
    if (IN6_IS_ADDR_V4MAPPED(&ipv6))
        return inet_ntop(AF_INET, &ipv6.s6_addr[12], spelling, sizeof spelling);
    return inet_ntop(AF_INET6, &ipv6, spelling, sizeof spelling);
}

QByteArray AddressKey(QByteArrayView address)
{
    const auto normal = NormalAddress(address);
    in6_addr ipv6{};
    if (!normal.contains(':') || inet_pton(AF_INET6, normal.constData(), &ipv6) != 1)
        return normal.isEmpty() ? address.toByteArray() : normal;
    // Clears the lower 64 bits, so "2001:db8:1:2:3:4:5:6" becomes "2001:db8:1:2::/64".
    std::fill(std::begin(ipv6.s6_addr) + 8, std::end(ipv6.s6_addr), 0);
    char spelling[INET6_ADDRSTRLEN] = "";
    return inet_ntop(AF_INET6, &ipv6, spelling, sizeof spelling) + QByteArray("/64");
}

namespace {

QList<QByteArray> TrustedAddresses(const QStringList& trustedProxies)
{
    QList<QByteArray> trusted;
    for (const auto& proxy : trustedProxies) {
        if (const auto address = NormalAddress(proxy.toLatin1()); !address.isEmpty())
            trusted << address;
    }
    return trusted;
}

} // namespace

QByteArray ClientAddress(const Request& request, const QStringList& trustedProxies)
{
    const auto trusted = TrustedAddresses(trustedProxies);
    const auto peer = NormalAddress(request.peer);
    if (peer.isEmpty() || !trusted.contains(peer))
        return peer.isEmpty() ? request.peer : peer;

    // Several headers of the name read as one list, in their order. Each proxy adds its caller at the end.
    QList<QByteArray> hops;
    for (const auto& header : request.headers) {
        if (header.name.compare(ForwardedForHeader, Qt::CaseInsensitive) == 0)
            hops << header.value.split(',');
    }
    auto address = peer;
    while (!hops.isEmpty() && trusted.contains(address)) {
        const auto hop = NormalAddress(hops.takeLast());
        if (hop.isEmpty())
            break;
        address = hop;
    }
    return address;
}

QByteArray VisitorScheme(const Request& request, const QStringList& trustedProxies)
{
    const auto peer = NormalAddress(request.peer);
    if (peer.isEmpty() || !TrustedAddresses(trustedProxies).contains(peer))
        return "http";
    QByteArray scheme;
    for (const auto& header : request.headers) {
        // Each further header of the name replaces the value before it, so the last one counts.
        if (header.name.compare(ForwardedProtoHeader, Qt::CaseInsensitive) == 0)
            scheme = header.value.split(',').last().trimmed().toLower();
    }
    return scheme == "https" ? "https" : "http";
}

} // namespace vellum::http
