#include "client/display/views/report_pages.h"

#include "archive/client/parameters.h"
#include "tests/support/common/testing.h"

#include <QUrlQuery>

namespace vellum::client {
namespace {

TEST(ReportAddress, AddsThePromptsToTheQuery)
{
    QRXParameters parameters;
    EXPECT_EQ(ReportAddress("http://host/r", parameters), "http://host/r");

    parameters.Add("Second", "B", AttributeDataType::Text, 2);
    parameters.Add("First", 5, AttributeDataType::Long, 1);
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
    const QString value = "a&admin=1#b 100% +ü";
    QRXParameters parameters;
    parameters.Add("Area", value, AttributeDataType::Text, 1);

    const QUrl url = QUrl::fromUserInput(ReportAddress("http://host/r", parameters));

    EXPECT_FALSE(url.hasFragment());
    EXPECT_EQ(QUrlQuery(url).queryItems(QUrl::FullyDecoded), (QList<std::pair<QString, QString>>{{"Prompt0", value}}));
}

} // namespace
} // namespace vellum::client
