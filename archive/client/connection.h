// The connection to an archive, which all controls share.
#pragma once

#include "archive/client/data_request.h"
#include "archive/client/icons.h"
#include "archive/client/item.h"

#include <QObject>

namespace vellum {

enum class ConnectionState { Disconnected = 0, Connected = 2, Connecting = 3 };

// Every call is synchronous, and events are raised from within the call that causes them. A call that fails raises a
// vellum::Error with an ArchiveError as its number; when the archive is lost or silent, the Error event comes first.
// The state stays Connected then, and the next call works once the archive is back.
class QRXConnection : public QObject
{
    Q_OBJECT

public:
    QRXConnection();
    ~QRXConnection() override;

    // True: the server name is "host[:port]" or a URL. False: only the archive on this computer can be reached.
    bool UseHTTP() const;
    void SetUseHTTP(bool useHttp);
    bool ConnectFlag() const;
    void SetConnectFlag(bool flag);

    // The connection string is "project,account,0,password". Raises when it is refused.
    bool Connect(const QString& connectionString, const QString& serverName, int internetTimeOut = 30000);
    void Disconnect();
    ConnectionState State() const;
    QString ServerName() const;
    QString UserName() const;

    QRXItems& Items();
    const QRXIcons& Icons() const;
    const QRXAccounts& Accounts() const;

    // Picks up other users' changes. False when the archive cannot be reached.
    bool RefreshData();
    void ExecuteRequest(QRXDataRequest& request);

signals:
    void AttributeDeleted(int attributeId, int itemId);
    void AttributeUpdated(int attributeId, int itemId);
    void DataRefreshed();
    void DataRequestBegin();
    void Error(qint32 number, const QString& description, const QString& source);
    void ItemAdded(int itemId);
    void ItemDeleted(int itemId);
    void ItemUpdated(int itemId);
    void StateChanged(vellum::ConnectionState state);

private:
    void Open(const QString& connectionString, std::chrono::milliseconds timeOut);
    void ReadCatalogue(ArchiveSession& session);
    void Close();
    void SetState(ConnectionState state);

    bool m_useHttp = true;
    bool m_connectFlag = false;
    ConnectionState m_state = ConnectionState::Disconnected;
    QString m_serverName;
    QString m_userName;
    std::shared_ptr<ArchiveSession> m_session;
    QRXItems m_items;
    QRXIcons m_icons;
    QRXAccounts m_accounts;
};

} // namespace vellum
