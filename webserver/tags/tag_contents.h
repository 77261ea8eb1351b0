// The replacements of the tags that draw on files. Nothing is cached, so an edit shows on the next request.
//
// File names are relative to the application folder. A configured file that cannot be read raises; one that a tag's
// parameters name gives the empty text when it is missing.
#pragma once

#include "webserver/content/app_folder.h"

namespace vellum::webserver {

QString InsertToolbar(const AppFolder& app, const QString& parameters, const QString& fileName);
// These two ignore the parameters.
QString InsertControl(const AppFolder& app, const QString& parameters, const QString& fileName);
QString InsertFooter(const AppFolder& app, const QString& parameters, const QString& fileName);
QString InsertCustomFile(const AppFolder& app, const QString& parameters);
QString InsertStyleLink(const AppFolder& app, const QString& parameters, const QString& fileName);

// The parameters are a DatePattern; with fewer than two characters, the general date.
QString FormatCurrentDate(const QString& parameters);
QString FormatLastUpdate(const AppFolder& app, const QString& parameters, const QString& fileName);

// "xml=FILE xsl=FILE"
QString TransformXml(const AppFolder& app, const QString& parameters);
// "dir=FOLDER xsl=FILE". Raises when the folder is missing.
QString BrowseDirectory(const AppFolder& app, const QString& parameters);

QString EncodeScript(const QString& html);

} // namespace vellum::webserver
