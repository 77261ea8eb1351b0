/*
 * Checks that ReplaceTags hands the name and contents of each matched pair to a function and puts
 * its result in their place, searching that result again when the last argument is true, and that
 * EncodeScriptBlocks moves inline script into a data URL.
 */
#include "platform/pages/template_tags.h"

#include "platform/pages/script_encoder.h"
#include "tests/support/common/testing.h"

using namespace vellum::pages;

TEST(TemplateTags, ReplacesPairsAndLeavesEverythingElse)
{
    const auto show = [](const QString& name, const QString& contents) { return '[' + name + ':' + contents + ']'; };
    // Letter case does not matter when a pair is matched, and the name is passed on as the opening
    // tag spells it. It must match as a whole: WC@XY does not close WC@X.
    const std::pair<QString, const char*> cases[] = {
        {"a<WC@X>1</WC@X>b<wc@y></WC@Y >c", "a[WC@X:1]b[wc@y:]c"},
        {R"(<a href="<WC@X note></WC@X>">me@home</a>)", R"(<a href="[WC@X:]">me@home</a>)"},
        {"<WC@X>1</WC@XY>2</WC@X>", "[WC@X:1</WC@XY>2]"},
        {"<WC@OPEN>1<WC@X>2</WC@X>", "<WC@OPEN>1[WC@X:2]"},
        {"@<WC@X></WC@X", "@<WC@X></WC@X"},
        {"<WC@", "<WC@"},
        {"<WC@X><WC@Y></WC@Y></WC@X>", "[WC@X:<WC@Y></WC@Y>]"},
        {"<wC@Ab>1</Wc@aB>", "[wC@Ab:1]"},
        {"<WC@\u00C9>1</wc@\u00E9>", "[WC@\u00C9:1]"},
        {"<WC@A>1</WC@B>", "<WC@A>1</WC@B>"},
        {"<WX@A>1</WX@A>", "<WX@A>1</WX@A>"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ReplaceTags(text, show, false), expected);
    EXPECT_EQ(ReplaceTags(u"<WC@X><WC@Y></WC@Y></WC@X>", show, true), "[WC@X:[WC@Y:]]");
}

TEST(TemplateTags, EndsEvenWhenATagMultipliesItself)
{
    int calls = 0;
    const auto replace = [&](const QString& name, const QString&) {
        ++calls;
        return name == "WC@X" ? QString("<WC@X></WC@X>").repeated(4) : "end";
    };
    // Each replacement holds four new pairs, so the calls would grow fourfold with every round
    // without a bound. The tag behind them must still get its turn.
    EXPECT_TRUE(ReplaceTags(u"<WC@X></WC@X><WC@LAST></WC@LAST>", replace, true).endsWith("end"));
    EXPECT_LT(calls, 10000);
}

TEST(TemplateTags, AHeapOfBrokenTagsCostsLittle)
{
    const QString text = "<WC@X>" + QString("</WC@").repeated(50'000) + '>';
    const auto before = std::clock();
    EXPECT_TRUE(ReplaceTags(text, {}, false) == text);
    EXPECT_LT(std::clock() - before, 2 * CLOCKS_PER_SEC);
}

TEST(ScriptEncoder, EncodesInlineScriptOnly)
{
    // The quoted > belongs to the id and does not end the tag.
    EXPECT_EQ(EncodeScriptBlocks("a<SCRIPT id='>'>go()</script>b"),
              R"(a<script id='>' src="data:text/javascript;charset=utf-8;base64,Z28oKQ=="></script>b)");
    for (const auto* kept : {R"(<script src="a.js"></script>)", R"(<script type="application/json">{}</script>)",
                             "<scripture>go()</scripture>"})
        EXPECT_EQ(EncodeScriptBlocks(kept), kept);
}
