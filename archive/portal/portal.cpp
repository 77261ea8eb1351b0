#include "archive/portal/portal.h"

#include "archive/protocol/address.h"
#include "archive/protocol/channel.h"
#include "archive/protocol/failure.h"

#include <algorithm>

namespace vellum {

using namespace protocol;

// A page server keeps one for each visitor, so it holds no socket between calls.
struct PortalLogin
{
    QString url;
    Credentials credentials;
    int userId = 0;

    template <typename Call>
    typename Call::Answer Send(const Call& call) const
    {
        return Channel(url).Send(credentials, call);
    }
};

namespace {

std::shared_ptr<PortalLogin> TryLogIn(const QString& url, const Credentials& credentials)
{
    auto login = std::make_shared<PortalLogin>(PortalLogin{url, credentials});
    try {
        login->userId = login->Send(LogIn()).id;
        return login;
    } catch (const Error& error) {
        if (error.Is(ArchiveError::LoginRefused) || error.Is(ArchiveError::UnknownProject))
            return nullptr;
        throw;
    }
}

// Rows with the same attribute and alias are one query, each giving one of its parameters.
std::vector<DataQuery> ToQueries(const Recordset& request)
{
    const auto field = [&](const char* name) -> const Field& {
        if (request.IndexOf(name) < 0)
            throw Failure(ArchiveError::BadRequest, QString("The request has no field '%1'.").arg(name));
        return request.FieldAt(request.IndexOf(name));
    };
    std::vector<DataQuery> queries;
    for (int row = 0; row < request.RecordCount(); ++row) {
        const int attributeId = field("AttribID").Value(row).ToLong();
        const auto alias = field("Alias").TextAt(row);
        auto query = std::ranges::find_if(
            queries, [&](const auto& other) { return other.attributeId == attributeId && other.alias == alias; });
        if (query == queries.end())
            query = queries.insert(query, {attributeId, alias});
        if (const auto name = field("ParamName").TextAt(row); !name.isEmpty())
            query->parameters.push_back({name, field("ParamValue").Value(row)});
    }
    return queries;
}

} // namespace

bool IsPossibleUserName(const QString& name)
{
    return IsPossibleAccountName(name);
}

PortalVisitor::PortalVisitor(const QString& address)
    : m_previous(std::exchange(CallsOnBehalfOf(), address.toLatin1()))
{
}

PortalVisitor::~PortalVisitor()
{
    CallsOnBehalfOf() = m_previous;
}

QRXUser::QRXUser(std::shared_ptr<PortalLogin> login, int id, QStringList groups)
    : m_login(std::move(login))
    , m_id(id)
    , m_groups(std::move(groups))
{
}

bool QRXUser::ChangePassword(const QString& oldPassword, const QString& newPassword)
{
    const bool changed = m_login->Send(protocol::ChangePassword{m_id, oldPassword, newPassword});
    if (changed && m_id == m_login->userId)
        m_login->credentials.password = newPassword;
    return changed;
}

QStringList QRXUser::Groups()
{
    return m_groups;
}

QRXUsers::QRXUsers(std::shared_ptr<PortalLogin> login)
    : m_login(std::move(login))
{
}

QRXUser QRXUsers::Item(const QString& key, int /*reserved*/)
{
    const auto user = m_login->Send(ReadUser{key});
    return {m_login, user.id, {user.groups.begin(), user.groups.end()}};
}

LoginStatus QRXData::Login(const QString& server, const QString& database, int /*reserved*/, const QString& userName,
                           const QString& password)
{
    auto login = TryLogIn(ArchiveUrl(server), {database, userName, password});
    if (!login)
        return LoginStatus::Refused;
    m_login = std::move(login);
    return LoginStatus::LoggedIn;
}

int QRXData::GetUserID(const QString& userName, const QString& password)
{
    if (!m_login)
        return 0;
    const auto login = TryLogIn(m_login->url, {m_login->credentials.project, userName, password});
    return login ? login->userId : -1;
}

QRXUsers QRXData::Users()
{
    if (!m_login)
        throw Failure(ArchiveError::NotConnected, "Nobody is logged in to the portal.");
    return QRXUsers(m_login);
}

QRXServerData::QRXServerData(const QString& computer)
    : m_computer(computer)
{
}

QRXServerData::ResolvedServer QRXServerData::ResolveServer(const QString& project)
{
    const auto url = ArchiveUrl(m_computer);
    return {url, Channel(url).Send({project}, FindProject())};
}

std::vector<RecordsetPtr> QRXServerData::RequestData(const QString& credentials, bool mergeResults,
                                                     const Recordset& request)
{
    std::vector<RecordsetPtr> results;
    Channel channel(ArchiveUrl(m_computer));
    for (auto& result : channel.Send(ParseConnectionString(credentials), ReadData{mergeResults, ToQueries(request)}))
        results.push_back(std::make_shared<Recordset>(std::move(result)));
    return results;
}

} // namespace vellum
