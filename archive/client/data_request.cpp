/*
 * Collects queries and has them answered by one call to the archive. Add takes a snapshot of the
 * alias and the parameter values, so later changes to the attribute do not reach the request. Run
 * sends the snapshots in list order and matches the results by position, either one for the whole
 * request or one for each item.
 */
#include "archive/client/data_request.h"

#include "archive/client/parameter_wire.h"
#include "archive/client/session.h"
#include "archive/protocol/failure.h"

#include <algorithm>

namespace vellum {

int QRXRequestItem::AttributeID() const
{
    return m_attributeId;
}

RecordsetPtr QRXRequestItem::Result() const
{
    return m_result;
}

void QRXDataRequest::Clear()
{
    m_items.clear();
    m_result.reset();
}

bool QRXDataRequest::MergeResults() const
{
    return m_merge;
}

void QRXDataRequest::SetMergeResults(bool merge)
{
    m_merge = merge;
}

QRXRequestItemPtr QRXDataRequest::Add(const QRXAttributePtr& attribute, const QRXParametersPtr& parameters)
{
    if (!attribute)
        throw Error(ErrorCode::ObjectNotSet);
    auto item = std::make_shared<QRXRequestItem>();
    item->m_attributeId = attribute->ID();
    item->m_alias = attribute->Alias();
    if (parameters)
        item->m_parameters = StoredValues(*parameters);
    // The attribute's own values fill in the names that the caller left out. With own values From
    // 1 and To 2 and a given To 5, the query holds To 5, then From 1.
    std::ranges::copy_if(StoredValues(attribute->Parameters()), std::back_inserter(item->m_parameters),
                         [&](const auto& own) { return !parameters || !parameters->Find(own.name); });
    m_items.push_back(item);
    return item;
}

int QRXDataRequest::Count() const
{
    return static_cast<int>(m_items.size());
}

QRXRequestItemPtr QRXDataRequest::Item(int attributeId) const
{
    // When an attribute was added twice, this finds the first.
    const auto found = std::ranges::find(m_items, attributeId, &QRXRequestItem::AttributeID);
    return found == m_items.end() ? nullptr : *found;
}

RecordsetPtr QRXDataRequest::Result() const
{
    return m_result;
}

std::vector<QRXRequestItemPtr>::const_iterator QRXDataRequest::begin() const
{
    return m_items.begin();
}

std::vector<QRXRequestItemPtr>::const_iterator QRXDataRequest::end() const
{
    return m_items.end();
}

void QRXDataRequest::Run(ArchiveSession& session)
{
    // A failed run must not leave earlier results that pass for its own.
    m_result.reset();
    protocol::ReadData call{m_merge};
    for (const auto& item : m_items) {
        item->m_result.reset();
        call.queries.push_back({item->m_attributeId, item->m_alias, item->m_parameters});
    }

    auto results = session.Send(call);
    // The loop below uses the position of a result as an index into m_items, so the counts have to
    // agree: three items need three results, or one when merged. On a mismatch the results stay
    // null.
    if (results.size() != (m_merge ? 1 : m_items.size()))
        throw protocol::Failure(ArchiveError::BadAnswer, "The archive's answer does not fit the request.");
    for (size_t index = 0; index < results.size(); ++index)
        (m_merge ? m_result : m_items[index]->m_result) = std::make_shared<Recordset>(std::move(results[index]));
}

} // namespace vellum
