/*
 * Holds the session to an archive and mirrors its catalogue of user name, icons and accounts.
 * Connect builds a session and keeps it only once the catalogue has been read; Disconnect empties
 * the mirror and reports the state. Signals run their handlers in the middle of these methods, and
 * a handler may disconnect or delete the object, so what is needed afterwards is kept in local
 * variables and checked before going on.
 */
#include "archive/client/connection.h"

#include "archive/client/session.h"
#include "archive/protocol/address.h"
#include "archive/protocol/failure.h"

#include <QPointer>

namespace vellum {

QRXConnection::QRXConnection() = default;

QRXConnection::~QRXConnection()
{
    // Not Disconnect, which could emit StateChanged from the destructor.
    Close();
}

bool QRXConnection::UseHTTP() const
{
    return m_useHttp;
}

void QRXConnection::SetUseHTTP(bool useHttp)
{
    m_useHttp = useHttp;
}

bool QRXConnection::ConnectFlag() const
{
    return m_connectFlag;
}

void QRXConnection::SetConnectFlag(bool flag)
{
    m_connectFlag = flag;
}

bool QRXConnection::Connect(const QString& connectionString, const QString& serverName, int internetTimeOut)
{
    // Turns null when a handler of StateChanged deletes the connection; no member may be touched
    // after that.
    const QPointer alive(this);
    Disconnect();
    if (!alive)
        return false;
    m_serverName = serverName;
    SetState(ConnectionState::Connecting);
    if (!alive)
        return false;

    const auto timeOut = internetTimeOut > 0 ? std::chrono::milliseconds(internetTimeOut) : protocol::DefaultTimeOut;
    const auto failure = Attempt([&] { Open(connectionString, timeOut); });
    if (!failure) {
        SetState(ConnectionState::Connected);
        return true;
    }
    // Controls empty themselves on the change of state, so the reason comes after it and stays on show.
    Disconnect();
    // The new session learns of this connection only after the catalogue is read, so a warning is
    // passed on here. The exception uses only the local failure and can be raised even when the
    // connection is gone.
    if (alive && protocol::IsWarning(*failure))
        emit Error(failure->Number(), failure->Description(), failure->Source());
    throw vellum::Error(*failure);
}

void QRXConnection::Open(const QString& connectionString, std::chrono::milliseconds timeOut)
{
    const auto url = m_useHttp ? protocol::ArchiveUrl(m_serverName) : protocol::LocalArchiveUrl(m_serverName);
    const auto session =
        std::make_shared<ArchiveSession>(url, timeOut, protocol::ParseConnectionString(connectionString));
    ReadCatalogue(*session);
    Close();
    m_session = session;
    m_session->SetConnection(this);
    m_items.m_session = session;
}

void QRXConnection::ReadCatalogue(ArchiveSession& session)
{
    // Sent first, so that a failure leaves the earlier user name, icons and accounts in place.
    const auto catalogue = session.Send(protocol::ReadCatalogue());
    m_userName = catalogue.userName;
    m_icons = QRXIcons(catalogue.icons);
    m_accounts.Clear();
    for (const auto& [name, isGroup] : catalogue.accounts) {
        if (!m_accounts.Contains(name))
            m_accounts.Add(std::make_shared<QRXAccount>(name, isGroup), name);
    }
}

void QRXConnection::Disconnect()
{
    Close();
    m_userName.clear();
    m_icons = {};
    m_accounts.Clear();
    // Last, so that handlers already find the icons and accounts empty.
    SetState(ConnectionState::Disconnected);
}

void QRXConnection::Close()
{
    if (const auto session = std::exchange(m_session, nullptr))
        session->SetConnection(nullptr);
}

void QRXConnection::SetState(ConnectionState state)
{
    // The member holds the new state before the signal goes out, and a second Disconnect in a row
    // emits nothing.
    if (std::exchange(m_state, state) != state)
        emit StateChanged(state);
}

ConnectionState QRXConnection::State() const
{
    return m_state;
}

QString QRXConnection::ServerName() const
{
    return m_serverName;
}

QString QRXConnection::UserName() const
{
    return m_userName;
}

QRXItems& QRXConnection::Items()
{
    return m_items;
}

const QRXIcons& QRXConnection::Icons() const
{
    return m_icons;
}

const QRXAccounts& QRXConnection::Accounts() const
{
    return m_accounts;
}

bool QRXConnection::RefreshData()
{
    const auto session = m_session;
    if (!session)
        return false;
    const auto failure = Attempt([&] {
        ReadCatalogue(*session);
        session->Apply(session->Send(protocol::ReadLevels{session->Items().LoadedLevels()}));
    });
    // Null after Close, which the destructor calls too, so this object may be gone here and only
    // locals may be used.
    if (!session->Connection())
        return false;
    // Nothing is raised from here, so a refusal too needs the event to say why.
    if (failure && !protocol::IsWarning(*failure))
        emit Error(failure->Number(), failure->Description(), failure->Source());
    if (!failure)
        emit DataRefreshed();
    return !failure;
}

void QRXConnection::ExecuteRequest(QRXDataRequest& request)
{
    // Comes before the signal, so that a request without a session raises and DataRequestBegin is
    // not emitted.
    const auto session = ArchiveSession::Require(m_session);
    emit DataRequestBegin();
    request.Run(*session);
}

} // namespace vellum
