#include "archive/client/permissions.h"

#include "archive/client/connection.h"
#include "archive/client/session.h"
#include "archive/protocol/failure.h"

#include <algorithm>

namespace vellum {

QRXAccount::QRXAccount(QString name, bool isGroup)
    : m_name(std::move(name))
    , m_isGroup(isGroup)
{
}

QRXPermission::QRXPermission(QRXAccountPtr account, int rights)
    : m_account(std::move(account))
    , m_rights(rights)
{
}

QRXPermissions::QRXPermissions(std::weak_ptr<ArchiveSession> session)
    : m_session(std::move(session))
{
}

int QRXPermissions::Count() const
{
    return m_permissions.Count();
}

QRXPermissionPtr QRXPermissions::Item(int index) const
{
    return m_permissions.Item(index);
}

QRXPermissionPtr QRXPermissions::Item(const QString& accountName) const
{
    return m_permissions.Item(accountName);
}

QRXPermissionPtr QRXPermissions::Find(const QString& accountName) const
{
    return m_permissions.Find(accountName);
}

QRXPermissionPtr QRXPermissions::Add(const QString& accountName, int rights)
{
    if (auto listed = Find(accountName)) {
        listed->SetRights(rights);
        return listed;
    }
    const auto account = ArchiveSession::Require(m_session)->Connection()->Accounts().Find(accountName);
    if (!account)
        throw protocol::Failure(ArchiveError::NotFound, QString("There is no account '%1'.").arg(accountName));
    auto permission = std::make_shared<QRXPermission>(account, rights);
    m_permissions.Add(permission, accountName);
    return permission;
}

void QRXPermissions::Remove(const QString& accountName)
{
    if (m_permissions.Contains(accountName))
        m_permissions.Remove(accountName);
}

std::vector<QRXPermissionPtr>::const_iterator QRXPermissions::begin() const
{
    return m_permissions.begin();
}

std::vector<QRXPermissionPtr>::const_iterator QRXPermissions::end() const
{
    return m_permissions.end();
}

std::optional<std::vector<protocol::PermissionRecord>> QRXPermissions::Edits() const
{
    std::vector<protocol::PermissionRecord> records;
    for (const auto& permission : m_permissions)
        records.push_back({{permission->Account()->Name(), permission->Account()->IsGroup()}, permission->Rights()});
    if (std::ranges::is_permutation(records, m_stored))
        return std::nullopt;
    return records;
}

void QRXPermissions::Adopt(const std::vector<protocol::PermissionRecord>& stored)
{
    if (stored == m_stored)
        return;
    const bool edited = Edits().has_value();
    m_stored = stored;
    if (!edited)
        DiscardEdits();
}

void QRXPermissions::DiscardEdits()
{
    m_permissions.Clear();
    for (const auto& [account, rights] : m_stored) {
        if (m_permissions.Contains(account.name))
            continue;
        m_permissions.Add(
            std::make_shared<QRXPermission>(std::make_shared<QRXAccount>(account.name, account.isGroup), rights),
            account.name);
    }
}

} // namespace vellum
