// The fixture of the archive's own tests: the sample plant, an engineer's connection and a record of its events.
#pragma once

#include "tests/support/archive/test_archive.h"
#include "tests/support/common/testing.h"

#include <gmock/gmock.h>

namespace vellum::test {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class ArchiveTest : public testing::Test
{
protected:
    ArchiveTest();

    QRXItemPtr Item(int itemId) const { return m_connection->Items().Item(itemId); }
    QRXAttributePtr Attribute(int itemId, int attributeId) const
    {
        return Item(itemId)->Attributes().Item(attributeId);
    }
    // "ItemAdded 40" and so on, since the last call.
    std::vector<std::string> TakeEvents() { return std::exchange(m_events, {}); }
    void Listen(const QRXConnection& connection);

    ManualClock m_clock{At("2024-05-03 14:30:20")};
    TestArchive m_archive;
    std::vector<std::string> m_events;
    QRXConnectionPtr m_connection = m_archive.Connect();
};

std::vector<std::string> SiblingNames(QRXItemPtr first);
std::vector<std::string> AttributeNames(const QRXItemPtr& item);
std::vector<std::string> FieldNames(const Recordset& records);
RecordsetPtr ReadMerged(QRXConnection& connection, const std::vector<QRXAttributePtr>& attributes);
// The data of the attribute at `path`, from the day `start` on.
RecordsetPtr ReadFrom(QRXConnection& connection, const QString& path, const QString& start);

} // namespace vellum::test
