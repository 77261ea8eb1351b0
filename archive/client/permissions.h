// Accounts, and the rights that they are given on an item or attribute.
#pragma once

#include "archive/client/fwd.h"
#include "platform/core/collection.h"

namespace vellum {

class QRXAccount
{
public:
    QRXAccount(QString name, bool isGroup);

    const QString& Name() const { return m_name; }
    bool IsGroup() const { return m_isGroup; }

private:
    QString m_name;
    bool m_isGroup;
};

// Keyed by name.
using QRXAccounts = Collection<QRXAccountPtr>;

class QRXPermission
{
public:
    QRXAccountPtr Account() const;
    int Rights() const; // AccessRightFlags
    void SetRights(int rights);
};

// Changes take effect when the element is saved.
class QRXPermissions
{
public:
    int Count() const;
    QRXPermissionPtr Item(int index) const;                  // from 1; raises when missing
    QRXPermissionPtr Item(const QString& accountName) const; // raises when missing
    QRXPermissionPtr Find(const QString& accountName) const; // null when missing

    // An account that is listed already gets the new rights. Raises for an unknown account.
    QRXPermissionPtr Add(const QString& accountName, int rights);
    void Remove(const QString& accountName);

    std::vector<QRXPermissionPtr>::const_iterator begin() const;
    std::vector<QRXPermissionPtr>::const_iterator end() const;
};

} // namespace vellum
