#include "platform/core/event_log.h"
#include "platform/http/client.h"
#include "platform/http/listener.h"
#include "tests/support/common/testing.h"

#include <QSemaphore>

using namespace std::chrono_literals;

namespace vellum::test {

using namespace http;

namespace {

QString UrlOf(const Listener& listener)
{
    return "http://" + listener.Address().ToText();
}

Response Echo(const Request& request)
{
    if (request.Path() == "/fail")
        throw Error(ErrorCode::Internal, "a secret reason");
    const Headers headers = {{"X-Seen", request.method + ' ' + request.Path() + ' ' + request.Query() + ' '
                                            + FindHeader(request.headers, "x-sent") + ' ' + request.peer},
                             {"X-Bad", "a\r\nX-Forged: b"}};
    return {Status::Ok, headers, request.body};
}

} // namespace

TEST(Http, CarriesARequestAndItsAnswer)
{
    const Listener listener({}, Echo);
    Client client(UrlOf(listener), 30s);
    const QByteArray body = QByteArray(300000, 'x') + '\0' + "end";

    const Response response = client.Send({"POST", "/a%20b?c=%26", {{"X-Sent", "yes"}}, body});
    EXPECT_EQ(response.status, Status::Ok);
    EXPECT_EQ(FindHeader(response.headers, "X-Seen"), "POST /a b c=%26 yes 127.0.0.1");
    EXPECT_EQ(FindHeader(response.headers, "X-Forged"), "");
    EXPECT_TRUE(response.body == body);
}

TEST(Http, BoundsSizesInBothDirections)
{
    const Listener listener({}, Echo, {.bodySize = 100});
    Client client(UrlOf(listener), 30s, 50);
    const QByteArray tooMuch(101, 'x');
    EXPECT_EQ(client.Send({"POST", "/", {}, tooMuch}).status, Status::ContentTooLarge);
    EXPECT_EQ(client.Send({"POST", "/", {{"Transfer-Encoding", "chunked"}}, tooMuch}).status, Status::ContentTooLarge);
    EXPECT_TRUE(Raises(ClientError::TooLarge, [&] { client.Send({"POST", "/", {}, QByteArray(51, 'x')}); }));
}

TEST(Http, LogsAFailedHandlerAndKeepsTheReasonFromTheVisitor)
{
    QString logged;
    const EventLogRedirect log([&](const LogEvent& event) { logged = event.text; });
    const Listener listener({}, Echo);

    const Response response = Client(UrlOf(listener), 30s).Send({"GET", "/fail"});
    EXPECT_EQ(response.status, Status::InternalServerError);
    EXPECT_FALSE(response.body.contains("secret"));
    EXPECT_TRUE(logged.contains("secret"));
}

TEST(Http, ABlockedHandlerHoldsUpOnlyItsOwnCaller)
{
    QSemaphore gate;
    const Listener listener({}, [&](const Request& request) {
        if (request.Path() == "/slow")
            gate.acquire();
        return Response();
    });
    const QSemaphoreReleaser openAtTheEnd(gate);

    EXPECT_TRUE(Raises(ClientError::TimedOut, [&] { Client(UrlOf(listener), 200ms).Send({"GET", "/slow"}); }));
    EXPECT_EQ(Client(UrlOf(listener), 30s).Send({}).status, Status::Ok);
}

TEST(Http, APortHasOneListenerAtATime)
{
    auto listener = std::make_unique<Listener>(Endpoint::Parse("127.0.0.1:0"), Echo);
    const Endpoint address = listener->Address();
    Client client(UrlOf(*listener), 30s);
    client.Send({});
    EXPECT_TRUE(Raises(ErrorCode::InputOutput, [&] { const Listener second(address, Echo); }));

    listener.reset();
    EXPECT_TRUE(Raises(ClientError::Unreachable, [&] { client.Send({}); }));
    listener = std::make_unique<Listener>(address, Echo);
    EXPECT_EQ(client.Send({}).status, Status::Ok);
}

TEST(Http, ReadsAddresses)
{
    EXPECT_EQ(Endpoint::Parse("8080").ToText(), "127.0.0.1:8080");
    EXPECT_EQ(Endpoint::Parse("[::1]:80").host, "::1");
    for (const QString text : {"", "host", "host:", "host:65536", ":80"})
        EXPECT_TRUE(Raises(ErrorCode::InvalidArgument, [&] { Endpoint::Parse(text); })) << text;
}

} // namespace vellum::test
