#include "platform/pages/encoding.h"
#include "platform/pages/request.h"

#include "tests/support/common/testing.h"

using namespace vellum;
using namespace vellum::pages;

namespace {

// A text that begins with U+FEFF: in a name or a value that is a character like any other, not a byte order mark.
const QString Mark = QStringLiteral("\uFEFF");

} // namespace

TEST(Encoding, NamesAndValuesComeBackAsTheyWentIn)
{
    const NamedValue cases[] = {
        {Mark, ""},
        {Mark + "name", Mark + "value"},
        {"name", Mark},
        {"a b&c=d", "x+y%;\n"},
        {QStringLiteral("n\u00e4me"), QStringLiteral("\u20ac\u2029")},
    };
    for (const auto& pair : cases) {
        const auto encoded = EncodeValues({pair});
        const auto decoded = DecodeValues(encoded);
        ASSERT_EQ(decoded.size(), 1) << encoded.constData();
        EXPECT_EQ(decoded[0].name, pair.name) << encoded.constData();
        EXPECT_EQ(decoded[0].value, pair.value) << encoded.constData();
    }

    // Sent unencoded: a name that is only the mark, with an empty value; and a sequence cut short, which stands for
    // itself rather than vanishing.
    const auto raw = DecodeValues("\xEF\xBB\xBF=&\xEF\xBB\xBF"
                                  "b=\xEF\xBB\xBF&\xEF=\xEF\xBB");
    ASSERT_EQ(raw.size(), 3);
    EXPECT_EQ(raw[0].name, Mark);
    EXPECT_EQ(raw[1].name, Mark + "b");
    EXPECT_EQ(raw[1].value, Mark);
    EXPECT_EQ(raw[2].name, QString(QChar::ReplacementCharacter));
    EXPECT_FALSE(raw[2].value.isEmpty());
}

TEST(Encoding, AQueryAFormAndACookieKeepTheMarkAlike)
{
    const auto encoded = EncodeValues({{Mark + "k", Mark + "v"}});
    http::Request message{"POST", "/?" + encoded, {{"Cookie", "login=" + encoded + "; plain=%EF%BB%BFv"}}, encoded};
    const Request request(message);

    EXPECT_EQ(request.QueryString(Mark + "k"), Mark + "v");
    EXPECT_EQ(request.Form(Mark + "k"), Mark + "v");
    EXPECT_EQ(FindValue(request.CookieKeys(u"login"), Mark + "k"), Mark + "v");
    EXPECT_EQ(request.Value(u"plain"), Mark + "v");
}
