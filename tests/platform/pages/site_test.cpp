#include "platform/pages/site.h"

#include "platform/http/ask_again.h"
#include "tests/support/common/testing.h"

#include <QSemaphore>

#include <thread>

using namespace vellum;
using namespace vellum::pages;
using namespace std::chrono_literals;

namespace {

// One page, which a request with "hold=1" in its query serves only once the test opens the gate.
class GatedPage : public WebClass
{
public:
    GatedPage(QSemaphore& entered, QSemaphore& gate)
        : m_entered(entered)
        , m_gate(gate)
    {
    }

protected:
    void WebClass_BeginRequest() override {}
    void WebClass_Start() override
    {
        if (CurrentRequest().QueryString(u"hold") == u"1") {
            m_entered.release();
            m_gate.acquire();
        }
        CurrentResponse().Write(u"page");
    }
    const WebItem* FindItem(const QString&) const override { return nullptr; }

private:
    QSemaphore& m_entered;
    QSemaphore& m_gate;
};

class SiteTest : public testing::Test
{
protected:
    Application GatedApplication()
    {
        return {.name = "Test",
                .createInstance = [this](Session&) { return std::make_unique<GatedPage>(m_entered, m_gate); }};
    }

    static http::Request Get(const QByteArray& peer, const QByteArray& token = {}, const QByteArray& query = {})
    {
        http::Request request;
        request.target = "/?" + query;
        request.peer = peer;
        if (!token.isEmpty())
            request.headers.append({"Cookie", QByteArray(Site::SessionCookie) + '=' + token});
        return request;
    }

    // The session's token, when the answer gives one.
    static QByteArray TokenOf(const http::Response& response)
    {
        const auto cookie = http::FindHeader(response.headers, "Set-Cookie");
        const auto value = cookie.first(std::max<qsizetype>(cookie.indexOf(';'), 0));
        return value.mid(value.indexOf('=') + 1);
    }

    QSemaphore m_entered;
    QSemaphore m_gate;
};

} // namespace

// An IPv6 computer holds a whole /64, so it could make a new address for every session.
TEST_F(SiteTest, CountsTheSessionsOfAnIPv6VisitorByItsSlash64)
{
    Site site(GatedApplication(), {.anonymous = 10, .perAddress = 2});
    const auto first = TokenOf(site.Handle(Get("2001:db8:1:2::1")));
    const auto elsewhere = TokenOf(site.Handle(Get("2001:db8:1:3::1")));
    ASSERT_FALSE(first.isEmpty());
    for (const auto* address : {"2001:db8:1:2::2", "2001:db8:1:2:ffff::3"})
        site.Handle(Get(address));
    EXPECT_TRUE(TokenOf(site.Handle(Get("2001:db8:1:3::1", elsewhere))).isEmpty()) << "another computer lost its own";
    EXPECT_FALSE(TokenOf(site.Handle(Get("2001:db8:1:2::1", first))).isEmpty()) << "the /64 held more than its share";
}

// A request that waits for its session's earlier one is given up after half a minute, and told when to ask again.
TEST_F(SiteTest, ARequestThatWaitedHalfAMinuteForItsSessionIsToldToTryAgain)
{
    Site site(GatedApplication());
    const auto token = TokenOf(site.Handle(Get("192.0.2.1")));
    std::jthread held([&] { EXPECT_EQ(site.Handle(Get("192.0.2.1", token, "hold=1")).status, http::Status::Ok); });
    const QSemaphoreReleaser openAtTheEnd(m_gate);
    ASSERT_TRUE(m_entered.tryAcquire(1, 10000));

    // Nothing when it is put aside, to be asked again later.
    const auto afterWaiting = [&](std::chrono::seconds waited) -> std::optional<http::Response> {
        auto waiting = Get("192.0.2.1", token);
        waiting.arrived = std::chrono::steady_clock::now() - waited;
        try {
            return site.Handle(waiting);
        } catch (const http::AskAgainLater&) {
            return std::nullopt;
        }
    };
    EXPECT_FALSE(afterWaiting(29s)) << "given up before its time";
    const auto givenUp = afterWaiting(30s);
    ASSERT_TRUE(givenUp) << "still waiting after half a minute";
    EXPECT_EQ(givenUp->status, http::Status::ServiceUnavailable);
    EXPECT_EQ(http::FindHeader(givenUp->headers, "Retry-After"), "5");
}
