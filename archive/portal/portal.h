// The portal data object: what the page server asks of the archive. Each object is for one thread at a time, and every
// call raises when the archive cannot be reached.
#pragma once

#include "platform/core/recordset.h"

#include <QStringList>

#include <memory>

namespace vellum {

struct PortalLogin;

enum class LoginStatus { Refused = 0, LoggedIn = 1 };

// False for a name that no account can have: the archive refuses it without checking a password.
bool IsPossibleUserName(const QString& name);

// While one lives, the portal's calls on this thread are made on behalf of the visitor at that address. The archive
// believes it only from a page server that it trusts, and counts failed logins by it.
class PortalVisitor
{
public:
    explicit PortalVisitor(const QString& address);
    ~PortalVisitor();
    Q_DISABLE_COPY_MOVE(PortalVisitor)

private:
    QByteArray m_previous;
};

class QRXUser
{
public:
    QRXUser(std::shared_ptr<PortalLogin> login, int id, QStringList groups);

    // False when the old password is wrong or the new one is not accepted.
    bool ChangePassword(const QString& oldPassword, const QString& newPassword);
    QStringList Groups(); // "Everyone" among them

private:
    std::shared_ptr<PortalLogin> m_login;
    int m_id;
    QStringList m_groups;
};

class QRXUsers
{
public:
    explicit QRXUsers(std::shared_ptr<PortalLogin> login);

    // The key is the user's name or ID. Raises for an unknown user, and for another user unless an administrator asks.
    QRXUser Item(const QString& key, int reserved = 0);

private:
    std::shared_ptr<PortalLogin> m_login;
};

class QRXData
{
public:
    // `server` is what ResolveServer gave, or a computer's name with or without "\Quorix". A refusal leaves an
    // earlier login as it was.
    LoginStatus Login(const QString& server, const QString& database, int reserved, const QString& userName,
                      const QString& password);
    // 0 when not logged in, -1 when the name or the password is wrong.
    int GetUserID(const QString& userName, const QString& password);
    QRXUsers Users(); // raises when not logged in

private:
    std::shared_ptr<PortalLogin> m_login;
};

class QRXServerData
{
public:
    struct ResolvedServer
    {
        QString server;
        QString database;
    };

    // A computer's name, "host:port" or a URL.
    explicit QRXServerData(const QString& computer);

    // Raises for an unknown project.
    ResolvedServer ResolveServer(const QString& project);

    // `credentials` is "project,account,0,password". The request has the fields "AttribID", "Alias", "ParamName",
    // "ParamValue" and "ArrayIndex". Merged, the answer is one record set of "DateTime" and a field for each attribute.
    std::vector<RecordsetPtr> RequestData(const QString& credentials, bool mergeResults, const Recordset& request);

private:
    QString m_computer;
};

} // namespace vellum
