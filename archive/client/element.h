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

    int ID() const;
    int IconID() const;
    int AccessRights() const; // the connected user's AccessRightFlags
    QString Name() const;
    void SetName(const QString& name);
    QString Description() const;
    void SetDescription(const QString& description);
    QString LocationPath() const; // empty at the top level
    bool IsNew() const;
    bool Edited() const;

    QRXPermissions& Permissions();
    const QRXProperties& Properties() const;

    // Drops unsaved changes, then reads the element again. They are dropped even when that raises.
    virtual void Refresh() = 0;
};

} // namespace vellum
