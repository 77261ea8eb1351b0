/*
 * Gathers the attributes to be requested and runs the requests. Fill reloads the same long-lived
 * request objects and hands out shared pointers to those that have something to fetch, the kinds
 * in slot order and the record sets last. ExecuteDataRequest then runs one of them, asks the user
 * about a failure if it may, and boils the end down to an outcome.
 */
#include "client/display/element/data_requests.h"

#include "archive/client/connection.h"
#include "client/display/element/bag_lookup.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/prompts.h"

#include <QPointer>
#include <QWidget>

namespace vellum::client {

namespace {

// Multi-value attributes travel with the trends, though they never bring the trend slot on display.
AttributeDataFormat RequestedAs(AttributeDataFormat format)
{
    return format == AttributeDataFormat::MultiValue ? AttributeDataFormat::TimeSeries : format;
}

bool Refill(QRXDataRequest& request, const AttributeBags& bags, AttributeDataFormat format)
{
    request.Clear();
    // Merged attributes share one result with a field for each. Record sets stay apart, because
    // they are read back item by item.
    request.SetMergeResults(format != AttributeDataFormat::ADORS);
    for (const auto& bag : bags) {
        if (RequestedAs(DataFormatOf(*bag)) == format && IsRequested(*bag))
            Attempt([&] { request.Add(bag->DisplayAttribute(), bag->DisplayParameters()); });
    }
    return request.Count() > 0;
}

std::optional<Error> Run(const QRXConnectionPtr& connection, QRXDataRequest& request)
{
    // A missing connection becomes an ordinary error, so it takes the same path through prompt and
    // outcome as a failed request.
    if (!connection)
        return Error(ErrorCode::ObjectNotSet);
    const BusyPointer busy;
    return Attempt([&] { connection->ExecuteRequest(request); });
}

PromptAnswer AskAbout(const Error& error, const QString& kindText, QWidget& owner)
{
    const QString text =
        "The following error occurred when requesting data for " + kindText + ":\r\n\r\n" + error.Description();
    return ShowMessageBox(&owner, text, "Vellum - Data Request", PromptIcon::Exclamation,
                          PromptButtons::AbortRetryIgnore);
}

} // namespace

DataRequests::DataRequests()
    : m_recordsets(std::make_shared<QRXDataRequest>())
{
    // Of dereferences these pointers unchecked, so they must exist before the first Fill.
    for (auto& request : m_merged)
        request = std::make_shared<QRXDataRequest>();
}

std::vector<PendingRequest> DataRequests::Fill(const AttributeBags& bags, DisplayKind filter,
                                               const DisplaySettings& settings)
{
    std::vector<PendingRequest> pending;
    for (const KindInfo& kind : DisplayKinds) {
        // A kind that takes no part is not refilled and keeps what it holds. With the Snapshot
        // filter, the trend and event requests stay as they were and can still be drawn.
        if (kind.TakesPart(filter, settings) && Refill(*m_merged[kind.slot], bags, kind.format))
            pending.push_back({m_merged[kind.slot], kind.caption});
    }
    if (Refill(*m_recordsets, bags, AttributeDataFormat::ADORS))
        pending.push_back({m_recordsets, "Recordset data"});
    return pending;
}

RequestOutcome ExecuteDataRequest(const QRXConnectionPtr& connection, const PendingRequest& pending,
                                  OnFailure onFailure, QWidget& owner)
{
    // The owner may be destroyed while the request runs or the prompt is open, so it is checked
    // again after both.
    const QPointer<QWidget> alive(&owner);
    // Success ends the loop. Retry is the one answer that starts another turn.
    while (const auto error = Run(connection, *pending.request)) {
        if (onFailure == OnFailure::GiveUp || !alive)
            return RequestOutcome::GivenUp;
        const PromptAnswer answer = AskAbout(*error, pending.kindText, owner);
        if (!alive || answer != PromptAnswer::Retry)
            return alive && answer == PromptAnswer::Ignore ? RequestOutcome::Ignored : RequestOutcome::GivenUp;
    }
    // A request that succeeded after its owner ended counts as given up, which tells the caller to
    // stop.
    return alive ? RequestOutcome::Ran : RequestOutcome::GivenUp;
}

} // namespace vellum::client
