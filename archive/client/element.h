// What items and attributes have in common.
#pragma once

#include "archive/client/permissions.h"
#include "archive/client/properties.h"

namespace vellum {

// Edits stay on the object until it is saved or refreshed. Only members that say so go to the archive and can raise.
class QRXElement
{
public:
    virtual ~QRXElement();
    Q_DISABLE_COPY_MOVE(QRXElement)

    int ID() const;
    int IconID() const;
    int AccessRights() const; // the connected user's AccessRightFlags
    QString Name() const;
    void SetName(const QString& name);
    QString Description() const;
    void SetDescription(const QString& description);
    virtual QString LocationPath() const; // empty at the top level
    bool IsNew() const;
    virtual bool Edited() const;

    QRXPermissions& Permissions();
    const QRXProperties& Properties() const;

    // Drops unsaved changes, then reads the element again. They are dropped even when that raises.
    virtual void Refresh() = 0;

protected:
    explicit QRXElement(const std::weak_ptr<ArchiveSession>& session);

    // Takes over what the archive holds, except where there is an unsaved edit. True when that differs from before.
    bool AdoptElement(const protocol::ElementRecord& record);
    void DiscardElementEdits();
    const protocol::ElementRecord& Stored() const { return m_stored; }
    std::optional<QString> EditedName() const;
    std::optional<QString> EditedDescription() const;

    std::weak_ptr<ArchiveSession> m_session;
    QRXPermissions m_permissions;
    bool m_isNew = false;

private:
    protocol::ElementRecord m_stored;
    QString m_name;
    QString m_description;
    QRXProperties m_properties;
};

} // namespace vellum
