/*
 * Puts a display element on screen in front of a real archive and lets tests work it as a user
 * would. The constructor fills the archive, connects and shows the element; Open() then turns
 * attributes into bags of the favourite and hands these to the element. Slots, toolbar and dialogs
 * are reached through the element's child widgets, so the helpers that use them need a living
 * element. Two counters record data requests and changes of the statistics from the start.
 */
#include "tests/client/display/element/open_favourite.h"

#include "client/display/element/slot_stack.h"

namespace vellum::client {

namespace {

// Has to match the item ID written out in the SQL below.
constexpr int RigItem = 9000;

// Every attribute has a tag of the same ID. The samples lie a minute apart, an hour ago.
constexpr auto RigData = R"(
    INSERT INTO items (id, name) VALUES (9000, 'Rig');
    INSERT INTO item_permissions SELECT 9000, id, 1 FROM accounts WHERE name = 'Everyone';
    CREATE TABLE records_rig (Batch TEXT, Tonnes REAL);
    INSERT INTO records_rig VALUES ('B1', 1.5), ('B2', 2.5), ('B3', 3.5);

    CREATE TABLE rig (id, name, format);
    INSERT INTO rig VALUES (9001, 'Flow', 4), (9002, 'Level', 4), (9003, 'Speed', 4), (9004, 'Secret', 4),
        (9005, 'Profile', 2), (9006, 'Pump', 5), (9007, 'Quiet', 5), (9008, 'Weight', 1), (9009, 'Volume', 1),
        (9010, 'Batches', 3), (9011, 'Shifts', 3), (9012, 'Daily', 6), (9013, 'Manual', 7);
    INSERT INTO tags (id, name) SELECT id, 'Rig.' || name FROM rig;
    INSERT INTO attributes (id, item_id, name, format, tag_id, record_table)
        SELECT id, 9000, name, format, id, 'records_rig' FROM rig;
    INSERT INTO attribute_permissions
        SELECT rig.id, accounts.id, iif(rig.name = 'Secret', 1, 7) FROM rig, accounts WHERE accounts.name = 'Everyone';
    INSERT INTO attribute_properties VALUES (9012, 'ReportTemplate', 'about:blank?daily'), (9013, 'URL', 'about:blank?manual');
    INSERT INTO parameters VALUES (9012, 1, 'Area', 8, 'A&B');

    WITH flow (minute, value) AS (VALUES (1, 2), (2, 4), (3, 4), (4, 4), (5, 5), (6, 5), (7, 7), (8, 9)),
        scale (id, factor) AS (VALUES (9001, 1), (9002, 10), (9003, 100), (9004, 1000), (9005, -1))
    INSERT INTO samples SELECT id, %1 + minute * 60000, value * factor FROM flow, scale;
    INSERT INTO samples VALUES (9008, %1, 10), (9009, %1, 20);
    INSERT INTO events VALUES (9006, %1, %1 + 30000, NULL), (9006, %1 + 600000, %1 + 660000, %1 + 610000);
)";

} // namespace

OpenFavourite::OpenFavourite()
{
    // The argument replaces each %1 in the script, so samples and events share one base time.
    // Flow's eight samples lie 1 to 8 minutes after it, and Pump's second event starts 10 minutes
    // after it.
    archive.Execute(QString(RigData).arg(ToMilliseconds(Now() - std::chrono::hours(1))));
    connection = archive.Connect();
    // The element is the context of this connection, so the counting ends when a test destroys the
    // element, even though the QRX connection lives on.
    QObject::connect(connection.get(), &QRXConnection::DataRequestBegin, element.get(), [this] { ++requests; });
    QObject::connect(element.get(), &LMRTramelDisplay::PropertiesChanged, [this] { ++statisticsChanges; });
    element->SetQRXClientConnection(connection);
    element->resize(1000, 600);
    test::ShowAndActivate(*element);
}

void OpenFavourite::AddBag(RigAttribute attribute)
{
    const auto bag = std::make_shared<LMRAttribDspBag>();
    bag->SetDisplayAttribute(connection->Items().Item(RigItem)->Attributes().Item(attribute));
    favourite.Add(bag);
}

// The bags are complete before the element sees them, so it receives the whole list in one call.
void OpenFavourite::Open(std::initializer_list<RigAttribute> attributes)
{
    for (const RigAttribute attribute : attributes)
        AddBag(attribute);
    element->SetAttributes(favourite.Items());
    element->ShowDefaultSlots();
}

void OpenFavourite::Add(RigAttribute attribute)
{
    AddBag(attribute);
    favourite.GetAttribBagByID(attribute)->SetDeleted(false);
    element->SetAttributes(favourite.Items());
    element->ShowSlot(attribute);
}

// The bag stays in the favourite and is merely marked as deleted, so Property() can still read it.
// A test that wants it gone has to remove it from the favourite as well.
void OpenFavourite::Remove(RigAttribute attribute)
{
    favourite.GetAttribBagByID(attribute)->SetDeleted(true);
    element->RemoveAttribute(attribute);
}

Slot& OpenFavourite::SlotAt(int index) const
{
    return element->findChild<SlotStack*>()->At(index);
}

// Child widgets are not listed in the order they have on screen, hence the sorting by position. A
// multimap keeps both captions when two slots have the same top.
QStringList OpenFavourite::VisibleCaptions() const
{
    std::multimap<int, QString> byTop;
    for (const Slot* slot : element->findChildren<Slot*>()) {
        if (slot->isVisible())
            byTop.emplace(slot->y(), slot->Caption());
    }
    QStringList captions;
    for (const auto& [top, caption] : byTop)
        captions << caption;
    return captions;
}

// Series that are inactive or hold no points are left out, so an empty list means that the chart
// shows no data.
QStringList OpenFavourite::SeriesTitles(int slot) const
{
    Chart& chart = SlotAt(slot).Chart();
    QStringList titles;
    for (int index = 0; index < chart.SeriesCount(); ++index) {
        if (chart.Series(index).active && chart.Series(index).Count() > 0)
            titles << chart.Series(index).Caption();
    }
    return titles;
}

QString OpenFavourite::Property(RigAttribute attribute, const QString& name) const
{
    const auto property = favourite.GetAttribBagByID(attribute)->DisplayProperties()->Item(name);
    return property ? property->Value().ToText() : "none";
}

DisplayToolbar& OpenFavourite::Bar() const
{
    return *element->findChild<DisplayToolbar*>();
}

// Removing the disabled keys from a fixed list keeps the result in that order. The Settings button
// is not covered.
QStringList OpenFavourite::EnabledButtons() const
{
    QStringList keys{"Refresh", "Trend", "Alarm", "Tag", "Recordset", "Link"};
    keys.removeIf([this](const QString& key) { return !Bar().Button(key)->isEnabled(); });
    return keys;
}

void OpenFavourite::Click(const QString& key) const
{
    test::ClickToolbarButton(Bar(), key);
}

QStringList OpenFavourite::DropDown(const QString& key) const
{
    return test::MenuEntries([&] { test::ClickToolbarArrow(Bar(), key); });
}

void OpenFavourite::Choose(const QString& key, const QString& caption) const
{
    test::ChooseFromMenu([&] { test::ClickToolbarArrow(Bar(), key); }, caption);
}

// The click goes in as a function because the dialog opens during it, and the given function works
// on the dialog while it is open. The test fails if no dialog appears.
void OpenFavourite::InSettings(const std::function<void(QDialog&)>& use) const
{
    EXPECT_TRUE(test::WithDialog([this] { Click("Settings"); }, use));
}

} // namespace vellum::client
