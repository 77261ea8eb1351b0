#include "webserver/content/language.h"

#include "webserver/content/dll_resource.h"

#include <QRegularExpression>

namespace vellum::webserver {
namespace {

// Each costs a look into the folder, and a header can name thousands.
constexpr qsizetype MaxAcceptedLanguages = 64;

} // namespace

QString ChooseLanguage(const AppFolder& app, const QString& acceptedLanguages)
{
    // The code comes from the visitor and becomes part of paths.
    static const QRegularExpression languageCode(QRegularExpression::anchoredPattern("[A-Z0-9-]+"));
    for (const auto& entry : acceptedLanguages.toUpper().split(u',').mid(0, MaxAcceptedLanguages)) {
        const auto language = entry.section(u';', 0, 0);
        if (language.contains(languageCode) && cDLLResource(app.ResourceLibrary(language)).FileExists())
            return language;
    }
    return DefaultLanguage;
}

void ResourceTexts::Load(const AppFolder& app, const QString& language)
{
    const cDLLResource library(app.ResourceLibrary(language));
    int id = 0;
    for (auto& text : m_texts)
        text = library.LoadStringFromDLL(++id);
}

} // namespace vellum::webserver
