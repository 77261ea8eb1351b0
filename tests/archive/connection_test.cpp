/*
 * Takes one connection through login, refusal, a restart of the archive, bad answers and its own
 * destruction, and checks how a server name becomes a URL. The fixture's connection is logged in
 * when a test begins. What it signals is recorded as text, and TakeEvents hands the record over
 * and empties it, so a test calls it just before the step whose events it compares in full. Where
 * the archive has to be silent or talk nonsense, a listener of the test's own takes its place.
 */
#include "tests/archive/archive_test.h"

#include "archive/protocol/address.h"
#include "archive/protocol/wire.h"
#include "platform/core/computer_name.h"
#include "platform/http/listener.h"

#include <future>

namespace vellum::test {

using namespace sample;
using Connecting = ArchiveTest;

TEST(Address, ReadsWhatUsersWrite)
{
    qunsetenv("VELLUM_ARCHIVE_PORT");
    // What follows a backslash is dropped, 8081 is put in where no port is given, and a full URL
    // just loses its last slash. This computer's own name, here in capitals, and an empty name
    // both give 127.0.0.1.
    const std::pair<QString, const char*> cases[] = {
        {"plant", "http://plant:8081"},
        {"plant\\quorix", "http://plant:8081"},
        {"plant:99", "http://plant:99"},
        {"[::1]:99", "http://[::1]:99"},
        {"https://example.org/vellum/", "https://example.org/vellum"},
        {ComputerName().toUpper() + "\\Quorix", "http://127.0.0.1:8081"},
        {"", "http://127.0.0.1:8081"},
    };
    for (const auto& [name, url] : cases)
        EXPECT_EQ(protocol::ArchiveUrl(name), url);
    for (const auto* name : {"file:///etc/passwd", "two words", "plant:99999", "http://user@plant", "plant?x"})
        EXPECT_TRUE(Raises(ArchiveError::Unreachable, [&] { protocol::ArchiveUrl(name); })) << name;
}

TEST_F(Connecting, PassesThroughItsStates)
{
    // Taken under the first login. The login below makes it obsolete, so its Save is refused
    // although the connection is connected again.
    const auto item = Item(ShiftOverview);
    m_connection->SetUseHTTP(false);
    EXPECT_TRUE(m_connection->Connect(TestArchive::ConnectionString("OPERATOR"), ComputerName()));
    // Connecting again without Disconnect ends the old login first: 0 is disconnected, 3
    // connecting and 2 connected.
    EXPECT_THAT(TakeEvents(), ElementsAre("StateChanged 0", "StateChanged 3", "StateChanged 2"));
    EXPECT_EQ(m_connection->UserName(), "operator");
    EXPECT_EQ(m_connection->ServerName(), ComputerName());
    EXPECT_EQ(Item(ShiftOverview)->AccessRights(), RightView);
    EXPECT_TRUE(Raises(ArchiveError::NotConnected, [&] { item->Save(); }));

    m_connection->Disconnect();
    EXPECT_EQ(m_connection->State(), ConnectionState::Disconnected);
    EXPECT_TRUE(Raises(ArchiveError::NotConnected, [&] { Item(Plant); }));
    EXPECT_FALSE(m_connection->RefreshData());
}

TEST_F(Connecting, RefusalSaysWhy)
{
    m_connection->Disconnect();
    // The quote in the third string has to stay part of a name and not become SQL. The last string
    // has the right password, so the project alone is at fault and gets an error of its own.
    const std::pair<QString, ArchiveError> cases[] = {
        {"LMWTesting,engineer,0,test", ArchiveError::LoginRefused},
        {"LMWTesting,engineer", ArchiveError::LoginRefused},
        {"LMWTesting,' OR 1=1 --,0,", ArchiveError::LoginRefused},
        {QString("Other,engineer,0,") + TestArchive::Password, ArchiveError::UnknownProject},
    };
    for (const auto& bad : cases) {
        TakeEvents();
        EXPECT_TRUE(Raises(bad.second, [&] { m_connection->Connect(bad.first, m_archive.ServerName()); })) << bad.first;
        EXPECT_THAT(TakeEvents(), ElementsAre("StateChanged 3", "StateChanged 0"));
    }

    m_connection->SetUseHTTP(false);
    const auto elsewhere = Attempt([&] { m_connection->Connect(TestArchive::ConnectionString(), "elsewhere"); });
    ASSERT_TRUE(elsewhere);
    EXPECT_THAT(elsewhere->what(), HasSubstr("another computer"));
    EXPECT_THAT(TakeEvents(), ElementsAre("StateChanged 3", "StateChanged 0", "Error 1"));
}

TEST_F(Connecting, RecoversFromARestart)
{
    const auto pressure = Attribute(BoilerHouse, SteamPressure);
    m_archive.Start();
    EXPECT_EQ(ReadMerged(*m_connection, {pressure})->RecordCount(), 1);

    m_archive.Stop();
    TakeEvents();
    EXPECT_TRUE(Raises(ArchiveError::Unreachable, [&] { ReadMerged(*m_connection, {pressure}); }));
    EXPECT_FALSE(m_connection->RefreshData());
    EXPECT_EQ(m_connection->Items().FindItem(Reactor), nullptr);
    // The read signals its begin before it fails. Then each of the three failed calls adds one
    // error, whether it throws, returns false or returns null.
    EXPECT_THAT(TakeEvents(), ElementsAre("DataRequestBegin", "Error 1", "Error 1", "Error 1"));
    EXPECT_EQ(m_connection->State(), ConnectionState::Connected);

    m_archive.Start();
    EXPECT_NE(Item(Reactor), nullptr);
}

TEST_F(Connecting, SilenceAndNonsenseAreWarnings)
{
    std::promise<void> release;
    const http::Listener silent({}, [released = release.get_future().share()](const http::Request&) {
        released.wait();
        return http::Response();
    });
    EXPECT_TRUE(Raises(ArchiveError::TimedOut, [&] {
        m_connection->Connect(TestArchive::ConnectionString(), silent.Address().ToText(), 200);
    }));
    // The handler is still waiting here. The promise outlives the listener, being declared before
    // it, so without this line nothing would release the handler before the listener is destroyed.
    release.set_value();
    EXPECT_EQ(TakeEvents().back(), "Error 2");

    const http::Response answers[] = {
        http::PlainText(http::Status::Ok, "Welcome"),
        {http::Status::Ok, {{"Content-Type", protocol::ContentType}}, "\xff\xff\xff\x7f"},
    };
    for (const auto& answer : answers) {
        const http::Listener other({}, [&](const http::Request&) { return answer; });
        EXPECT_TRUE(Raises(ArchiveError::BadAnswer,
                           [&] { m_connection->Connect(TestArchive::ConnectionString(), other.Address().ToText()); }));
    }
}

TEST_F(Connecting, SaveThatIsAnsweredWithoutAnIdFails)
{
    using namespace protocol;
    // Calls other than a save get an empty catalogue, which is enough for Connect to succeed. The
    // save gets an outcome with nothing filled in.
    const http::Listener forger({}, [](const http::Request& request) {
        const bool isSave = request.target.endsWith(SaveItem::Path);
        return http::Response{http::Status::Ok,
                              {{"Content-Type", ContentType}},
                              isSave ? Encode(SaveOutcome()) : Encode(ReadCatalogue::Answer())};
    });
    m_connection->Connect(TestArchive::ConnectionString(), forger.Address().ToText());
    const auto item = m_connection->Items().Add("New", nullptr);
    EXPECT_TRUE(Raises(ArchiveError::BadAnswer, [&] { item->Save(); }));
    EXPECT_TRUE(item->IsNew());
}

TEST_F(Connecting, HandlerMayDestroyTheConnection)
{
    auto& items = m_connection->Items();
    const auto favourite = Item(ShiftOverview);
    // Runs while Delete is still at work on the items of that same connection, so Delete must not
    // touch the connection once it has signalled.
    QObject::connect(m_connection.get(), &QRXConnection::ItemDeleted, [this] { m_connection.reset(); });
    EXPECT_TRUE(items.Delete(Engineering));
    EXPECT_EQ(TakeEvents().size(), 1U);
    EXPECT_EQ(favourite->Attributes().ItemByIndex(1)->OwnerItem(), favourite);
    EXPECT_TRUE(Raises(ArchiveError::NotConnected, [&] { favourite->Refresh(); }));
}

} // namespace vellum::test
