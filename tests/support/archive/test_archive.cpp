/*
 * Creates a sample archive in a temporary folder, serves it from within the test process and
 * publishes its port in an environment variable for as long as the object lives. The server can be
 * stopped and started again over the same database. Two free functions find items and attributes
 * by walking the tree of a connection.
 */
#include "tests/support/archive/test_archive.h"

#include "archive/sample/sample_plant.h"
#include "archive/server/server.h"
#include "archive/server/setup.h"

#include <QTemporaryDir>

namespace vellum::test {

namespace {

constexpr char PortVariable[] = "VELLUM_ARCHIVE_PORT";

Error NothingAt(const QString& path)
{
    return Error(ErrorCode::PathNotFound, QString("The archive has nothing at '%1'.").arg(path));
}

} // namespace

struct TestArchive::State
{
    QTemporaryDir folder;
    // Read before the constructor overwrites the variable, so that the destructor can put the text
    // back.
    QByteArray formerPort = qgetenv(PortVariable);
    http::Endpoint endpoint;
    std::optional<archive::Server> server;
};

TestArchive::TestArchive()
    : m_state(std::make_unique<State>())
{
    sample::CreateSampleArchive(DatabasePath(), Password, std::chrono::hours(12), secrets::HashCost::Minimal);
    Start();
    qputenv(PortVariable, QByteArray::number(m_state->endpoint.port));
}

TestArchive::~TestArchive()
{
    Stop();
    qputenv(PortVariable, m_state->formerPort);
}

QString TestArchive::ServerName() const
{
    return m_state->endpoint.ToText();
}

QString TestArchive::DatabasePath() const
{
    return m_state->folder.filePath("archive.db");
}

QString TestArchive::ConnectionString(const QString& account)
{
    // The password contains a comma, so it has to come last: "LMWTesting,engineer,0,test,pass
    // word".
    return QString("%1,%2,0,%3").arg(Project, account, Password);
}

QRXConnectionPtr TestArchive::Connect(const QString& account) const
{
    auto connection = std::make_shared<QRXConnection>();
    connection->Connect(ConnectionString(account), ServerName());
    return connection;
}

void TestArchive::Stop()
{
    m_state->server.reset();
}

void TestArchive::Start()
{
    Stop();
    // The address the server reports is kept and handed to the next one, which is how a restart
    // returns to the same port. The old server must be gone first.
    m_state->endpoint =
        m_state->server.emplace(DatabasePath(), m_state->endpoint, secrets::HashCost::Minimal).Address();
}

void TestArchive::Execute(const QString& sql)
{
    archive::OpenArchive(DatabasePath())->RunScript(sql.toUtf8());
}

QRXItemPtr ItemAt(QRXConnection& connection, const QString& path)
{
    QRXItemPtr item;
    for (const auto& name : path.split('/')) {
        // For "A/B", "A" is sought among the root item and its siblings, then "B" among the
        // children of "A".
        item = item ? item->FirstChild() : connection.Items().RootItem();
        while (item && item->Name() != name)
            item = item->NextSibling();
        if (!item)
            throw NothingAt(path);
    }
    return item;
}

QRXAttributePtr AttributeAt(QRXConnection& connection, const QString& path)
{
    // The last part of the path names the attribute and all before it the item.
    for (const auto& attribute : ItemAt(connection, path.section('/', 0, -2))->Attributes()) {
        if (attribute->Name() == path.section('/', -1))
            return attribute;
    }
    throw NothingAt(path);
}

} // namespace vellum::test
