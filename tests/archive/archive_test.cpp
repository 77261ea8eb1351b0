/*
 * Records what a connection signals as plain strings, and turns items, attributes and fields into
 * lists of names, so that tests can compare both with simple matchers. The fixture listens to its
 * own connection from the start; a test that opens another passes it to Listen, and the events of
 * both then land in one list in the order they came. The read helpers build a merged request, run
 * it and hand back its single result.
 */
#include "tests/archive/archive_test.h"

namespace vellum::test {

ArchiveTest::ArchiveTest()
{
    // The connection is made by its member initializer before this body runs, so nothing that it
    // signals while connecting is recorded.
    Listen(*m_connection);
}

void ArchiveTest::Listen(const QRXConnection& connection)
{
    const auto note = [this](const char* name) {
        // The inner parentheses matter: they make a string of the space and the number first,
        // where name + ' ' would only move the pointer. The handler keeps a pointer to the
        // fixture, so a connection listened to must not signal after the fixture is gone.
        return [this, name](int id) { m_events.push_back(name + (' ' + std::to_string(id))); };
    };
    QObject::connect(&connection, &QRXConnection::ItemAdded, note("ItemAdded"));
    QObject::connect(&connection, &QRXConnection::ItemUpdated, note("ItemUpdated"));
    QObject::connect(&connection, &QRXConnection::ItemDeleted, note("ItemDeleted"));
    QObject::connect(&connection, &QRXConnection::AttributeUpdated, note("AttributeUpdated"));
    QObject::connect(&connection, &QRXConnection::AttributeDeleted, note("AttributeDeleted"));
    QObject::connect(&connection, &QRXConnection::StateChanged,
                     [note](ConnectionState state) { note("StateChanged")(static_cast<int>(state)); });
    QObject::connect(&connection, &QRXConnection::Error,
                     [note](qint32 number) { note("Error")(number - ObjectErrorBase); });
    QObject::connect(&connection, &QRXConnection::DataRefreshed, [this] { m_events.emplace_back("DataRefreshed"); });
    QObject::connect(&connection, &QRXConnection::DataRequestBegin,
                     [this] { m_events.emplace_back("DataRequestBegin"); });
}

std::vector<std::string> SiblingNames(QRXItemPtr first)
{
    std::vector<std::string> names;
    // Starts at the given item and goes only forward, so earlier siblings are left out; a null
    // first item gives an empty list.
    for (auto item = std::move(first); item; item = item->NextSibling())
        names.push_back(item->Name().toStdString());
    return names;
}

std::vector<std::string> AttributeNames(const QRXItemPtr& item)
{
    std::vector<std::string> names;
    for (const auto& attribute : item->Attributes())
        names.push_back(attribute->Name().toStdString());
    return names;
}

std::vector<std::string> FieldNames(const Recordset& records)
{
    std::vector<std::string> names;
    for (const auto& field : records.Fields())
        names.push_back(field.Name().toStdString());
    return names;
}

RecordsetPtr ReadMerged(QRXConnection& connection, const std::vector<QRXAttributePtr>& attributes)
{
    QRXDataRequest request;
    request.SetMergeResults(true);
    for (const auto& attribute : attributes)
        request.Add(attribute);
    connection.ExecuteRequest(request);
    return request.Result();
}

RecordsetPtr ReadFrom(QRXConnection& connection, const QString& path, const QString& start)
{
    const auto attribute = AttributeAt(connection, path);
    // This sets the parameter on the connection's own attribute, not on a copy made here, before
    // the request takes that attribute.
    attribute->Parameters().Item("Start")->SetValue(start);
    return ReadMerged(connection, {attribute});
}

} // namespace vellum::test
