/*
 * Builds report addresses from a template and parameter values and opens them in the slot's
 * browser. ShowReportInSlot reads the template from the attribute's properties, and
 * NavigateSlotBrowser does the loading for reports and plain links alike.
 */
#include "client/display/views/report_pages.h"

#include "archive/client/attribute.h"
#include "client/display/slot/slot.h"
#include "platform/ui/web_pane.h"

namespace vellum::client {

QString ReportAddress(const QString& reportTemplate, const QRXParameters& parameters)
{
    QStringList prompts;
    for (const QRXParameterPtr& parameter : parameters) {
        // Encoding keeps characters such as & or # in a value from being read as part of the
        // address.
        const QByteArray value = QUrl::toPercentEncoding(parameter->Value().ToText());
        prompts.append("Prompt" + QString::number(parameter->Index() - 1) + '=' + QString::fromLatin1(value));
    }
    if (prompts.isEmpty())
        return reportTemplate;

    // Behind a fragment the prompts would never reach the server.
    QString address = reportTemplate.section('#', 0, 0);
    const QString fragment = reportTemplate.mid(address.size());
    // With the value "a b" for parameter 1, "page?x=1#top" becomes "page?x=1&Prompt0=a%20b#top". A
    // template that already ends in ? or & gets no further separator.
    if (!address.contains('?'))
        address += '?';
    else if (!address.endsWith('?') && !address.endsWith('&'))
        address += '&';
    return address + prompts.join('&') + fragment;
}

bool ShowReportInSlot(Slot& slot, const QRXAttribute& attribute, const QRXParameters& parameters)
{
    const QRXPropertyPtr property = attribute.Properties().Find(QStringLiteral("ReportTemplate"));
    const QString reportTemplate = property ? property->Value().ToText() : QString();
    return !reportTemplate.isEmpty() && NavigateSlotBrowser(slot, ReportAddress(reportTemplate, parameters));
}

bool NavigateSlotBrowser(Slot& slot, const QString& url)
{
    if (url.isEmpty())
        return false;
    WebPane& browser = slot.Browser();
    // A page still loading is stopped before the new one is requested.
    if (browser.Busy())
        browser.Stop();
    browser.Navigate(url);
    return true;
}

} // namespace vellum::client
