/*
 * Maps the name of each tag to the function that makes its replacement. The engine calls that
 * function with the tag, the page's state, the application and itself, and inserts the result as
 * it stands, so a rule must encode foreign text on its own. Most rules only read the state, but
 * WC@MESSAGE empties the pending message and a block that is shown changes a setting of the
 * Toolbar item, so the order of tags in a page can matter.
 */
#include "webserver/tags/tag_table.h"

#include "platform/core/error.h"
#include "webserver/tags/tag_contents.h"
#include "webserver/tags/tag_parameters.h"

#include <QHash>

#include <algorithm>

namespace vellum::webserver {
namespace {

using pages::HtmlEncode;
using Call = const TagCall&;

QString Parameters(Call call)
{
    return GetTagParameters(call.tag.contents);
}

QString ServerVariable(Call call, QStringView name)
{
    return call.application.CurrentRequest().ServerVariable(name);
}

// Encoded here because Section puts the value into the page without further encoding. The names
// that Connect compares are plain letters, which the encoding leaves alone.
QString RequestedSection(Call call)
{
    return pages::UrlEncode(call.application.CurrentRequest().QueryString(u"Section"));
}

// The page is a template argument, so each address tag gets a plain function of its own that fits
// the table.
template <pages::WebItem WebItems::*Item>
QString PageUrl(Call call)
{
    return URLFor(call.state.items.*Item);
}

// Encodes for all the session's texts in one place. A getter added to the table through this
// template needs no encoding of its own.
template <QString (UserSession::*Value)() const>
QString SessionValue(Call call)
{
    return HtmlEncode((call.state.user.*Value)());
}

// Insert must take the application folder, the parameters and a file name. Only the configured
// name is put through InLanguage; a name in the parameters is passed on as written.
template <auto Insert, QString TemplatePaths::*File>
QString Component(Call call)
{
    return Insert(call.state.app, Parameters(call), call.state.InLanguage(call.state.settings.templates.*File));
}

// WC@USERLOGGEDIN and WC@USERNOTLOGGEDIN share this, so one of the two blocks vanishes, depending
// on the session.
template <bool LoggedIn>
QString BlockFor(Call call)
{
    if (call.state.user.IsLoggedIn() != LoggedIn)
        return {};
    // The block is returned with its own tags not yet replaced, so the Toolbar item is told to
    // scan replacements again. A hidden block leaves the setting alone.
    call.state.items.Toolbar.SetReScanReplacements(true);
    return call.tag.contents;
}

QString Password(Call call)
{
    // Without a login the text between the tags is shown instead.
    return call.state.user.IsLoggedIn() ? HtmlEncode(call.state.user.UserPassword()) : call.tag.contents;
}

// The raise has two uses: for WC@NAME the engine falls back to the tag's contents, and Section
// goes on to its default.
QString ItemName(Call call)
{
    if (!call.tag.item)
        throw Error(ErrorCode::ObjectNotSet);
    return call.tag.item->Name();
}

// The query comes first, then the item's name, then "home". A requested "Links" keeps its capital,
// while an item named "Links" gives "links".
QString Section(Call call)
{
    auto section = RequestedSection(call);
    if (section.isEmpty())
        section = OrNothing([&] { return ItemName(call); }).toLower();
    return section.isEmpty() ? "home" : section;
}

// Gives the script call that the section needs, or nothing. It looks at the query alone, so a page
// opened without Section gets no call, whatever its item is.
QString Connect(Call call)
{
    const auto section = RequestedSection(call).toLower();
    if (section == u"utility")
        return "BrowserConnect();";
    return section == u"corvane" ? "Initialize();" : "";
}

// The minor number has at least two digits, so 5, 7 and 12 give "5.07.12". The text is built once
// and then shared by all calls.
QString Version(Call)
{
    static const auto version = QString::asprintf("%d.%02d.%d", VERSION_MAJOR, VERSION_MINOR, VERSION_REVISION);
    return version;
}

QString Toolbar(Call call)
{
    // This chooses only the configured file. A file named in the tag's parameters wins in both
    // cases, since InsertToolbar looks at them first.
    return call.state.GroupLoginRequest ? Component<InsertToolbar, &TemplatePaths::GroupLoginToolbar>(call)
                                        : Component<InsertToolbar, &TemplatePaths::Toolbar>(call);
}

// The tag holds the template's name relative to the language's folder, while FormatLastUpdate
// needs it relative to the application folder.
QString FileName(Call call)
{
    return call.state.InLanguage(call.tag.fileName);
}

QString ServerPath(Call call)
{
    const auto& request = call.application.CurrentRequest();
    const auto script = request.ServerVariable(u"SCRIPT_NAME");
    // Keeps the script's path up to its last slash, so "/portal/main.asp" gives "/portal/".
    // Without a slash the index is -1, and nothing of the script's name is kept.
    return HtmlEncode(request.Scheme(call.state.settings.TrustedProxies) + "://"
                      + request.ServerVariable(u"SERVER_NAME") + script.left(script.lastIndexOf(u'/') + 1));
}

} // namespace

TagRule FindTagRule(const QString& name)
{
    // Built by the first call and only read afterwards, so threads can share it without a lock.
    // Keys must be in capitals, since a name is looked up in capitals, and a key with a small
    // letter would not be found. WC@ENCODE has the inner tags replaced before it encodes, so that
    // their values become part of the encoded script.
    static const QHash<QString, TagRule> rules = {
        {"WC@HOMEURL", PageUrl<&WebItems::Home>},
        {"WC@LOGINURL", PageUrl<&WebItems::Login>},
        {"WC@ADMINURL", PageUrl<&WebItems::UserAdmin>},
        {"WC@UTILITYURL", PageUrl<&WebItems::Utility>},
        {"WC@CORVANEURL", PageUrl<&WebItems::Corvane>},
        {"WC@LINKSURL", PageUrl<&WebItems::Links>},
        {"WC@HELPURL", PageUrl<&WebItems::Help>},
        {"WC@LOGOUTURL", [](Call call) { return URLFor(call.state.items.Login, "Logout"); }},
        {"WC@LOGINACTION", [](Call call) { return URLFor(call.state.items.Login, "Submit"); }},
        {"WC@USERADMINACTION", [](Call call) { return URLFor(call.state.items.UserAdmin, "Submit"); }},
        {"WC@CUSTOMPAGE", [](Call call) { return URLFor(call.state.items.Custom, Parameters(call)); }},

        {"WC@USERNAME", SessionValue<&UserSession::UserName>},
        {"WC@USERGROUP", SessionValue<&UserSession::UserGroup>},
        {"WC@QRXSERVER", SessionValue<&UserSession::Server>},
        {"WC@PROJECT", SessionValue<&UserSession::Project>},
        {"WC@SITE", SessionValue<&UserSession::WebServer>},
        {"WC@PASSWORD", Password},
        {"WC@SESSIONID", [](Call call) { return QString::number(call.state.user.SessionID()); }},
        {"WC@LANG", [](Call call) { return call.state.Language; }},
        {"WC@MESSAGE", [](Call call) { return HtmlEncode(std::exchange(call.state.PendingMessage, {})); }},
        {"WC@USERLOGGEDIN", BlockFor<true>},
        {"WC@USERNOTLOGGEDIN", BlockFor<false>},

        {"WC@ERRORMSG", [](Call call) { return call.state.error.ErrorMessage; }},
        {"WC@ERRORTITLE", [](Call call) { return call.state.error.ErrorTitle; }},
        {"WC@ERRORCODE", [](Call call) { return QString::number(static_cast<int>(call.state.error.ErrorCode)); }},
        {"WC@ERRORACTION", [](Call call) { return GetErrorAction(call.state.app, call.state.error.ErrorCode); }},

        {"WC@TITLE", [](Call) { return QStringLiteral("Vellum Web Client"); }},
        {"WC@VERSION", Version},
        {"WC@NAME", ItemName},
        {"WC@FILENAME", FileName},
        {"WC@SECTION", Section},
        {"WC@CONNECT", Connect},
        {"WC@WEBSERVER", [](Call) { return QString(); }},
        {"WC@SERVERPATH", ServerPath},
        {"WC@SESSIONVARIABLE", [](Call call) { return HtmlEncode(ServerVariable(call, Parameters(call))); }},
        {"WC@DATE", [](Call call) { return FormatCurrentDate(Parameters(call)); }},
        {"WC@LASTUPDATE", [](Call call) { return FormatLastUpdate(call.state.app, Parameters(call), FileName(call)); }},

        {"WC@TOOLBAR", Toolbar},
        {"WC@CONTROL", Component<InsertControl, &TemplatePaths::Control>},
        {"WC@FOOTER", Component<InsertFooter, &TemplatePaths::Footer>},
        {"WC@STYLE", Component<InsertStyleLink, &TemplatePaths::Styles>},
        {"WC@CUSTOM", [](Call call) { return InsertCustomFile(call.state.app, Parameters(call)); }},
        {"WC@XML", [](Call call) { return TransformXml(call.state.app, Parameters(call)); }},
        {"WC@DIRECTORYBROWSE", [](Call call) { return BrowseDirectory(call.state.app, Parameters(call)); }},
        {"WC@ENCODE", [](Call call) { return EncodeScript(call.engine.ProcessNestedTags(call.tag)); }},
        {"WC@ATTTAGVALUE", [](Call call) { return HtmlEncode(call.engine.ProcessAttributeTag(Parameters(call))); }},
    };
    // Templates spell their tags in capitals, which can be looked up as they stand.
    const bool capitals = std::ranges::none_of(
        name, [](QChar letter) { return (letter >= u'a' && letter <= u'z') || letter.unicode() >= 0x80; });
    // Names in plain capitals skip the conversion and its new string; "wc@date" is converted and
    // finds the same rule. An unknown name gives an empty rule, which the engine tests before it
    // calls.
    return rules.value(capitals ? name : name.toUpper());
}

} // namespace vellum::webserver
