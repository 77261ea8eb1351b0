// Accounts, and the rights that they are given on an item or attribute.
#pragma once

#include "archive/client/fwd.h"
#include "archive/protocol/records.h"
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
    QRXPermission(QRXAccountPtr account, int rights);

    QRXAccountPtr Account() const { return m_account; }
    int Rights() const { return m_rights; } // AccessRightFlags
    void SetRights(int rights) { m_rights = rights; }

private:
    QRXAccountPtr m_account;
    int m_rights;
};

// Changes take effect when the element is saved.
class QRXPermissions
{
public:
    explicit QRXPermissions(std::weak_ptr<ArchiveSession> session);

    int Count() const;
    QRXPermissionPtr Item(int index) const;                  // from 1; raises when missing
    QRXPermissionPtr Item(const QString& accountName) const; // raises when missing
    QRXPermissionPtr Find(const QString& accountName) const; // null when missing

    // An account that is listed already gets the new rights. Raises for an unknown account.
    QRXPermissionPtr Add(const QString& accountName, int rights);
    void Remove(const QString& accountName);

    std::vector<QRXPermissionPtr>::const_iterator begin() const;
    std::vector<QRXPermissionPtr>::const_iterator end() const;

private:
    friend class QRXAttribute;
    friend class QRXElement;
    friend class QRXItem;

    // Nothing while the list is as the archive holds it.
    std::optional<std::vector<protocol::PermissionRecord>> Edits() const;
    void Adopt(const std::vector<protocol::PermissionRecord>& stored);
    void DiscardEdits();

    std::weak_ptr<ArchiveSession> m_session;
    std::vector<protocol::PermissionRecord> m_stored;
    Collection<QRXPermissionPtr> m_permissions;
};

} // namespace vellum
