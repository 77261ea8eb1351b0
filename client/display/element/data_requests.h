// The four data requests of a display element, which hold their results from one refresh to the next.
#pragma once

#include "archive/client/fwd.h"
#include "client/display/element/display_kind.h"
#include "client/foundation/attribute_bag.h"

#include <vector>

class QWidget;

namespace vellum::client {

// Shared, since a request that is being asked about may outlive its element.
using DataRequestPtr = std::shared_ptr<QRXDataRequest>;

struct PendingRequest
{
    DataRequestPtr request;
    QString kindText; // as the error prompt names it
};

class DataRequests
{
public:
    DataRequests();

    const QRXDataRequest& Of(const KindInfo& kind) const { return *m_merged[kind.slot]; }
    const QRXDataRequest& Recordsets() const { return *m_recordsets; }

    // Fills the record-set request, and those of the shown kinds that pass the filter, anew from the bags that may be
    // read and are not deleted. Gives those that got an attribute, in the order in which they are to run.
    std::vector<PendingRequest> Fill(const AttributeBags& bags, DisplayKind filter, const DisplaySettings& settings);

private:
    std::array<DataRequestPtr, DisplayKinds.size()> m_merged;
    DataRequestPtr m_recordsets;
};

enum class OnFailure { Ask, GiveUp };
enum class RequestOutcome { Ran, Ignored, GivenUp };

// Ignored when the request failed and the user chose Ignore. GivenUp when it failed otherwise: unasked, on Abort, or
// with `owner` ended while asking.
RequestOutcome ExecuteDataRequest(const QRXConnectionPtr& connection, const PendingRequest& pending,
                                  OnFailure onFailure, QWidget& owner);

} // namespace vellum::client
