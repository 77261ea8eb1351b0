/*
 * Keeps the archive's last record of an element beside the name and description in use. An edit of
 * these has no flag of its own; it is a difference between the two, so setting the stored name
 * again undoes it. AdoptElement brings in a newer record around such edits, and
 * DiscardElementEdits goes back to the stored one.
 */
#include "archive/client/element.h"

#include "archive/client/session.h"

namespace vellum {

namespace {

// An address that begins with a slash is a page of the archive itself, wherever that is reached.
Variant Resolved(const protocol::NamedValue& property, const std::shared_ptr<ArchiveSession>& session)
{
    const bool isAddress = property.name.compare(u"URL", Qt::CaseInsensitive) == 0
                        || property.name.compare(u"ReportTemplate", Qt::CaseInsensitive) == 0;
    // The path is appended to the session's URL as it stands. Other values, and paths met without
    // a session, pass unchanged.
    if (session && isAddress && property.value.ToText().startsWith('/'))
        return QString(session->Url() + property.value.ToText());
    return property.value;
}

} // namespace

QRXElement::QRXElement(const std::weak_ptr<ArchiveSession>& session)
    : m_session(session)
    , m_permissions(session)
{
}

QRXElement::~QRXElement() = default;

int QRXElement::ID() const
{
    return m_stored.id;
}

int QRXElement::IconID() const
{
    return m_stored.iconId;
}

int QRXElement::AccessRights() const
{
    return m_stored.rights;
}

QString QRXElement::Name() const
{
    return m_name;
}

void QRXElement::SetName(const QString& name)
{
    m_name = name;
}

QString QRXElement::Description() const
{
    return m_description;
}

void QRXElement::SetDescription(const QString& description)
{
    m_description = description;
}

QString QRXElement::LocationPath() const
{
    return m_stored.location;
}

bool QRXElement::IsNew() const
{
    return m_isNew;
}

bool QRXElement::Edited() const
{
    return EditedName() || EditedDescription() || m_permissions.Edits();
}

QRXPermissions& QRXElement::Permissions()
{
    return m_permissions;
}

const QRXProperties& QRXElement::Properties() const
{
    return m_properties;
}

std::optional<QString> QRXElement::EditedName() const
{
    // Null means unedited; a stored name that was cleared is an edit and comes back as an empty
    // text.
    return m_name == m_stored.name ? std::nullopt : std::optional(m_name);
}

std::optional<QString> QRXElement::EditedDescription() const
{
    return m_description == m_stored.description ? std::nullopt : std::optional(m_description);
}

bool QRXElement::AdoptElement(const protocol::ElementRecord& record)
{
    if (record == m_stored)
        return false;
    // EditedName still compares with the old record, so m_stored may only be replaced at the end.
    // With Pump stored, Fan typed and Valve arriving, Fan stays and remains an edit; without
    // typing, Valve is taken.
    m_name = EditedName().value_or(record.name);
    m_description = EditedDescription().value_or(record.description);
    m_permissions.Adopt(record.permissions);
    // Unchanged properties keep their objects. Of two with the same name the first counts.
    if (record.properties != m_stored.properties) {
        m_properties.Clear();
        for (const auto& property : record.properties) {
            if (!m_properties.Contains(property.name))
                m_properties.Add(std::make_shared<QRXProperty>(property.name, Resolved(property, m_session.lock())),
                                 property.name);
        }
    }
    m_stored = record;
    return true;
}

void QRXElement::DiscardElementEdits()
{
    m_name = m_stored.name;
    m_description = m_stored.description;
    m_permissions.DiscardEdits();
}

} // namespace vellum
