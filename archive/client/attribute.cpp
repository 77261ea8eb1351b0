/*
 * Keeps an attribute's parameters twice, as the records last read from the archive and as the
 * values the user can change, and treats a difference between the two as an unsaved edit. Adopt
 * merges a newer record in without losing such edits, Save sends them, and Refresh drops them
 * before it asks for the owner's level. The session and the owning item are held weakly, so they
 * are looked up again when a call needs them.
 */
#include "archive/client/attribute.h"

#include "archive/client/parameter_wire.h"
#include "archive/client/session.h"
#include "archive/protocol/failure.h"
#include "archive/protocol/tag_values.h"

#include <algorithm>

namespace vellum {

QRXAttribute::QRXAttribute(const std::weak_ptr<ArchiveSession>& session, std::weak_ptr<QRXItem> owner)
    : QRXElement(session)
    , m_owner(std::move(owner))
{
}

AttributeDataFormat QRXAttribute::DataFormat() const
{
    return m_format;
}

AttributeDataType QRXAttribute::DataType() const
{
    return m_dataType;
}

QRXItemPtr QRXAttribute::OwnerItem() const
{
    return m_owner.lock();
}

const QRXAttributeParameters& QRXAttribute::Parameters() const
{
    return m_parameters;
}

// Callers find an attribute's results by its name, so an alias does not outlive the name that it was set for.
QString QRXAttribute::Alias() const
{
    return !m_alias.isEmpty() && m_aliasedName == Name() ? m_alias : Name();
}

void QRXAttribute::SetAlias(const QString& alias)
{
    m_alias = alias;
    m_aliasedName = Name();
}

QString QRXAttribute::LocationPath() const
{
    const auto owner = OwnerItem();
    return owner && owner->IsGroup() ? owner->Path() : QRXElement::LocationPath();
}

bool QRXAttribute::Edited() const
{
    return ContentEdited() || m_permissions.Edits();
}

bool QRXAttribute::ContentEdited() const
{
    // Permissions are left out because Save sends them beside the draft. A stored parameter with
    // no counterpart in the current list does not count as an edit.
    return EditedName() || EditedDescription() || std::ranges::any_of(m_storedParameters, [this](const auto& record) {
               const auto parameter = m_parameters.Find(record.name);
               return parameter && !HasValueOf(*parameter, record);
           });
}

void QRXAttribute::Refresh()
{
    // Edits go first, because Adopt would keep them when the level comes in again.
    DiscardEdits();
    if (const auto owner = OwnerItem(); owner && !m_isNew)
        ArchiveSession::Require(m_session)->RequireLevel(owner->ID());
}

bool QRXAttribute::Save()
{
    const auto session = ArchiveSession::Require(m_session);
    const auto owner = OwnerItem();
    if (!owner || owner->IsNew())
        throw protocol::Failure(ArchiveError::BadRequest, "The attribute's item has to be saved first.");

    protocol::SaveAttribute call{.itemId = owner->ID(), .attributeId = ID(), .permissions = m_permissions.Edits()};
    if (m_isNew || ContentEdited())
        call.draft = Draft();
    const auto outcome = session->Send(call);
    // On a taken name nothing is marked as stored, so the edits are still there for another try.
    if (outcome.nameTaken)
        return false;

    // Comes before Apply: a record adopted from the answer is then compared with the values just
    // sent, which would otherwise still look like unsaved edits.
    MarkParametersStored();
    m_permissions.DiscardEdits();
    TreeChanges changes;
    changes.updatedAttributes.append({ID(), owner->ID()});
    session->Apply(outcome.levels, changes);
    return true;
}

void QRXAttribute::WriteValue(const Variant& value)
{
    ArchiveSession::Require(m_session)->Send(protocol::WriteValue{ID(), protocol::ToTagValue(value, m_dataType)});
}

bool QRXAttribute::Adopt(const protocol::AttributeRecord& record)
{
    // AdoptElement stands first so that it runs in either case, and the parameters are compared
    // before AdoptParameters replaces the stored ones.
    const bool changed = AdoptElement(record.element) || record.parameters != m_storedParameters;
    m_format = record.format;
    m_dataType = record.dataType;
    AdoptParameters(record.parameters);
    return changed;
}

// Merges by name. With 10 stored, 20 set by the user and 30 arriving, 20 stays and counts as an
// edit against 30; without the user's change, 30 is taken. A parameter missing from the new
// records is dropped with its edit, and of two records with one name the first counts.
void QRXAttribute::AdoptParameters(const std::vector<protocol::ParameterRecord>& stored)
{
    if (stored == m_storedParameters)
        return;
    QRXParameters parameters;
    for (const auto& record : stored) {
        const auto current = m_parameters.Find(record.name);
        const auto before = std::ranges::find(m_storedParameters, record.name, &protocol::ParameterRecord::name);
        const bool edited = current && before != m_storedParameters.end() && !HasValueOf(*current, *before);
        if (!parameters.Find(record.name))
            parameters.Add(record.name, edited ? current->Value() : ShownValue(record), record.dataType,
                           parameters.Count() + 1);
    }
    m_parameters = parameters;
    m_storedParameters = stored;
}

void QRXAttribute::DiscardEdits()
{
    DiscardElementEdits();
    for (const auto& record : m_storedParameters) {
        if (const auto parameter = m_parameters.Find(record.name))
            parameter->SetValue(ShownValue(record));
    }
}

protocol::AttributeDraft QRXAttribute::Draft() const
{
    return {ID(), Name(), Description(), StoredValues(m_parameters)};
}

// Keeps the values as the user wrote them, where the archive's answer would spell them its own way.
void QRXAttribute::MarkParametersStored()
{
    for (auto& record : m_storedParameters) {
        if (const auto parameter = m_parameters.Find(record.name))
            record.value = StoredValue(*parameter);
    }
}

QRXAttributePtr QRXAttribute::CopyFor(const QRXItemPtr& favourite) const
{
    // The source's unsaved name, description and parameter values go into the record, so the copy
    // starts with them as its stored state and shows no edits. The ID stays the source's, and the
    // alias is not taken along.
    protocol::AttributeRecord record{Stored(), m_format, m_dataType, m_storedParameters};
    record.element.name = Name();
    record.element.description = Description();
    record.element.rights = protocol::RightsOnCopy(AccessRights(), favourite->AccessRights());
    for (auto& parameter : record.parameters) {
        if (const auto current = m_parameters.Find(parameter.name))
            parameter.value = StoredValue(*current);
    }
    auto copy = std::make_shared<QRXAttribute>(favourite->m_session, favourite);
    copy->Adopt(record);
    copy->m_isNew = true;
    return copy;
}

} // namespace vellum
