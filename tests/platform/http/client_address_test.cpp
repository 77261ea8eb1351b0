/*
 * Checks how a visitor's address and scheme are worked out from a request's peer and its
 * forwarding headers, and how addresses are spelled and grouped. The headers count only when the
 * peer is on the list of trusted proxies given with each call; otherwise the peer itself and plain
 * http stand. Within a header the last entry is read first, since each proxy appends to what it
 * was sent.
 */
#include "platform/http/client_address.h"
#include "tests/support/common/testing.h"

namespace vellum::test {

using namespace http;

namespace {

Request From(const QByteArray& peer, const Headers& headers = {})
{
    return {.headers = headers, .peer = peer};
}

} // namespace

TEST(ClientAddress, IsTheConnectionsUnlessATrustedProxyNamesAnother)
{
    const Headers forwarded = {{"X-Forwarded-For", "10.0.0.9, 192.0.2.7"}};
    EXPECT_EQ(ClientAddress(From("127.0.0.1", forwarded), {}), "127.0.0.1");
    EXPECT_EQ(ClientAddress(From("127.0.0.2", forwarded), {"127.0.0.1"}), "127.0.0.2");
    EXPECT_EQ(ClientAddress(From("127.0.0.1", forwarded), {"::1", " 127.0.0.1 "}), "192.0.2.7")
        << "the address that the proxy itself added, not one that its caller made up";
    // An IPv4 peer in its IPv6-mapped form still matches the plain IPv4 entry in the list.
    EXPECT_EQ(ClientAddress(From("::ffff:127.0.0.1", forwarded), {"127.0.0.1"}), "192.0.2.7");
    EXPECT_EQ(ClientAddress(From("127.0.0.1"), {"127.0.0.1"}), "127.0.0.1");
    EXPECT_EQ(ClientAddress(From("127.0.0.1", forwarded), {"127.0.0.1", "192.0.2.7"}), "10.0.0.9")
        << "a chain of trusted proxies";
    // With every entry trusted, the leftmost is the answer, not the peer.
    EXPECT_EQ(ClientAddress(From("127.0.0.1", forwarded), {"127.0.0.1", "192.0.2.7", "10.0.0.9"}), "10.0.0.9");

    // Headers of one name, in whatever letter case, are read in order as one list, so the last
    // entry of the second header decides.
    const Headers two = {{"x-forwarded-for", "198.51.100.1"}, {"X-Forwarded-For", "10.0.0.9,[2001:DB8::1]"}};
    EXPECT_EQ(ClientAddress(From("127.0.0.1", two), {"127.0.0.1"}), "2001:db8::1");
    for (const QByteArray value : {"", "10.0.0.9, ", "10.0.0.9, nobody", "999.1.1.1", "10.0.0.9;192.0.2.7"})
        EXPECT_EQ(ClientAddress(From("127.0.0.1", {{"X-Forwarded-For", value}}), {"127.0.0.1"}), "127.0.0.1")
            << value.constData();
    EXPECT_EQ(ClientAddress(From(""), {"127.0.0.1"}), "") << "an empty peer is nobody's proxy";
}

TEST(VisitorScheme, IsHttpsOnlyWhereATrustedProxySaysSo)
{
    // The last value decides here too: "https, http" gives http, and so do two headers in that
    // order.
    const std::tuple<const char*, Headers, const char*> cases[] = {
        {"127.0.0.1", {{"X-Forwarded-Proto", "https"}}, "https"},
        {"::ffff:127.0.0.1", {{"x-forwarded-proto", " HTTPS "}}, "https"},
        {"127.0.0.2", {{"X-Forwarded-Proto", "https"}}, "http"},
        {"127.0.0.1", {}, "http"},
        {"127.0.0.1", {{"X-Forwarded-Proto", "http"}}, "http"},
        {"127.0.0.1", {{"X-Forwarded-Proto", "https, http"}}, "http"},
        {"127.0.0.1", {{"X-Forwarded-Proto", "http,https"}}, "https"},
        {"127.0.0.1", {{"X-Forwarded-Proto", "https"}, {"X-Forwarded-Proto", "http"}}, "http"},
        {"127.0.0.1", {{"X-Forwarded-Proto", "httpsx"}}, "http"},
        {"", {{"X-Forwarded-Proto", "https"}}, "http"},
    };
    for (const auto& [peer, headers, scheme] : cases)
        EXPECT_EQ(VisitorScheme(From(peer, headers), {"127.0.0.1"}), scheme)
            << peer << " " << headers.value(0).value.constData();
}

TEST(ClientAddress, IsSpelledOneWay)
{
    EXPECT_EQ(NormalAddress(" 192.0.2.7:8080"), "192.0.2.7");
    EXPECT_EQ(NormalAddress("[::FFFF:192.0.2.7]:80"), "192.0.2.7");
    EXPECT_EQ(NormalAddress("2001:0db8:0:0::1"), "2001:db8::1");
    for (const char* text : {"", "localhost", "1.2.3", "[::1", "1.2.3.4:5:6"})
        EXPECT_EQ(NormalAddress(text), "") << text;
}

TEST(AddressKey, CountsAnIPv6AddressByItsSlash64)
{
    // The first four groups make the key. A mapped IPv4 address is unwrapped first, or all of them
    // would share ::/64.
    const std::pair<const char*, const char*> cases[] = {
        {"192.0.2.7", "192.0.2.7"},
        {"::ffff:192.0.2.7", "192.0.2.7"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"[2001:DB8:1:2::ffff]", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ff00:ff:ff:ff", "2001:db8:1:2::/64"},
        {"::1", "::/64"},
        {"no address", "no address"},
    };
    for (const auto& [address, key] : cases)
        EXPECT_EQ(AddressKey(address), key) << address;
}

} // namespace vellum::test
