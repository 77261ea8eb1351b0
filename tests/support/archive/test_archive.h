// A real archive with the sample plant, served over loopback for the length of one test. Its history is the twelve
// hours up to its creation, and does not move. archive/sample/sample_ids.h says what it holds.
#pragma once

#include "archive/client/connection.h"
#include "archive/sample/sample_ids.h"

#include <memory>

namespace vellum::test {

class TestArchive
{
public:
    static constexpr auto Project = "LMWTesting";
    static constexpr auto Password = "test,pass word"; // of "QRXSysAdmin", "engineer" and "operator"

    // Also makes it "the archive on this computer", which UseHTTP False and the portal reach by name.
    TestArchive();
    ~TestArchive();
    Q_DISABLE_COPY_MOVE(TestArchive)

    QString ServerName() const; // "127.0.0.1:port"
    QString DatabasePath() const;
    static QString ConnectionString(const QString& account = "engineer");
    QRXConnectionPtr Connect(const QString& account = "engineer") const;

    // Start() comes back on the same port.
    void Stop();
    void Start();

    // For data that one test needs. docs/archive.md has the schema.
    void Execute(const QString& sql);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Look-ups by the names in the tree, joined by "/". They raise when there is no such element.
QRXItemPtr ItemAt(QRXConnection& connection, const QString& path);
QRXAttributePtr AttributeAt(QRXConnection& connection, const QString& path);

} // namespace vellum::test
