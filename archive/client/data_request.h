// A list of attributes whose data is fetched in one round trip, and afterwards its results.
#pragma once

#include "archive/client/parameters.h"
#include "archive/protocol/records.h"
#include "platform/core/recordset.h"

namespace vellum {

class QRXRequestItem
{
public:
    int AttributeID() const;
    RecordsetPtr Result() const; // null until an unmerged request has run

private:
    friend class QRXDataRequest;

    int m_attributeId = 0;
    QString m_alias;
    std::vector<protocol::NamedValue> m_parameters;
    RecordsetPtr m_result;
};

class QRXDataRequest
{
public:
    // Drops the attributes and the results.
    void Clear();

    bool MergeResults() const;
    void SetMergeResults(bool merge);

    // Takes the parameters' values as they are now; without any, the attribute's own.
    QRXRequestItemPtr Add(const QRXAttributePtr& attribute, const QRXParametersPtr& parameters = {});
    int Count() const;
    QRXRequestItemPtr Item(int attributeId) const; // null when absent

    // Null until a merged request has run. Values: "DateTime", then one field for each attribute, in request order and
    // named by its alias, null where it has no value. Events: "Tag" with the alias, then the active, end and
    // acknowledged times.
    RecordsetPtr Result() const;

    std::vector<QRXRequestItemPtr>::const_iterator begin() const;
    std::vector<QRXRequestItemPtr>::const_iterator end() const;

private:
    friend class QRXConnection;

    void Run(ArchiveSession& session);

    bool m_merge = false;
    std::vector<QRXRequestItemPtr> m_items;
    RecordsetPtr m_result;
};

} // namespace vellum
