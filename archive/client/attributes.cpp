/*
 * Holds two lists of shared attributes: what the archive last listed, and what the user sees with
 * unsaved additions and removals. The difference between them, together with edits inside the
 * attributes, is what makes a favourite edited. Add and Remove touch only the second list, Adopt
 * rebuilds both from new records, and DiscardEdits copies the first over the second. The owner is
 * held by reference and has to outlive this object.
 */
#include "archive/client/item_cache.h"
#include "archive/protocol/calls.h"
#include "archive/protocol/failure.h"

#include <algorithm>

namespace vellum {

namespace {

QHash<int, QRXAttributePtr> ById(const std::vector<QRXAttributePtr>& attributes)
{
    QHash<int, QRXAttributePtr> byId;
    for (const auto& attribute : attributes)
        byId.insert(attribute->ID(), attribute);
    return byId;
}

} // namespace

QRXAttributes::QRXAttributes(QRXItem& owner)
    : m_owner(owner)
{
}

int QRXAttributes::Count() const
{
    return static_cast<int>(m_attributes.size());
}

QRXAttributePtr QRXAttributes::Item(int attributeId) const
{
    const auto found = std::ranges::find(m_attributes, attributeId, &QRXAttribute::ID);
    return found == m_attributes.end() ? nullptr : *found;
}

QRXAttributePtr QRXAttributes::ItemByID(int attributeId) const
{
    return Item(attributeId);
}

QRXAttributePtr QRXAttributes::ItemByIndex(int index) const
{
    return index >= 1 && index <= Count() ? m_attributes[static_cast<size_t>(index - 1)] : nullptr;
}

QRXAttributePtr QRXAttributes::Add(const QRXAttributePtr& source, const QRXItemPtr& item, const QString& name,
                                   const QString& description)
{
    if (!source || !item)
        throw Error(ErrorCode::ObjectNotSet);
    if (item.get() != &m_owner || item->IsGroup())
        throw protocol::Failure(ArchiveError::BadRequest, "Only a favorite takes attributes, into its own list.");
    // The name and description passed in are ignored in this case.
    if (auto present = Item(source->ID()))
        return present;

    // A source that belongs to this item but is not listed was taken out earlier, so the object
    // itself goes back. If the archive holds it, the two lists match again and the removal leaves
    // no edit behind.
    auto attribute = source->OwnerItem() == item ? source : source->CopyFor(item);
    if (!name.isEmpty())
        attribute->SetName(name);
    if (!description.isEmpty())
        attribute->SetDescription(description);
    // An attribute that was never removed has the largest place and goes to the end. When B is
    // removed from A, B, C its place is 1, so it returns between A and C; if the list has been
    // emptied since, the minimum is 0.
    m_attributes.insert(m_attributes.begin() + std::min(attribute->m_placeBeforeRemoval, std::ssize(m_attributes)),
                        attribute);
    return attribute;
}

void QRXAttributes::Remove(int attributeId)
{
    const auto found = std::ranges::find(m_attributes, attributeId, &QRXAttribute::ID);
    if (found == m_attributes.end())
        return;
    (*found)->m_placeBeforeRemoval = found - m_attributes.begin();
    m_attributes.erase(found);
}

std::vector<QRXAttributePtr>::const_iterator QRXAttributes::begin() const
{
    return m_attributes.begin();
}

std::vector<QRXAttributePtr>::const_iterator QRXAttributes::end() const
{
    return m_attributes.end();
}

bool QRXAttributes::Adopt(const std::vector<protocol::AttributeRecord>& records, TreeChanges& changes)
{
    // A copy shares its source's ID, so an event about it would be taken for one about the source.
    const bool announce = m_owner.IsGroup();
    // Matches are taken out of both maps, so what is left in former after the loop is gone from
    // the archive.
    auto current = ById(m_attributes);
    auto former = ById(m_stored);
    std::vector<QRXAttributePtr> stored;
    std::vector<QRXAttributePtr> attributes;
    bool changed = false;

    for (const auto& record : records) {
        const int id = record.element.id;
        const auto kept = current.take(id);
        const auto known = former.take(id);
        auto attribute = kept ? kept : known;
        if (!attribute)
            attribute = std::make_shared<QRXAttribute>(m_owner.m_session, m_owner.weak_from_this());
        // Cleared before the copy_if below, which would otherwise list a copy that has just been
        // saved a second time.
        attribute->m_isNew = false;
        const bool updated = attribute->Adopt(record);
        const auto isListed = [&](const auto& key) { return key.attributeId == id; };
        if (updated && known && announce && std::ranges::none_of(changes.updatedAttributes, isListed))
            changes.updatedAttributes.append({id, m_owner.ID()});
        changed = changed || updated;
        stored.push_back(attribute);
        // Known but not kept means that the user removed it: it goes into the stored list only, so
        // the unsaved removal is not lost.
        if (kept || !known)
            attributes.push_back(attribute);
    }
    std::ranges::copy_if(m_attributes, std::back_inserter(attributes), [&](const auto& attribute) {
        return attribute->IsNew() || (!announce && former.contains(attribute->ID()) && attribute->ContentEdited());
    });

    for (const auto& gone : former) {
        // Set only after the copy_if, which would otherwise keep unedited copies too. An edited
        // copy that stays is from now on an unsaved addition.
        gone->m_isNew = true;
        if (announce)
            changes.deletedAttributes.append({gone->ID(), m_owner.ID()});
    }
    m_stored = std::move(stored);
    m_attributes = std::move(attributes);
    return changed || !former.isEmpty();
}

// The attributes that a group defines are saved one by one, and are no edit of the group.
bool QRXAttributes::Edited() const
{
    // Order does not count, but identity does: a fresh copy with the same ID as a removed one is
    // an edit.
    return !m_owner.IsGroup()
        && (!std::ranges::is_permutation(m_attributes, m_stored)
            || std::ranges::any_of(m_attributes, &QRXAttribute::ContentEdited));
}

void QRXAttributes::DiscardEdits()
{
    // The list is restored first, so that removed attributes lose their edits too.
    m_attributes = m_stored;
    for (const auto& attribute : m_attributes)
        attribute->DiscardEdits();
}

std::vector<protocol::AttributeDraft> QRXAttributes::Drafts() const
{
    std::vector<protocol::AttributeDraft> drafts;
    std::ranges::transform(m_attributes, std::back_inserter(drafts), &QRXAttribute::Draft);
    return drafts;
}

void QRXAttributes::MarkParametersStored()
{
    for (const auto& attribute : m_attributes)
        attribute->MarkParametersStored();
}

} // namespace vellum
