// The room for data and the store connections that the calls the archive answers at once share.
#include "tests/archive/archive_test.h"

#include "archive/portal/portal.h"
#include "archive/protocol/channel.h"
#include "archive/protocol/failure.h"
#include "archive/server/service.h"
#include "platform/http/ask_again.h"
#include "platform/http/listener.h"
#include "platform/secrets/secrets.h"
#include "tests/support/common/child_program.h"
#include "tests/support/common/paths.h"

#include <QElapsedTimer>

#include <atomic>
#include <future>

namespace vellum::test {

using namespace protocol;
using namespace std::chrono_literals;
using archive::CellBudget;
using archive::NoRoom;
using archive::StorePool;

namespace {

const Credentials Engineer{TestArchive::Project, "engineer", TestArchive::Password};
constexpr auto Long = 30s; // longer than any test waits

archive::Deadline In(std::chrono::milliseconds wait)
{
    return std::chrono::steady_clock::now() + wait;
}

// As a call that no listener asks again waits.
void WaitInTurn(CellBudget::Reservation& reservation, qint64 cells)
{
    http::WaitingHere([&] { reservation.WaitFor(cells); });
}

http::Request Post(const ReadData& call)
{
    return {.method = "POST", .target = QByteArray(CallPrefix) + ReadData::Path, .body = Encode(Engineer, call)};
}

// The last eight hours of Steam Pressure.
http::Request ReadTrend(bool merge = false)
{
    return Post(ReadData{merge, {{sample::SteamPressureTrend}}});
}

template <typename Call>
http::Request Post(const Credentials& credentials, const Call& call, http::Headers headers = {})
{
    return {.method = "POST",
            .target = QByteArray(CallPrefix) + Call::Path,
            .headers = std::move(headers),
            .body = Encode(credentials, call)};
}

// A call from `address` that waits for `cells`, and gives what it held once it had them.
std::future<qint64> WaitingCall(CellBudget& budget, const char* address, qint64 cells)
{
    return std::async(std::launch::async, [&budget, address, cells] {
        CellBudget::Reservation reservation(budget, In(Long));
        reservation.ComesFrom(address);
        WaitInTurn(reservation, cells);
        return reservation.Held();
    });
}

QString RefusalOf(const http::Response& response)
{
    return Decode<Refusal>(response.body).description;
}

class Capacity : public ArchiveTest
{
protected:
    Capacity()
    {
        const auto answer = Serve(1'000'000, Long)->Handle(ReadTrend()).body;
        m_samples = Decode<std::vector<Recordset>>(answer).at(0).RecordCount();
        m_answerCells = (answer.size() + 7) / 8;
    }

    std::unique_ptr<archive::Service> Serve(qint64 cells, std::chrono::milliseconds wait) const
    {
        return std::make_unique<archive::Service>(m_archive.DatabasePath(), secrets::HashCost::Minimal,
                                                  archive::Capacity{.cells = cells, .wait = wait});
    }

    // Enough for the trend's answer and one more read of it but for a cell.
    qint64 AnswerAndReadButOne() const { return m_answerCells + TrendCells() - 1; }
    qint64 TrendCells() const { return 2 * m_samples; }

    int m_samples = 0;
    qint64 m_answerCells = 0;
};

} // namespace

TEST(CellBudget, HoldsWhatIsSpentUntilItsCallEnds)
{
    CellBudget budget(100);
    {
        CellBudget::Reservation reservation(budget, In(Long));
        reservation.Spend(30);
        reservation.Spend(30);
        EXPECT_EQ(budget.Free(), 40);
        EXPECT_TRUE(reservation.TryTake(25)) << "what it held goes back first";
        EXPECT_EQ(budget.Free(), 75);
    }
    EXPECT_EQ(budget.Free(), 100);
}

TEST(CellBudget, RefusesAtOnceWhatNoWaitWouldMakeRoomFor)
{
    CellBudget budget(100);
    CellBudget::Reservation other(budget, In(Long));
    other.Spend(90);
    CellBudget::Reservation reservation(budget, In(Long));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(Raises(ArchiveError::BadRequest, [&] { reservation.Spend(101); }));
    EXPECT_TRUE(Raises(ArchiveError::BadRequest, [&] { reservation.TryTake(101); }));
    EXPECT_TRUE(Raises(ArchiveError::BadRequest, [&] { WaitInTurn(reservation, 101); }));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(budget.Free(), 10);
}

TEST(CellBudget, WaitsItsTurnForRoom)
{
    CellBudget budget(100);
    auto holder = std::make_unique<CellBudget::Reservation>(budget, In(Long));
    holder->Spend(80);
    auto waiter = std::async(std::launch::async, [&] {
        CellBudget::Reservation reservation(budget, In(Long));
        WaitInTurn(reservation, 50);
        return budget.Free();
    });
    ASSERT_TRUE(WaitUntil([&] { return budget.Waiting() == 1; }));
    EXPECT_EQ(budget.Free(), 20);
    holder.reset();
    EXPECT_EQ(waiter.get(), 50);
    EXPECT_EQ(budget.Free(), 100);
}

TEST(CellBudget, RefusesAsBusyAtTheDeadline)
{
    CellBudget budget(100);
    CellBudget::Reservation holder(budget, In(Long));
    holder.Spend(80);
    // Started before the deadline is taken, so that however long the thread is kept from running, the wait is timed
    // whole.
    QElapsedTimer timer;
    timer.start();
    CellBudget::Reservation reservation(budget, In(200ms));
    const auto error = Attempt([&] { WaitInTurn(reservation, 50); });
    ASSERT_TRUE(error && error->Is(ArchiveError::Busy));
    EXPECT_THAT(error->Description().toStdString(), HasSubstr("busy"));
    EXPECT_GE(timer.elapsed(), 200);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(budget.Waiting(), 0);
    EXPECT_EQ(budget.Free(), 20);
}

// Nobody who came later takes room ahead of one who waits, so a large call is not starved by small ones.
TEST(CellBudget, ServesCallsInTheOrderInWhichTheyCame)
{
    CellBudget budget(100);
    CellBudget::Reservation earlier(budget, In(Long));
    auto holder = std::make_unique<CellBudget::Reservation>(budget, In(Long));
    holder->Spend(60);
    auto large = std::async(std::launch::async, [&] {
        CellBudget::Reservation reservation(budget, In(Long));
        WaitInTurn(reservation, 80);
        return budget.Free();
    });
    ASSERT_TRUE(WaitUntil([&] { return budget.Waiting() == 1; }));

    CellBudget::Reservation later(budget, In(200ms));
    EXPECT_FALSE(later.TryTake(30)) << "30 are free, but the large one came first";
    EXPECT_THROW(later.Spend(30), NoRoom);
    EXPECT_TRUE(Raises(ArchiveError::Busy, [&] { WaitInTurn(later, 30); }));
    earlier.Spend(10);
    EXPECT_EQ(budget.Free(), 30) << "who came before it may still take room";

    holder.reset();
    EXPECT_EQ(large.get(), 10);
}

// A call that waits is asked again only now and then, so the room that comes free is set aside for those in line at
// once, in their turn: the one behind need not wait for the first to be asked again.
TEST(CellBudget, SetsRoomAsideForThoseInLineAtOnce)
{
    CellBudget budget(100);
    auto holder = std::make_unique<CellBudget::Reservation>(budget, In(Long));
    holder->Spend(100);
    CellBudget::Reservation first(budget, In(Long)), second(budget, In(Long)), third(budget, In(Long));
    for (auto* waiter : {&first, &second, &third})
        EXPECT_THROW(waiter->WaitFor(40), http::AskAgainLater);
    holder.reset();
    EXPECT_EQ(budget.Free(), 20) << "the first two have theirs, and the third waits for more";
    second.WaitFor(40);
    EXPECT_THROW(third.WaitFor(40), http::AskAgainLater);
    EXPECT_EQ(second.Held(), 40);
    first.WaitFor(40);
    EXPECT_EQ(first.Held(), 40);
}

// One that takes no more than a step, a thousandth of the budget, such as a snapshot, holds so little for so short a
// time that it need not wait its turn behind one that waits for much.
TEST(CellBudget, ACallOfAStepGoesAheadOfOneThatWaitsForMuch)
{
    CellBudget budget(10240);
    auto holder = std::make_unique<CellBudget::Reservation>(budget, In(Long));
    holder->Spend(6000);
    auto large = std::async(std::launch::async, [&] {
        CellBudget::Reservation reservation(budget, In(Long));
        WaitInTurn(reservation, 8000);
        return reservation.Held();
    });
    ASSERT_TRUE(WaitUntil([&] { return budget.Waiting() == 1; }));

    CellBudget::Reservation small(budget, In(Long));
    small.Spend(2);
    small.Spend(8);
    EXPECT_EQ(small.Held(), 10);
    EXPECT_THROW(small.Spend(1), NoRoom) << "past a step it waits its turn";
    EXPECT_TRUE(small.TryTake(10));
    EXPECT_FALSE(small.TryTake(11));
    holder.reset();
    EXPECT_EQ(large.get(), 8000);

    // One that must first move to a connection for long reads stops at a step, however much is free.
    CellBudget::Reservation moving(budget, In(Long));
    moving.StopPastAStep(true);
    moving.Spend(10);
    EXPECT_THROW(moving.Spend(1), NoRoom);
}

TEST(CellBudget, GivesBackAllWhenItFindsNoRoom)
{
    CellBudget budget(100);
    CellBudget::Reservation other(budget, In(Long));
    other.Spend(70);
    CellBudget::Reservation reservation(budget, In(Long));
    reservation.Spend(20);
    try {
        reservation.Spend(20);
        ADD_FAILURE() << "there was room";
    } catch (const NoRoom& noRoom) {
        EXPECT_EQ(noRoom.Wanted(), 40);
    }
    EXPECT_EQ(reservation.Held(), 0);
    EXPECT_EQ(budget.Free(), 30);
}

TEST(CellBudget, GivesBackWhenItsCallFails)
{
    CellBudget budget(100);
    EXPECT_TRUE(Raises(ArchiveError::StoreFailed, [&] {
        CellBudget::Reservation reservation(budget, In(Long));
        reservation.Spend(50);
        throw Failure(ArchiveError::StoreFailed, "failed half way");
    }));
    EXPECT_EQ(budget.Free(), 100);
}

TEST(CellBudget, KeepsAnAnswerUntilItIsSent)
{
    CellBudget budget(1000);
    auto body = std::make_unique<QByteArray>(800, 'x');
    QByteArray sending = *body;
    {
        CellBudget::Reservation reservation(budget, In(Long));
        reservation.Spend(300);
        budget.KeepUntilSent(reservation, *body);
        EXPECT_EQ(reservation.Held(), 0);
    }
    body.reset();
    EXPECT_EQ(budget.Free(), 900) << "a cell for each eight bytes while it is sent";
    sending.clear();
    EXPECT_TRUE(WaitUntil([&] { return budget.Free() == 1000; }));

    CellBudget::Reservation other(budget, In(Long));
    budget.KeepUntilSent(other, QByteArray(800, 'x'));
    EXPECT_EQ(budget.Free(), 1000) << "what took no cells keeps none";
}

// With room free and nobody waiting, a call takes what is free however much its address holds, as eight users behind
// one address would from addresses of their own.
TEST(CellBudget, OneAddressTakesWhatIsFreeWhileNobodyElseWaits)
{
    CellBudget budget(1000);
    std::vector<std::unique_ptr<CellBudget::Reservation>> calls;
    for (int call = 0; call < 8; ++call) {
        calls.push_back(std::make_unique<CellBudget::Reservation>(budget, In(Long)));
        calls.back()->ComesFrom("192.0.2.1");
        EXPECT_TRUE(calls.back()->TryTake(100)) << "call " << call;
    }
    calls.back()->Spend(150);
    EXPECT_EQ(calls.back()->Held(), 150) << "a call grew into what was free";
    EXPECT_EQ(budget.Free(), 150);

    auto ninth = WaitingCall(budget, "192.0.2.1", 200);
    ASSERT_TRUE(WaitUntil([&] { return budget.Waiting() == 1; }));
    calls.pop_back();
    EXPECT_EQ(ninth.get(), 200) << "a call of the same address waited for room, not for a share";
}

// While a call of another address waits, one address holds at most a quarter of the budget beside its other calls,
// the answers still being sent to it among them; alone it may take more. Its further calls wait their turn without
// holding up those of other addresses.
TEST(CellBudget, OneAddressHoldsAtMostAQuarterBesideItsOtherCallsWhileAnotherWaits)
{
    CellBudget budget(1000);
    auto first = std::make_unique<CellBudget::Reservation>(budget, In(Long));
    first->ComesFrom("192.0.2.1");
    EXPECT_TRUE(first->TryTake(600)) << "a call alone may take more than a quarter";
    first->TryTake(200);
    auto body = std::make_unique<QByteArray>(200 * 8, 'x');
    QByteArray sending = *body;
    budget.KeepUntilSent(*first, *body);
    body.reset();

    // It came before the other address's call, so that only its share, not its turn, can hold it back.
    CellBudget::Reservation further(budget, In(200ms));
    further.ComesFrom("192.0.2.1");
    EXPECT_TRUE(further.TryTake(300)) << "nobody waited, so it could take what was free";
    auto newcomer = WaitingCall(budget, "192.0.2.2", 900);
    ASSERT_TRUE(WaitUntil([&] { return budget.Waiting() == 1; }));
    EXPECT_FALSE(further.TryTake(100)) << "200 being sent and 100 more are over a quarter";
    EXPECT_THROW(further.Spend(100), NoRoom);
    EXPECT_TRUE(further.TryTake(50));
    EXPECT_TRUE(Raises(ArchiveError::Busy, [&] { WaitInTurn(further, 100); }));
    EXPECT_EQ(newcomer.wait_for(100ms), std::future_status::timeout);

    sending.clear();
    EXPECT_EQ(newcomer.get(), 900) << "the call of the address over its share held up the other";
}

// While a call of another address waits, the last quarter of the budget is for addresses that hold nothing, so that
// hosts which fill the rest, and ask again whenever their answers go, cannot keep a newcomer waiting for room.
TEST(CellBudget, KeepsTheLastQuarterForAddressesThatHoldNothingWhileAnotherWaits)
{
    CellBudget budget(1000);
    const auto holding = [&](const char* address, qint64 cells) {
        auto reservation = std::make_unique<CellBudget::Reservation>(budget, In(Long));
        reservation->ComesFrom(address);
        EXPECT_TRUE(reservation->TryTake(cells)) << address << " found no room for " << cells;
        return reservation;
    };
    std::map<QString, std::vector<std::unique_ptr<CellBudget::Reservation>>> calls;
    for (const char* address : {"192.0.2.1", "192.0.2.2", "192.0.2.3"}) {
        calls[address].push_back(holding(address, 150));
        calls[address].push_back(holding(address, 100));
    }
    const auto fourth = holding("192.0.2.4", 100);
    ASSERT_EQ(budget.Free(), 150);

    CellBudget::Reservation further(budget, In(200ms));
    further.ComesFrom("192.0.2.4");
    auto newcomer = WaitingCall(budget, "192.0.2.5", 200);
    ASSERT_TRUE(WaitUntil([&] { return budget.Waiting() == 1; }));
    EXPECT_FALSE(further.TryTake(50)) << "within its share, but into the last quarter";
    EXPECT_THROW(further.Spend(50), NoRoom);

    calls.erase("192.0.2.1");
    EXPECT_EQ(newcomer.get(), 200) << "the one who holds nothing had its turn";
    EXPECT_TRUE(further.TryTake(50)) << "nobody waits any more";
}

// An answer that is being sent gives back its cells when a call waits for them: of an address beyond its quarter
// first, then of the slowest reader, and only as many as that call needs. With nobody waiting, or when even all of
// them would not let the call go, none is cut.
TEST(CellBudget, AnswersBeingSentGiveBackWhatAWaitingCallNeeds)
{
    struct Answer
    {
        const char* address;
        double pace; // bytes a second
        bool reclaimed;
    };
    struct Case
    {
        const char* what;
        std::vector<Answer> answers; // of 200 cells each
        qint64 wanted;
        qint64 reading = 0; // held by a call that is still reading, and so cannot give it back
    };
    const Case cases[] = {
        {"the slowest goes", {{"192.0.2.1", 1e6, false}, {"192.0.2.2", 10, true}, {"192.0.2.3", 1e3, false}}, 500},
        {"as many as needed, slowest first",
         {{"192.0.2.1", 1e6, false}, {"192.0.2.2", 10, true}, {"192.0.2.3", 1e3, true}},
         700},
        {"beyond its quarter before the slowest",
         {{"192.0.2.1", 1e6, true}, {"192.0.2.1", 1e7, false}, {"192.0.2.2", 10, false}},
         500},
        {"none when all would not be enough",
         {{"192.0.2.1", 1e6, false}, {"192.0.2.2", 10, false}, {"192.0.2.3", 1e3, false}},
         900,
         300},
    };
    for (const auto& [what, answers, wanted, reading] : cases) {
        CellBudget budget(1000);
        std::vector<QByteArray> bodies;
        std::vector<std::shared_ptr<http::AnswerHold>> holds;
        const auto shouldGo =
            std::count_if(answers.begin(), answers.end(), [](const Answer& one) { return one.reclaimed; });
        for (const auto& answer : answers) {
            CellBudget::Reservation reservation(budget, In(Long));
            reservation.ComesFrom(answer.address);
            ASSERT_TRUE(reservation.TryTake(200)) << what;
            bodies.emplace_back(200 * 8, 'x');
            holds.push_back(budget.KeepUntilSent(reservation, bodies.back()));
            ASSERT_TRUE(holds.back()) << what;
            holds.back()->Taken(static_cast<quint64>(answer.pace * 10), 10'000);
        }
        CellBudget::Reservation stillReading(budget, In(Long));
        ASSERT_TRUE(stillReading.TryTake(reading)) << what;
        std::this_thread::sleep_for(50ms);
        for (const auto& hold : holds)
            EXPECT_FALSE(hold->Reclaimed()) << what << ": with nobody waiting";

        auto waiting = std::async(std::launch::async, [&, wanted = wanted] {
            CellBudget::Reservation reservation(budget, In(shouldGo > 0 ? Long : 500ms));
            reservation.ComesFrom("192.0.2.9");
            return Attempt([&] { WaitInTurn(reservation, wanted); }).has_value();
        });
        ASSERT_TRUE(WaitUntil([&] { return budget.Waiting() == 1; })) << what;
        const auto reclaimed = [&] {
            return std::count_if(holds.begin(), holds.end(), [](const auto& hold) { return hold->Reclaimed(); });
        };
        EXPECT_EQ(WaitUntil([&] { return reclaimed() > 0; }, shouldGo > 0 ? 5s : 200ms), shouldGo > 0) << what;
        for (size_t answer = 0; answer < answers.size(); ++answer)
            EXPECT_EQ(holds.at(answer)->Reclaimed(), answers.at(answer).reclaimed) << what << ", answer " << answer;
        // What the listener does when it cuts them.
        for (size_t answer = 0; answer < answers.size(); ++answer) {
            if (holds.at(answer)->Reclaimed())
                bodies.at(answer).clear();
        }
        if (shouldGo > 0) {
            EXPECT_FALSE(waiting.get()) << what << ": the waiting call was refused";
        }
    }
}

// A call that finds every connection lent out is asked again later, and keeps its place in line meanwhile.
TEST_F(Capacity, StorePoolLendsAtMostItsSizeInTheOrderOfTheCalls)
{
    StorePool pool(m_archive.DatabasePath(), 2);
    StorePool::Place firstPlace(pool, In(Long)), secondPlace(pool, In(Long));
    auto first = std::make_unique<StorePool::Lease>(firstPlace);
    const StorePool::Lease second(secondPlace);
    StorePool::Place earlier(pool, In(Long)), later(pool, In(Long)), late(pool, In(100ms));
    for (auto* place : {&earlier, &later})
        EXPECT_THROW(StorePool::Lease{*place}, http::AskAgainLater);
    EXPECT_TRUE(Raises(ArchiveError::Busy, [&] { http::WaitingHere([&] { StorePool::Lease{late}; }); }));

    first->Return();
    EXPECT_THROW(StorePool::Lease{later}, http::AskAgainLater) << "it went ahead of one that came before it";
    {
        const StorePool::Lease third(earlier);
        EXPECT_TRUE((*third).Exists("SELECT 1 FROM samples"));
    }
    EXPECT_TRUE((*StorePool::Lease(later)).Exists("SELECT 1 FROM samples"));
    first->Renew();
    EXPECT_TRUE((**first).Exists("SELECT 1 FROM samples"));
    EXPECT_EQ(pool.Opened(), 2);
}

// Reads hold their connections for a while, so they leave the last quarter to the calls that take one for a moment,
// which go ahead of a read that waits for one of the others.
TEST_F(Capacity, StorePoolKeepsAQuarterForCallsThatReadNoData)
{
    using Use = StorePool::Place::Use;
    StorePool pool(m_archive.DatabasePath(), 4);
    std::vector<std::unique_ptr<StorePool::Place>> places;
    std::vector<std::unique_ptr<StorePool::Lease>> reads;
    const auto place = [&](Use use) {
        return places.emplace_back(std::make_unique<StorePool::Place>(pool, In(Long), use)).get();
    };
    for (int read = 0; read < 3; ++read)
        reads.push_back(std::make_unique<StorePool::Lease>(*place(Use::Data)));
    auto* waitingRead = place(Use::Data);
    EXPECT_THROW(StorePool::Lease{*waitingRead}, http::AskAgainLater) << "reads took the last quarter";
    {
        const StorePool::Lease login(*place(Use::Other));
        EXPECT_TRUE((*login).Exists("SELECT 1 FROM accounts")) << "it waited behind the read";
    }
    EXPECT_THROW(StorePool::Lease{*waitingRead}, http::AskAgainLater);
    StorePool::Lease moving(*place(Use::Other));
    EXPECT_THROW(moving.MoveToData(), http::AskAgainLater) << "a read that grew took the last quarter";

    reads.pop_back();
    auto* later = place(Use::Other);
    const StorePool::Lease read(*waitingRead);
    const StorePool::Lease login(*later);
    EXPECT_EQ(pool.Opened(), 4);
}

TEST_F(Capacity, RequestLargerThanTheWholeBudgetIsRefusedAtOnce)
{
    ASSERT_GT(m_samples, 400);
    const auto service = Serve(TrendCells() - 1, Long);
    QElapsedTimer timer;
    timer.start();
    const auto response = service->Handle(ReadTrend());
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(response.status, http::Status::BadRequest);
    EXPECT_THAT(RefusalOf(response).toStdString(), HasSubstr("too much data for one request"));
}

// An answer is memory until it has been sent, so another waits for it; past its time-out it is refused as busy.
TEST_F(Capacity, AnswerHoldsItsCellsUntilItIsSent)
{
    const auto service = Serve(AnswerAndReadButOne(), 300ms);
    auto first = std::make_unique<http::Response>(service->Handle(ReadTrend()));
    ASSERT_EQ(first->status, http::Status::Ok);

    const auto refused = service->Handle(ReadTrend());
    EXPECT_EQ(refused.status, http::Status::ServiceUnavailable);
    EXPECT_EQ(Decode<Refusal>(refused.body).number, qint32(ArchiveError::Busy));
    EXPECT_THAT(RefusalOf(refused).toStdString(), HasSubstr("busy"));

    first.reset();
    const auto answered = service->Handle(ReadTrend());
    ASSERT_EQ(answered.status, http::Status::Ok);
    EXPECT_EQ(Decode<std::vector<Recordset>>(answered.body).at(0).RecordCount(), m_samples);
}

TEST_F(Capacity, WaitingRequestIsAnsweredWhenRoomComes)
{
    const auto service = Serve(AnswerAndReadButOne(), Long);
    auto first = std::make_unique<http::Response>(service->Handle(ReadTrend()));
    auto second = std::async(std::launch::async, [&] { return service->Handle(ReadTrend(true)); });
    EXPECT_EQ(second.wait_for(300ms), std::future_status::timeout) << "it did not wait";
    first.reset();
    EXPECT_EQ(second.get().status, http::Status::Ok);
}

TEST_F(Capacity, FailedRequestGivesBackItsCells)
{
    // Had it kept the cells that it read, the second would find too few.
    const auto service = Serve(2 * TrendCells(), 300ms);
    const auto failed =
        service->Handle(Post(ReadData{true, {{sample::SteamPressureTrend}, {sample::HighSteamPressure}}}));
    EXPECT_EQ(failed.status, http::Status::BadRequest);
    EXPECT_THAT(RefusalOf(failed).toStdString(), HasSubstr("Only values can be merged"));
    EXPECT_EQ(service->Handle(ReadTrend()).status, http::Status::Ok);
}

// The client library and the portal raise the archive's words, so that the controls and the page server show them.
TEST_F(Capacity, BusyRefusalReachesTheCallersAsItIs)
{
    const auto service = Serve(AnswerAndReadButOne(), 300ms);
    const http::Listener listener({}, [&](const http::Request& request) { return service->Handle(request); },
                                  {.bodySize = MaxRequestSize});
    const auto address = listener.Address().ToText();
    QRXConnection connection;
    connection.Connect(TestArchive::ConnectionString(), address);
    const auto trend = connection.Items().Item(sample::BoilerHouse)->Attributes().Item(sample::SteamPressureTrend);
    Recordset request({{"AttribID", FieldType::Integer},
                       {"Alias", FieldType::Text},
                       {"ParamName", FieldType::Text},
                       {"ParamValue", FieldType::Text},
                       {"ArrayIndex", FieldType::Integer}});
    request.AddRow({sample::SteamPressureTrend, "P", "", "", 0});
    const auto portalRead = [&] {
        return QRXServerData(address).RequestData(TestArchive::ConnectionString(), true, request);
    };

    auto held = std::make_unique<http::Response>(service->Handle(ReadTrend()));
    for (const auto& read : std::vector<std::function<void()>>{[&] { ReadMerged(connection, {trend}); }, portalRead}) {
        const auto error = Attempt(read);
        ASSERT_TRUE(error && error->Is(ArchiveError::Busy)) << (error ? error->what() : "no error");
        EXPECT_THAT(error->Description().toStdString(), HasSubstr("The archive is busy"));
    }
    held.reset();
    EXPECT_EQ(ReadMerged(connection, {trend})->RecordCount(), m_samples);
    EXPECT_EQ(portalRead().at(0)->RecordCount(), m_samples);
}

// While every password check is taken, a call that needs one waits for it as long as its caller said it would, one
// second, and is then told that the archive is busy; meanwhile the only store connection serves the calls that need
// none.
namespace {

void ExpectToWaitForACheckWithoutTheStore(archive::Service& service, const http::Request& request)
{
    const secrets::HashSlotsTaken taken;
    QElapsedTimer timer;
    timer.start();
    auto waiting = std::async(std::launch::async, [&] { return service.Handle(request); });
    qint64 slowest = 0;
    while (waiting.wait_for(0s) != std::future_status::ready) {
        QElapsedTimer call;
        call.start();
        EXPECT_EQ(service.Handle(Post(Credentials{TestArchive::Project}, FindProject())).status, http::Status::Ok);
        slowest = std::max(slowest, call.elapsed());
    }
    EXPECT_LT(slowest, 500) << "the waiting call held the only connection to the store";
    const auto refusal = Decode<Refusal>(waiting.get().body);
    EXPECT_EQ(refusal.number, qint32(ArchiveError::Busy)) << refusal.description.toStdString();
    EXPECT_GE(timer.elapsed(), 1000);
    EXPECT_LT(timer.elapsed(), 2000) << "the call waited longer than its caller would";
}

} // namespace

// In a crowd of first logins, most wait for one of the few password checks that may run at once.
TEST_F(Capacity, ALoginThatWaitsToCheckAPasswordHoldsNoStoreConnection)
{
    archive::Service service(m_archive.DatabasePath(), secrets::HashCost::Minimal, {.storeConnections = 1});
    ExpectToWaitForACheckWithoutTheStore(service, Post(Credentials{TestArchive::Project, "operator", "not checked yet"},
                                                       LogIn(), {{TurnWaitHeader, "1000"}}));
}

// A password change makes a hash, and checks one where the old password is new to the archive, so it takes its turn
// among the password checks as a login does.
TEST_F(Capacity, APasswordChangeThatWaitsToHashHoldsNoStoreConnection)
{
    archive::Service service(m_archive.DatabasePath(), secrets::HashCost::Minimal, {.storeConnections = 1});
    const Credentials operatorLogin{TestArchive::Project, "operator", TestArchive::Password};
    const auto loggedIn = service.Handle(Post(operatorLogin, LogIn()));
    ASSERT_EQ(loggedIn.status, http::Status::Ok);
    const auto operatorId = Decode<UserRecord>(loggedIn.body).id;
    for (const auto& old : {TestArchive::Password, "not checked yet"}) {
        SCOPED_TRACE(old);
        ExpectToWaitForACheckWithoutTheStore(
            service, Post(operatorLogin, ChangePassword{operatorId, old, "new secret"}, {{TurnWaitHeader, "1000"}}));
    }

    // With the checks free it goes through, and the new password is the one that logs in.
    const auto changed = service.Handle(Post(operatorLogin, ChangePassword{operatorId, TestArchive::Password, "new"}));
    ASSERT_EQ(changed.status, http::Status::Ok);
    EXPECT_TRUE(Decode<bool>(changed.body));
    EXPECT_EQ(service.Handle(Post(Credentials{TestArchive::Project, "operator", "new"}, LogIn())).status,
              http::Status::Ok);
}

// Served through a listener of so many handlers, which counts how often it asked for data and for logins.
class Served
{
public:
    Served(archive::Service& service, unsigned handlers)
        : m_listener({},
                     [this, &service](const http::Request& request) {
                         const auto call = request.Path().split('/').last();
                         ++(call == ReadData::Path ? m_reads : call == LogIn::Path ? m_logins : m_others);
                         return service.Handle(request);
                     },
                     {.bodySize = MaxRequestSize, .handlers = handlers})
    {
    }

    QString Url() const { return "http://" + m_listener.Address().ToText(); }
    int Reads() const { return m_reads; }
    int Logins() const { return m_logins; }

private:
    std::atomic<int> m_reads = 0, m_logins = 0, m_others = 0;
    http::Listener m_listener;
};

// A request that waits for room for its data holds neither a handler nor a store connection, so that a call which
// needs no room goes ahead of it, even with a single handler and a single connection to the store.
TEST_F(Capacity, ARequestThatWaitsForRoomHoldsNoHandler)
{
    archive::Service service(m_archive.DatabasePath(), secrets::HashCost::Minimal,
                             {.cells = AnswerAndReadButOne(), .storeConnections = 1, .wait = Long});
    const Served served(service, 1);
    auto held = std::make_unique<http::Response>(service.Handle(ReadTrend()));
    auto waiting = std::async(std::launch::async, [&] {
        return Channel(served.Url(), 2 * Long).Send(Engineer, ReadData{false, {{sample::SteamPressureTrend}}});
    });
    ASSERT_TRUE(WaitUntil([&] { return served.Reads() > 1; })) << "it was not asked again";

    EXPECT_EQ(Channel(served.Url(), 10s).Send(Credentials{TestArchive::Project}, FindProject()), TestArchive::Project);
    EXPECT_EQ(waiting.wait_for(0s), std::future_status::timeout) << "it did not wait for room";
    held.reset();
    EXPECT_EQ(waiting.get().at(0).RecordCount(), m_samples);
}

// Three first logins take the checks that may run at once, and wait for their hashes; a fourth waits for its turn
// among the checks, and that holds no handler either.
TEST_F(Capacity, ALoginThatWaitsForItsTurnToCheckHoldsNoHandler)
{
    archive::Service service(m_archive.DatabasePath(), secrets::HashCost::Minimal);
    const Served served(service, 4);
    auto taken = std::make_optional<secrets::HashSlotsTaken>();
    std::vector<std::future<std::optional<Error>>> logins;
    for (int login = 0; login < 4; ++login) {
        logins.push_back(std::async(std::launch::async, [&, login] {
            return Attempt([&] {
                Channel(served.Url(), 2 * Long)
                    .Send(Credentials{TestArchive::Project, "operator", QString("guess %1").arg(login)}, LogIn());
            });
        }));
    }
    ASSERT_TRUE(WaitUntil([&] { return served.Logins() > 4; })) << "none was asked again";

    EXPECT_EQ(Channel(served.Url(), 10s).Send(Credentials{TestArchive::Project}, FindProject()), TestArchive::Project);
    for (auto& login : logins)
        EXPECT_EQ(login.wait_for(0s), std::future_status::timeout) << "the call waited for a login";
    taken.reset();
    for (auto& login : logins) {
        const auto error = login.get();
        EXPECT_TRUE(error && error->Is(ArchiveError::LoginRefused)) << (error ? error->what() : "it got in");
    }
}

// Three checks run and six wait; the login beyond them, from an address that ranks no better, hears at once that the
// archive checks others first, which is no sign of a stuck archive and no refusal of its password.
TEST_F(Capacity, ALoginBeyondAFullRoomOfChecksIsToldThatOthersGoFirst)
{
    archive::Service service(m_archive.DatabasePath(), secrets::HashCost::Minimal);
    auto taken = std::make_optional<secrets::HashSlotsTaken>();
    std::vector<std::future<qint32>> logins;
    for (int address = 1; address <= 10; ++address) {
        logins.push_back(std::async(std::launch::async, [&service, address] {
            auto request = Post(Credentials{TestArchive::Project, "operator", "wrong"}, LogIn());
            request.peer = "192.0.2." + QByteArray::number(address);
            return Decode<Refusal>(service.Handle(request).body).number;
        }));
    }
    const auto answered = [&] {
        return std::ranges::find_if(logins,
                                    [](auto& login) { return login.wait_for(0s) == std::future_status::ready; });
    };
    ASSERT_TRUE(WaitUntil([&] { return answered() != logins.end(); }, 10s)) << "no login was turned away";
    EXPECT_EQ(answered()->get(), qint32(ArchiveError::ChecksCrowded));
    taken.reset();
    for (auto& login : logins) {
        if (login.valid()) {
            EXPECT_EQ(login.get(), qint32(ArchiveError::LoginRefused));
        }
    }
}

// A long call stops soon after its caller has gone, rather than read all that nobody will get.
TEST_F(Capacity, ACallWhoseCallerHasGoneStopsWorkingForIt)
{
    const auto service = Serve(40'000'000, Long);
    ReadData call{false, std::vector<DataQuery>(2000, {sample::SteamPressureTrend})};
    auto request = Post(call);
    int asked = 0;
    request.senderGone = [&] { return ++asked > 3; };
    const auto response = service->Handle(request);
    EXPECT_NE(response.status, http::Status::Ok);
    EXPECT_THAT(RefusalOf(response).toStdString(), HasSubstr("caller has gone"));
    EXPECT_LE(asked, 5) << "it went on reading";
}

TEST(ArchiveProgram, RefusesACapacityOfNothing)
{
    for (const auto* option : {"--cells", "--store-connections", "--wait"}) {
        const auto outcome = RunProgram(BuildPath("bin/vellum-archive"), {"serve", "--db", "missing.db", option, "0"});
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_THAT(outcome.errors.toStdString(), HasSubstr(std::string(option) + " takes a whole number"));
    }
}

} // namespace vellum::test
