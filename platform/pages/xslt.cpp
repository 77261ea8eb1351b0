/*
 * Parses XML with libxml2, applies an XSLT style sheet with libxslt and returns the output as a
 * string. Both entry points parse their source first and then share one path, which loads the
 * style sheet, applies it and collects the result in memory. Whatever is parsed first sets up the
 * libraries for the process, once. The libraries' C objects are held by owning pointers, so an
 * error raised midway frees them.
 */
#include "platform/pages/xslt.h"

#include "platform/core/error.h"
#include "platform/pages/files.h"

#include <QUrl>

#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include <memory>
#include <mutex>

namespace vellum::pages::xslt {
namespace {

// The deleter is a lambda without captures, so the pointer is no larger than a raw one. It does
// not run for null.
template <typename T, auto Free>
using Owned = std::unique_ptr<T, decltype([](T* object) { Free(object); })>;
using Document = Owned<xmlDoc, xmlFreeDoc>;
using StyleSheet = Owned<xsltStylesheet, xsltFreeStylesheet>;

// Set for the whole process, since includes are fetched before there is a transformation to set them on.
void ConfineLibrary()
{
    xmlInitParser();
    xsltInit();
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    auto* rules = xsltNewSecurityPrefs();
    for (const auto option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK,
                              XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(rules, option, xsltSecurityForbid);
    // The library keeps this pointer rather than a copy, so the rules must last as long as the
    // process and are not freed here.
    xsltSetDefaultSecurityPrefs(rules);
}

Document Parse(const QByteArray& xml, const QString& file)
{
    static std::once_flag confined;
    std::call_once(confined, ConfineLibrary);

    // The base address lets relative includes be found beside the file. It is percent-encoded with
    // its slashes kept: "a b/c.xsl" becomes "a%20b/c.xsl".
    const auto base = QUrl::toPercentEncoding(ResolvePath(file), "/");
    Document document(xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), base.constData(), nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOCDATA));
    if (!document)
        throw Error(ErrorCode::InvalidArgument, QStringLiteral("'%1' is not well-formed XML.").arg(file));
    return document;
}

StyleSheet LoadStyleSheet(const QString& file)
{
    auto document = Parse(ReadFile(file), file);
    // When this fails, the document still belongs to the caller. It must therefore be released
    // only after the check: earlier would leak it, and not at all would free it twice.
    StyleSheet styleSheet(xsltParseStylesheetDoc(document.get()));
    if (!styleSheet)
        throw Error(ErrorCode::InvalidArgument, QStringLiteral("'%1' is not a style sheet.").arg(file));
    std::ignore = document.release(); // the style sheet owns it now
    return styleSheet;
}

QString Transform(const Document& source, const QString& styleSheetFile)
{
    const auto styleSheet = LoadStyleSheet(styleSheetFile);
    const Document result(xsltApplyStylesheet(styleSheet.get(), source.get(), nullptr));

    // A buffer without an encoder takes UTF-8, whatever encoding the style sheet asks for.
    const Owned<xmlOutputBuffer, xmlOutputBufferClose> output(xmlAllocOutputBuffer(nullptr));
    if (!result || xsltSaveResultTo(output.get(), result.get(), styleSheet.get()) < 0)
        throw Error(ErrorCode::InvalidArgument, QStringLiteral("The style sheet '%1' failed.").arg(styleSheetFile));
    // The content belongs to the buffer, so it is copied into the string before the buffer closes.
    return QString::fromUtf8(reinterpret_cast<const char*>(xmlOutputBufferGetContent(output.get())),
                             static_cast<qsizetype>(xmlOutputBufferGetSize(output.get())));
}

} // namespace

QString TransformFile(const QString& xmlFile, const QString& styleSheetFile)
{
    // The source is parsed before the style sheet is read, so if both are bad the error names the
    // source.
    return Transform(Parse(ReadFile(xmlFile), xmlFile), styleSheetFile);
}

QString TransformText(const QString& xml, const QString& styleSheetFile)
{
    return Transform(Parse(xml.toUtf8(), {}), styleSheetFile);
}

} // namespace vellum::pages::xslt
