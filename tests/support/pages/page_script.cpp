/*
 * Starts an expression as an async function in the page, has its outcome stored in
 * window.testOutcome, and polls that variable until it holds a text.
 */
#include "tests/support/pages/page_script.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QWebEnginePage>

namespace vellum::test {

namespace {

QVariant Run(QWebEnginePage& page, const QString& script)
{
    // Shared with the callback, which may still be called after the wait has given up and this
    // function has returned.
    const auto result = std::make_shared<std::optional<QVariant>>();
    page.runJavaScript(script, [result](const QVariant& value) { *result = value; });
    return QTest::qWaitFor([&] { return result->has_value(); }, 10000) ? result->value_or(QVariant()) : QVariant();
}

} // namespace

QString Evaluate(QWebEnginePage& page, const QString& expression)
{
    // The outcome is true while it is awaited, and a text afterwards.
    auto outcome = Run(page, "(async () => (" + expression
                                 + "))().then(String, error => 'rejected: ' + error.message)"
                                   ".then(text => window.testOutcome = text); window.testOutcome = true");
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    // An invalid value, from a call unanswered for ten seconds, also ends the loop and gives "no
    // answer".
    while (outcome.typeId() == QMetaType::Bool && !deadline.hasExpired())
        outcome = Run(page, "window.testOutcome");
    return outcome.typeId() == QMetaType::QString ? outcome.toString() : "no answer";
}

} // namespace vellum::test
