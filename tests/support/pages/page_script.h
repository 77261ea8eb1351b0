// Running script in a web page and waiting for what comes of it.
#pragma once

#include <QString>

class QWebEnginePage;

namespace vellum::test {

// The awaited value of the expression as text, "rejected: " and the message when it throws, or "no answer" when the
// page goes away or takes too long.
QString Evaluate(QWebEnginePage& page, const QString& expression);

} // namespace vellum::test
