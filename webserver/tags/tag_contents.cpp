/*
 * Produces the texts of tags that draw on files: whole files, a style link, dates, and XML put
 * through a stylesheet. AppFolder turns the names into paths, and the two XML functions split
 * their parameters with ReadTwoKeys, giving the empty text when a key is missing. Errors are
 * raised to the caller; when a rule of the tag table called, TagEngine::ProcessTagToken catches
 * them and keeps the tag's contents.
 */
#include "webserver/tags/tag_contents.h"

#include "platform/core/date_pattern.h"
#include "platform/core/error.h"
#include "platform/pages/files.h"
#include "platform/pages/script_encoder.h"
#include "platform/pages/xslt.h"
#include "webserver/tags/tag_parameters.h"

#include <QDir>
#include <QXmlStreamWriter>

namespace vellum::webserver {
namespace {

QString FormatDate(Time time, const QString& pattern)
{
    return pattern.size() < 2 ? FormatGeneralDate(time) : FormatDateTime(time, pattern);
}

// Gives a LinkList with a Link for each file directly in the folder, without subfolders. The file
// "a.htm" in "Docs" gets the URL "Docs\a.htm", built from the folder as the tag names it and not
// from the path on disk. The writer escapes characters such as "&" in names.
QString ListFolder(const AppFolder& app, const QString& folder)
{
    // QDir lists a missing folder as an empty one, so without this check the two would look alike.
    if (!FolderExists(app.PathOf(folder)))
        throw Error(ErrorCode::PathNotFound);

    QString listing;
    QXmlStreamWriter xml(&listing);
    xml.writeStartElement("LinkList");
    for (const auto& name : QDir(pages::ResolvePath(app.PathOf(folder))).entryList(QDir::Files)) {
        const QString path = folder + u'\\' + name;
        xml.writeStartElement("Link");
        xml.writeTextElement("Name", name);
        xml.writeTextElement("Description", path);
        xml.writeTextElement("URL", path);
        xml.writeTextElement("Icon", "EN/Images/Icon_WebPage.gif");
        xml.writeEndElement();
    }
    xml.writeEndElement();
    return listing;
}

} // namespace

QString InsertToolbar(const AppFolder& app, const QString& parameters, const QString& fileName)
{
    // Parameters name a file that takes the place of the configured one, which is then not read at
    // all.
    return parameters.isEmpty() ? pages::ReadTextFile(app.PathOf(fileName)) : InsertCustomFile(app, parameters);
}

QString InsertControl(const AppFolder& app, const QString&, const QString& fileName)
{
    return pages::ReadTextFile(app.PathOf(fileName));
}

QString InsertFooter(const AppFolder& app, const QString&, const QString& fileName)
{
    return pages::ReadTextFile(app.PathOf(fileName));
}

QString InsertCustomFile(const AppFolder& app, const QString& parameters)
{
    const auto path = app.FindAppFile(parameters);
    return path.isEmpty() ? QString() : pages::ReadTextFile(path);
}

QString InsertStyleLink(const AppFolder& app, const QString& parameters, const QString& fileName)
{
    // Only a name from the tag is checked. The configured style sheet is linked without looking
    // whether it exists.
    if (!parameters.isEmpty() && !app.AppFileExists(parameters))
        return {};
    return QStringLiteral(R"(<LINK rel="STYLESHEET" href="%1" type="text/css">)")
        .arg(parameters.isEmpty() ? fileName : parameters);
}

QString FormatCurrentDate(const QString& parameters)
{
    return FormatDate(Now(), parameters);
}

// The time is that of this one file. WC@LASTUPDATE passes the page's template, so an edit of a
// footer or toolbar file does not change the date shown.
QString FormatLastUpdate(const AppFolder& app, const QString& parameters, const QString& fileName)
{
    const auto path = pages::FindFile(app.PathOf(fileName));
    if (path.isEmpty())
        throw Error(ErrorCode::FileNotFound);
    return FormatDate(TimeFromMilliseconds(QFileInfo(path).lastModified().toMSecsSinceEpoch()), parameters);
}

QString TransformXml(const AppFolder& app, const QString& parameters)
{
    const auto files = ReadTwoKeys(parameters, u"xml=", u"xsl=");
    if (!files)
        return {};
    // The first value is the document and the second the stylesheet, in whichever order the tag
    // names them.
    return OrNothing([&] { return pages::xslt::TransformFile(app.PathOf(files->first), app.PathOf(files->second)); });
}

QString BrowseDirectory(const AppFolder& app, const QString& parameters)
{
    const auto values = ReadTwoKeys(parameters, u"dir=", u"xsl=");
    if (!values)
        return {};
    // ListFolder adds a backslash itself, so one at the end is dropped: "Docs\" and "Docs" give
    // the same links. The listing is made outside OrNothing, so that a missing folder still
    // raises.
    const auto listing = ListFolder(app, values->first.endsWith(u'\\') ? values->first.chopped(1) : values->first);
    return OrNothing([&] { return pages::xslt::TransformText(listing, app.PathOf(values->second)); });
}

QString EncodeScript(const QString& html)
{
    return pages::EncodeScriptBlocks(html);
}

} // namespace vellum::webserver
