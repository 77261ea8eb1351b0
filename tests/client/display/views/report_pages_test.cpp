/*
 * Checks how a report's address is put together from its prompts and how the page is then shown in
 * a slot's browser. The address tests work on strings alone. The page test needs a test archive
 * and a running web engine, whose answers arrive later, so it waits on conditions instead of
 * reading results directly.
 */
#include "client/display/views/report_pages.h"

#include "client/display/slot/slot.h"
#include "platform/ui/web_pane.h"
#include "tests/support/archive/test_archive.h"
#include "tests/support/common/testing.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <QWebEngineView>

namespace vellum::client {
namespace {

TEST(ReportAddress, AddsThePromptsToTheQuery)
{
    QRXParameters parameters;
    EXPECT_EQ(ReportAddress("http://host/r", parameters), "http://host/r");

    // Prompt numbers come from the parameter's index less one, while the order in the query is the
    // order of adding. Index 2 added first therefore gives Prompt1 ahead of Prompt0.
    parameters.Add("Second", "B", AttributeDataType::Text, 2);
    parameters.Add("First", 5, AttributeDataType::Long, 1);
    // Covers the joints: no doubled question mark or ampersand, and a fragment that stays behind
    // the query.
    const std::pair<const char*, const char*> cases[] = {{"r", "r?Prompt1=B&Prompt0=5"},
                                                         {"r?", "r?Prompt1=B&Prompt0=5"},
                                                         {"r?id=1", "r?id=1&Prompt1=B&Prompt0=5"},
                                                         {"r?id=1&", "r?id=1&Prompt1=B&Prompt0=5"},
                                                         {"r#top", "r?Prompt1=B&Prompt0=5#top"}};
    for (const auto& [reportTemplate, address] : cases)
        EXPECT_EQ(ReportAddress(reportTemplate, parameters), address);
}

TEST(ReportAddress, AValueCannotAddToTheAddressOrCutIt)
{
    // Unescaped, the ampersand would start a second item and the hash would cut off the rest as a
    // fragment.
    const QString value = "a&admin=1#b 100% +ü";
    QRXParameters parameters;
    parameters.Add("Area", value, AttributeDataType::Text, 1);

    const QUrl url = QUrl::fromUserInput(ReportAddress("http://host/r", parameters));

    EXPECT_FALSE(url.hasFragment());
    EXPECT_EQ(QUrlQuery(url).queryItems(QUrl::FullyDecoded), (QList<std::pair<QString, QString>>{{"Prompt0", value}}));
}

TEST(ReportPages, AReportShowsItsPromptsAndAnAttributeWithoutAnAddressNothing)
{
    const test::TestArchive archive;
    const QRXConnectionPtr connection = archive.Connect();
    QRXParameters parameters;
    parameters.Add("Area", "Tanks & Pumps #2", AttributeDataType::Text, 1);
    Slot slot;

    EXPECT_FALSE(ShowReportInSlot(slot, *test::AttributeAt(*connection, "Reports/Operating Procedures"), parameters));
    EXPECT_FALSE(NavigateSlotBrowser(slot, ""));
    // Has to come before the report is shown, since that creates the view.
    EXPECT_EQ(slot.findChild<QWebEngineView*>(), nullptr);

    ASSERT_TRUE(ShowReportInSlot(slot, *test::AttributeAt(*connection, "Reports/Shift Report"), parameters));
    QWebEnginePage* page = slot.findChild<QWebEngineView*>()->page();
    // The load finishes through the event loop, so a spy attached after the call still catches the
    // signal.
    const QSignalSpy loaded(page, &QWebEnginePage::loadFinished);
    ASSERT_TRUE(test::WaitUntil([&] { return !loaded.isEmpty(); }));
    // The callback shares ownership of the string, so it can still write to it if it runs after
    // this test has given up waiting.
    const auto text = std::make_shared<QString>();
    page->toPlainText([text](const QString& shown) { *text = shown; });
    EXPECT_TRUE(test::WaitUntil([&] { return text->contains("Tanks & Pumps #2"); })) << *text;

    slot.ClearAll();
    EXPECT_EQ(slot.Browser().Location(), QUrl("about:blank"));
}

} // namespace
} // namespace vellum::client
