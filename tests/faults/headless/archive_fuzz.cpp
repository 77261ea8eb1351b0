// The archive's protocol in both directions: damaged calls into the service, damaged answers into its clients.
#include "archive/client/data_request.h"
#include "archive/portal/portal.h"
#include "archive/protocol/calls.h"
#include "archive/protocol/wire.h"
#include "archive/sample/sample_plant.h"
#include "archive/server/accounts.h"
#include "archive/server/service.h"
#include "archive/server/setup.h"
#include "platform/http/listener.h"
#include "tests/faults/harness/fuzzer.h"
#include "tests/support/archive/test_archive.h"

#include <QTemporaryDir>

namespace vellum::test {
namespace {

using namespace protocol;

// Given to the mutator whole, as single damaged bytes would hardly ever spell a time expression or
// an account name.
const QByteArrayList Words = {"Start",    "End",      "Period",   "=Now()-8h",   "=Now()+9999w", "5m 30s", "1/1/0100",
                              "engineer", "operator", "Everyone", "Engineering", "' OR 1=1 --",  ""};

// A small sample archive that can be put back as it was.
class ScratchArchive
{
public:
    // Builds new.db once. It then serves as the master that Reset() copies, so putting the archive
    // back costs a file copy and not a new build.
    ScratchArchive()
    {
        sample::CreateSampleArchive(m_folder.filePath("new.db"), TestArchive::Password, std::chrono::minutes(10),
                                    secrets::HashCost::Minimal);
        // This connection lasts for the one statement, so it is gone before Reset() copies the
        // file.
        archive::OpenArchive(m_folder.filePath("new.db"))
            ->RunScript("UPDATE icons SET image = 'a', "
                        "selected_image = NULL, large_image = NULL");
        Reset();
    }

    void Reset()
    {
        // Both connections must let go of used.db before it is replaced, or they would go on with
        // the old file.
        m_service.reset();
        m_watcher.reset();
        const auto path = m_folder.filePath("used.db");
        // QFile::copy() does not overwrite, so the old file has to go first. The first time there
        // is none, and the failure to remove it does not matter.
        QFile::remove(path);
        QFile::copy(m_folder.filePath("new.db"), path);
        m_service.emplace(path, secrets::HashCost::Minimal);
        // A second connection, apart from the service's. SQLite's data_version changes only for
        // commits made by other connections, so this one notices whatever the service writes.
        m_watcher = archive::OpenArchive(path);
    }

    http::Response Handle(const http::Request& request) { return m_service->Handle(request); }

    int Number(const char* sql)
    {
        auto row = m_watcher->Select(sql);
        return row.Next() ? row.Int(0) : 0;
    }

private:
    // Declared first and so destroyed last, after the service and the watcher have closed the file
    // that lies in it.
    QTemporaryDir m_folder;
    std::optional<archive::Service> m_service;
    std::unique_ptr<archive::Database> m_watcher;
};

// One call with its type taken away, so that calls of different types fit in one list and can be
// chosen by number.
struct CallKind
{
    QByteArray path;
    // The encoded call alone; the credentials are put in front of it when it is sent.
    QByteArray sample;
    bool (*mayHaveChanged)(const QByteArray& answer); // raises when the answer cannot be read
};

// The lambda captures nothing, so it converts to a plain function pointer; the call's type is
// fixed by the template.
template <typename Call>
CallKind KindOf(const Call& sample)
{
    return {Call::Path, Encode(sample), [](const QByteArray& bytes) {
                // Decoded even where the value is not used, because an accepted call must have a
                // readable answer.
                [[maybe_unused]] const auto answer = Decode<typename Call::Answer>(bytes);
                // A save whose name is taken has changed nothing, and a yes-or-no answer speaks
                // for itself. Of the calls with any other answer, only DeleteItem counts as a
                // change.
                if constexpr (std::same_as<typename Call::Answer, SaveOutcome>)
                    return !answer.nameTaken;
                else if constexpr (std::same_as<typename Call::Answer, bool>)
                    return answer;
                else
                    return std::same_as<Call, DeleteItem>;
            }};
}

// The place in this list is the first byte of an input. A kind added anywhere but at the end makes
// inputs kept from earlier runs mean other calls.
std::vector<CallKind> CallKinds()
{
    using namespace sample;
    // The values come as a time, a text and a number, so that the seeds hold each of these
    // encodings.
    const std::vector<NamedValue> window{{"Start", Now() - std::chrono::hours(1)}, {"End", "=Now()"}, {"Period", 60.5}};
    const AttributeDraft draft{SteamFlowTrend, "Flow", "About", window};
    const std::vector<PermissionRecord> permissions{{{"engineer"}, AllRights}, {{"Engineers", true}, RightView}};
    return {KindOf(ReadUser{"engineer"}),
            KindOf(ChangePassword{2, "old", "new"}),
            KindOf(ReadLevels{{TopLevelID, Favorites, ShiftOverview, Laboratory}}),
            KindOf(ReadData{true, {{SteamFlowTrend, "A", window}, {CurrentProduct, "B"}, {FeedPumpRunning}}}),
            KindOf(ReadData{true, {{FeedPumpFault, "A", {{"Period", "8 Hours"}}}, {FilterBlocked}}}),
            KindOf(ReadData{false, {{BatchLog}, {TemperatureProfile}}}),
            KindOf(SaveItem{NoID, false, Engineering, "New", "About", {{draft}}, permissions}),
            KindOf(SaveItem{Engineering, true, Favorites, "Moved"}),
            KindOf(SaveItem{ScratchPad, false, Favorites, "Boiler Trends", "", {{draft, {1, "B"}}}, permissions}),
            KindOf(SaveAttribute{BoilerTrends, SteamFlowTrend, draft}),
            KindOf(SaveAttribute{Production, CurrentProduct, {{CurrentProduct, "Grade"}}, permissions}),
            KindOf(DeleteItem{AlarmReview}),
            KindOf(WriteValue{PressureSetpoint, 41.5}),
            KindOf(WriteValue{AgitatorSpeed, "12"})};
}

// No answer may make a walk through the tree endless.
void Walk(const QRXItemPtr& first, int depth = 0)
{
    // An assertion leaves only the current call, so the loop below also looks for failures, which
    // stops the walks further up.
    ASSERT_LT(depth, 100) << "an item lies within itself";
    int steps = 0;
    for (auto item = first; item && !testing::Test::HasFailure(); item = item->NextSibling()) {
        ASSERT_LT(++steps, 10000) << "the siblings form a ring";
        item->LocationPath();
        // Of the items at the top only Favorites is entered; beneath it, everything is.
        if (depth > 0 || item->ID() == sample::Favorites)
            Walk(item->FirstChild(), depth + 1);
    }
}

void ReadEveryCell(const RecordsetPtr& records)
{
    ASSERT_TRUE(records);
    for (const auto& field : records->Fields()) {
        // Each cell is read as text, number and time, whatever its field's type, since a damaged
        // answer may declare one type and hold another.
        for (int row = 0; row < records->RecordCount(); ++row)
            std::tuple(field.TextAt(row), field.NumberAt(row), field.TimeAt(row));
        EXPECT_EQ(records->SortedBy(field.Name()).RecordCount(), records->RecordCount());
    }
}

// Any step may raise, and the next must still be safe.
void UseTheClient(const QString& server)
{
    QRXConnection connection;
    auto& items = connection.Items();
    // Skips an item that the damaged answers have left out. A raise ends just the step it happens
    // in. FindItem() stands outside Attempt, so an exception from it would leave the check and be
    // a finding.
    const auto use = [&](int itemId, const std::function<void(QRXItem&)>& step) {
        if (const auto item = items.FindItem(itemId))
            Attempt([&] { step(*item); });
    };
    Attempt([&] { connection.Connect(TestArchive::ConnectionString(), server); });
    Attempt([&] { Walk(items.RootItem()); });
    use(sample::BoilerTrends, [&](QRXItem& favourite) {
        QRXDataRequest request;
        request.SetMergeResults(true);
        const auto copy = items.Add("Copy", favourite.Parent());
        for (const auto& attribute : favourite.Attributes())
            request.Add(copy->Attributes().Add(attribute, copy));
        copy->Permissions().Add("operator", RightView);
        copy->Save();
        connection.ExecuteRequest(request);
        ReadEveryCell(request.Result());
        if (const auto attribute = copy->Attributes().ItemByIndex(1)) {
            attribute->SetName("Renamed");
            attribute->Save();
        }
        copy->SetParent(items.Item(sample::Favorites));
        copy->Save();
    });
    // Outside Attempt as well: refreshing is expected not to raise, whatever the answers were.
    connection.RefreshData();
    Attempt([&] { items.Delete(sample::AlarmReview); });
    // Walks once more, as the copying, moving and deleting above have changed the tree.
    Attempt([&] { Walk(items.RootItem()); });
}

void UseThePortal(const QString& server)
{
    // One Attempt for all, because each step needs what the one before it returned.
    Attempt([&] {
        QRXServerData archive(server);
        const auto [resolved, database] = archive.ResolveServer(TestArchive::Project);
        QRXData portal;
        portal.Login(resolved, database, 0, "engineer", TestArchive::Password);
        portal.Users().Item("engineer").Groups();

        Recordset request({{"AttribID", FieldType::Integer},
                           {"Alias", FieldType::Text},
                           {"ParamName", FieldType::Text},
                           {"ParamValue", FieldType::Text},
                           {"ArrayIndex", FieldType::Integer}});
        request.AddRow({int{sample::DowntimeLog}, "Log", "", "", 0});
        std::ranges::for_each(archive.RequestData(TestArchive::ConnectionString(), true, request), ReadEveryCell);
    });
}

} // namespace

// Permissions that let the operator, or a group of its, write, change or manage something.
const QByteArray OperatorMayChange =
    QStringLiteral("SELECT count(*) FROM (SELECT account_id, rights FROM item_permissions "
                   "UNION ALL SELECT account_id, rights FROM attribute_permissions) WHERE rights & %1 AND account_id "
                   "IN (SELECT %2 UNION SELECT id FROM accounts WHERE name = 'operator' UNION "
                   "SELECT group_id FROM memberships JOIN accounts ON id = account_id WHERE name = 'operator')")
        .arg(RightWrite | RightModify | RightManage)
        .arg(archive::EveryoneID)
        .toUtf8();

// An input is a byte for the kind of call, a byte for the account, and the call.
TEST(Fuzz, Calls)
{
    const auto kinds = CallKinds();
    // All three sign in with the same password. The operator is the one from whom no change is
    // accepted.
    const QStringList accounts = {"engineer", "QRXSysAdmin", "operator"};
    Corpus corpus{{}, Words};
    for (size_t kind = 0; kind < kinds.size(); ++kind) {
        // 14 kinds and 3 accounts make 42 seeds. The brackets matter: without them the two bytes
        // would be added as numbers instead of being joined to the call.
        for (const char account : {0, 1, 2})
            corpus.seeds << static_cast<char>(kind) + (account + kinds[kind].sample);
    }

    // Shared by all inputs, so a call meets the changes that earlier ones have made since the last
    // reset.
    ScratchArchive archive;
    int changes = 0;
    Fuzz(corpus, [&](const QByteArray& input) {
        if (input.size() < 2)
            return;
        // The remainder makes every byte a valid choice: with 14 kinds, 200 gives kind 4. Without
        // the cast, a byte above 127 could be negative where char is signed.
        const auto& kind = kinds[static_cast<quint8>(input[0]) % kinds.size()];
        const auto& account = accounts[static_cast<quint8>(input[1]) % accounts.size()];
        const Credentials credentials{TestArchive::Project, account, TestArchive::Password};

        const int version = archive.Number("PRAGMA data_version");
        // The credentials are encoded afresh and never damaged, so it is the call that is tested
        // and not the sign-in.
        const auto response = archive.Handle({"POST", CallPrefix + kind.path, {}, Encode(credentials) + input.mid(2)});
        const bool accepted = response.status == http::Status::Ok;
        if (!accepted) {
            // Damaged calls may be refused, but a status of 500 or more means that the service
            // itself failed.
            EXPECT_LT(response.status, http::Status::InternalServerError) << Decode<Refusal>(response.body).description;
        }
        // The order matters. A refusal is not decoded as an answer, which would raise, and the
        // account comes last so that the operator's answers are decoded too.
        const bool mayHaveChanged = accepted && kind.mayHaveChanged(response.body) && account != "operator";
        // Works one way only: a call that might have changed something but did not is no finding.
        if (archive.Number("PRAGMA data_version") == version)
            return;

        EXPECT_TRUE(mayHaveChanged);
        // SQLite lists one row for each reference that leads nowhere.
        EXPECT_EQ(archive.Number("SELECT count(*) FROM pragma_foreign_key_check"), 0);
        // Counts the items that cannot be reached from the top by way of groups. Two items that
        // are each other's parent are never reached and count as 2; so does a child of something
        // that is not a group, as 1.
        EXPECT_EQ(
            archive.Number("WITH RECURSIVE tree (id) AS (SELECT id FROM items WHERE parent_id IS NULL UNION "
                           "SELECT items.id FROM items JOIN tree ON parent_id = tree.id AND tree.id IN "
                           "(SELECT id FROM items WHERE is_group)) SELECT count(*) FROM items WHERE id NOT IN tree"),
            0);
        // The operator only reads while nothing gives it more; a change that does would let its calls change things.
        if (++changes % 10 == 0 || archive.Number(OperatorMayChange.constData()) > 0)
            archive.Reset();
    });
}

// One sound visit is recorded and then played back. An input is a byte that says which answer it replaces, and that
// answer.
TEST(Fuzz, Answers)
{
    ScratchArchive archive;
    // Guards the three variables below, which the listener's handler shares with the test.
    std::mutex mutex;
    QList<std::pair<QByteArray, http::Response>> recording;
    // While this is empty the handler records; once it is set, the handler plays back and the
    // archive is no longer asked.
    std::optional<QByteArray> forged;
    char turn = 0;
    // Declared after all that its handler refers to, so it is destroyed before any of it.
    const http::Listener listener({}, [&](const http::Request& request) {
        const std::lock_guard lock(mutex);
        if (!forged)
            return recording.emplace_back(request.target, archive.Handle(request)).second;
        // Goes on to the next recorded answer for the same target and passes over those not asked
        // for. After A, B, C were recorded, a client that asks for A and then C has lost B.
        while (turn < recording.size()) {
            // A copy, so the forged body never gets into the recording.
            auto [target, response] = recording[turn];
            // An input that begins with byte 2 replaces the body of the third answer; the status
            // stays as recorded.
            if (forged->startsWith(turn++))
                response.body = forged->mid(1);
            if (target == request.target)
                return response;
        }
        return http::Response();
    });
    const auto visit = [server = listener.Address().ToText()] {
        UseTheClient(server);
        UseThePortal(server);
    };
    // The sound visit that makes the recording, so it must come before the seeds are taken from
    // it.
    visit();

    Corpus corpus{{}, Words};
    // The number of seeds so far is the number of the answer, so an undamaged seed plays the visit
    // back as it was.
    for (const auto& [target, response] : recording)
        corpus.seeds << static_cast<char>(corpus.seeds.size()) + response.body;
    Fuzz(corpus, [&](const QByteArray& input) {
        std::unique_lock lock(mutex);
        forged = input;
        turn = 0;
        // Released before the visit, whose requests wait for a handler that takes the same mutex.
        lock.unlock();
        visit();
    });
}

} // namespace vellum::test
