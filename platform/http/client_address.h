// Who sent a request, when it may have come through a proxy.
#pragma once

#include "platform/http/message.h"

#include <QStringList>

namespace vellum::http {

inline constexpr char ForwardedForHeader[] = "X-Forwarded-For";
inline constexpr char ForwardedProtoHeader[] = "X-Forwarded-Proto";

// An IPv4 or IPv6 address in its usual spelling, an IPv4 address that IPv6 maps spelled as IPv4; empty when the text
// is no address. Square brackets, and a port behind an IPv4 address, are dropped.
QByteArray NormalAddress(QByteArrayView text);

// What a computer is known by when its requests are counted: an IPv4 address as it is, an IPv6 address by its /64
// prefix ("2001:db8:1:2::/64"), as one computer usually holds a whole /64 and could otherwise count as billions. Text
// that is no address stays as it is.
QByteArray AddressKey(QByteArrayView address);

// The connection's address, or, when that is one of `trustedProxies`, the last address of the request's
// X-Forwarded-For: the one that the proxy itself added. When that too is a trusted proxy, the one before it, and so on.
// Anybody else can write anything there, so it is believed from nobody else. What is no address ends the search, and
// the last trusted address stands.
QByteArray ClientAddress(const Request& request, const QStringList& trustedProxies);

// "https" when the connection comes from one of `trustedProxies` and the last value of the request's X-Forwarded-Proto,
// the one that the nearest proxy set, is "https"; "http" otherwise. From anybody else the header means nothing.
QByteArray VisitorScheme(const Request& request, const QStringList& trustedProxies);

} // namespace vellum::http
