// Many visitors and many clients at once, for the thread sanitizer to watch.
#include "archive/client/data_request.h"
#include "tests/faults/harness/trial.h"
#include "tests/support/site/test_site.h"

namespace vellum::test {

TEST(Race, Visitors)
{
    TestSite site;
    site.folder.AddLibrary("DE");
    site.folder.Write(R"(EN\Templates\LMW_Corvane.html)",
                      "<WC@ATTTAGVALUE>AID=1 IID=10</WC@ATTTAGVALUE><WC@DATE></WC@DATE><WC@LASTUPDATE></WC@LASTUPDATE>"
                      "<WC@ENCODE><script>a</script></WC@ENCODE>");
    const auto sharedSession = site.LoggedIn().cookies;
    const QStringList targets = {"/",
                                 "/?WCI=Links",
                                 "/?WCI=Corvane",
                                 "/?WCI=Utility",
                                 "/?WCI=Help",
                                 "/?WCI=Custom&WCE=nowhere",
                                 "/en/components/lmw_styles.css"};

    Trial trial;
    trial.InParallel(8, [&](int thread, Dice& dice) {
        const QString name = thread % 2 == 0 ? "engineer" : "operator";
        while (trial.Next()) {
            auto visitor = site.Visitor();
            if (dice.OneIn(4)) {
                visitor.headers["Accept-Language"] = "de";
                EXPECT_EQ(visitor.Get("/").status, 200);
                continue;
            }
            const bool shares = name == "engineer" && dice.OneIn(2);
            if (shares)
                visitor.cookies = sharedSession;
            else
                visitor.LogIn(name, TestArchive::Password, dice.OneIn(2));
            for (int page = 0; page < 6; ++page)
                EXPECT_LT(visitor.Get(dice.Pick(targets)).status, 500);
            EXPECT_EQ(visitor.Get("/?WCI=UserAdmin").Between("User</dt><dd>", "<"), name);
            if (!shares) {
                visitor.Get("/?WCI=Login&WCE=Logout");
                EXPECT_FALSE(visitor.IsLoggedIn());
            }
            site.events.Take();
        }
    });
}

// All work on the same few items, so each meets what the others have just moved or deleted.
TEST(Race, Clients)
{
    const TestArchive archive;
    Trial trial;
    std::atomic<int> refusals = 0;
    trial.InParallel(6, [&](int, Dice& dice) {
        const auto connection = archive.Connect();
        auto& items = connection->Items();
        const auto anyItem = [&] {
            auto item = items.Item(sample::Favorites);
            while (const auto first = dice.OneIn(4) ? nullptr : item->FirstChild()) {
                item = first;
                while (const auto next = dice.OneIn(3) ? nullptr : item->NextSibling())
                    item = next;
            }
            return item;
        };
        const auto trend = AttributeAt(*connection, "Plant/Boiler House/Steam Flow Trend");
        const auto setpoint = items.Item(sample::BoilerHouse)->Attributes().Item(sample::PressureSetpoint);
        const std::function<void()> steps[] = {
            [&] { items.AddGroup(QString::number(dice.Below(5)), anyItem())->Save(); },
            [&] {
                const auto favourite = items.Add(QString::number(dice.Below(5)), anyItem());
                favourite->Attributes().Add(trend, favourite);
                favourite->Save();
            },
            [&] {
                const auto item = anyItem();
                item->SetParent(anyItem());
                Attempt([&] { item->Save(); });
                item->Refresh();
            },
            [&] { dice.OneIn(4) ? items.Delete(anyItem()->ID()) : connection->RefreshData(); },
            [&] { setpoint->WriteValue(dice.Below(50)); },
            [&] {
                QRXDataRequest request;
                const auto asked = request.Add(trend);
                connection->ExecuteRequest(request);
                EXPECT_GT(asked->Result()->RecordCount(), 400);
            },
        };
        while (trial.Next()) {
            if (const auto error = Attempt(dice.Pick(steps))) {
                ++refusals;
                EXPECT_TRUE(error->Is(ArchiveError::NotFound) || error->Is(ArchiveError::AccessDenied)
                            || error->Is(ArchiveError::BadRequest))
                    << error->what();
            }
        }
    });
    trial.Note(refusals, "refused");
}

} // namespace vellum::test
