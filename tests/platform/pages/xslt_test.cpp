/*
 * Runs small style sheets through TransformText and checks the text that comes back and what a
 * sheet may reach. Transform builds a whole sheet from some declarations and a template body,
 * saves it and passes on its path, so a test spells out just the part that matters. A local
 * listener counts requests, which makes network access a number to compare with zero.
 */
#include "platform/pages/xslt.h"

#include "tests/support/common/testing.h"
#include "tests/support/site/test_site.h"

using namespace vellum;

namespace {

QString Transform(const test::TestFolder& folder, const QString& declarations, const QString& body,
                  const QString& xml = "<a>é€</a>")
{
    folder.Write("sheet.xsl",
                 QString(R"(<xsl:stylesheet version="1.1" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">%1
                    <xsl:template match="/">%2</xsl:template></xsl:stylesheet>)")
                     .arg(declarations, body)
                     .toUtf8());
    return OrNothing([&] { return pages::xslt::TransformText(xml, folder.PathOf("sheet.xsl")); });
}

} // namespace

TEST(Xslt, GivesUnicodeWhateverEncodingTheStyleSheetNames)
{
    const test::TestFolder folder;
    // The sheet asks for UTF-16 bytes, but the caller gets a QString, so the named encoding must
    // not show in the result.
    EXPECT_EQ(Transform(folder, R"(<xsl:output method="text" encoding="UTF-16"/>)", R"(<xsl:value-of select="a"/>)"),
              "é€");
}

TEST(Xslt, ReachesNoNetworkAndWritesNoFile)
{
    const test::TestFolder folder;
    std::atomic<int> requests = 0;
    const http::Listener listener({}, [&](const http::Request&) {
        ++requests;
        return http::PlainText(http::Status::Ok, "<a/>");
    });
    const QString url = "http://" + listener.Address().ToText() + "/a.xml";

    // The URL is offered at three stages: by document() while the template runs, by an include
    // while the sheet is read, and by a DTD and an entity while the input is parsed.
    Transform(folder, {}, QString(R"(<xsl:copy-of select="document('%1') "/>)").arg(url));
    Transform(folder, QString(R"(<xsl:include href="%1"/>)").arg(url), {});
    Transform(folder, {}, R"(<xsl:value-of select="a"/>)",
              QString(R"(<!DOCTYPE a SYSTEM "%1" [<!ENTITY e SYSTEM "%1">]><a>&e;</a>)").arg(url));
    EXPECT_EQ(requests, 0);

    const auto target = folder.parent.filePath("written.xml");
    Transform(folder, {}, QString(R"(<xsl:document href="%1"><a/></xsl:document>)").arg(target));
    EXPECT_FALSE(QFile::exists(target));
}
