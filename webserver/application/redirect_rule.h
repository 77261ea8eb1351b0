// Where the Custom item may send a visitor.
#pragma once

#include <QStringList>

namespace vellum::webserver {

// True for an "http://" address whose host, as a browser reads it, is one of `hosts` in any letter case, and for such
// an "https://" address too when `secure`: when the visitor came over TLS.
bool MayRedirectTo(const QString& url, const QStringList& hosts, bool secure);

} // namespace vellum::webserver
