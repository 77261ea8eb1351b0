// Tells from the User-Agent text whether a browser can host the controls. Letter case does not matter.
#pragma once

#include "webserver/application/page_errors.h"

namespace vellum::webserver {

bool IsInternetExplorer(const QString& userAgent);
// From 4.01 on. Raises the type-mismatch error for a version that is no number.
bool IsSupportedIEVersion(const QString& userAgent);
// "Windows NT 5.1"; empty when there is none.
QString GetPlatformToken(const QString& userAgent);
bool IsWindowsPlatform(const QString& userAgent);

// The error of the first check that fails. A version that cannot be read counts as too old.
PageErrorCode CheckBrowser(const QString& userAgent);

} // namespace vellum::webserver
