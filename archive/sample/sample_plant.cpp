/*
 * Fills a new archive with the sample plant and recognises such an archive later by a setting
 * written first. CreateSampleArchive does its work in the callback it hands to CreateArchive:
 * areas, measured tags, limit alarms, scripts, pages, passwords, then the simulated history. The
 * order matters, since later steps build on rows of earlier ones.
 */
#include "archive/sample/sample_plant.h"

#include "archive/server/accounts.h"
#include "archive/server/setup.h"

// Stays outside the namespaces because Q_INIT_RESOURCE cannot be used inside one. The call keeps
// resources available when they are linked in from a static library.
static void LinkResources()
{
    Q_INIT_RESOURCE(sample_plant);
}

namespace vellum::sample {

using archive::Database;
using archive::ReadResource;

namespace {

void AddProperty(Database& database, int attributeId, const char* name, const Variant& value)
{
    // No columns are named, so the values must follow the order of the table's columns.
    database.Run("INSERT INTO attribute_properties VALUES (?, ?, ?)", attributeId, name, value);
}

void AddMeasuredTag(Database& database, const MeasuredTag& tag)
{
    database.Run("INSERT INTO tags (id, name) VALUES (?, ?)", tag.id, tag.tag);
    for (const bool isTrend : {false, true}) {
        // Steam Pressure gets attribute 1 for its snapshot and 101 for its trend, both with tag_id
        // 1.
        const int id = tag.id + (isTrend ? TrendOffset : 0);
        database.Run("INSERT INTO attributes (id, item_id, name, description, format, data_type, tag_id) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)",
                     id, tag.area, QString(tag.name) + (isTrend ? " Trend" : ""), tag.description,
                     isTrend ? AttributeDataFormat::TimeSeries : AttributeDataFormat::SingleValue,
                     tag.id == AgitatorSpeed ? AttributeDataType::Long : AttributeDataType::Double, tag.id);
        AddProperty(database, id, "Tag", tag.tag);
        AddProperty(database, id, "Units", tag.units);
    }
}

void AddLimitAlarm(Database& database, const LimitAlarm& alarm)
{
    database.Run("INSERT INTO tags (id, name) VALUES (?, ?)", alarm.id, alarm.tag);
    // The description is built from the watched attribute's name, as in "Steam Pressure beyond its
    // limit". If that attribute is not there yet, the SELECT yields no row and no alarm attribute
    // is added.
    database.Run("INSERT INTO attributes (id, item_id, name, description, format, data_type, tag_id) "
                 "SELECT ?1, ?2, ?3, name || ' beyond its limit', ?4, ?5, ?1 FROM attributes WHERE id = ?6",
                 alarm.id, alarm.area, alarm.name, AttributeDataFormat::TramelAlarm, AttributeDataType::Unknown,
                 alarm.watches);
    AddProperty(database, alarm.id, "Tag", alarm.tag);
    AddProperty(database, alarm.id, "Limit", alarm.limit);
}

void AddPages(Database& database)
{
    const auto style = QString::fromUtf8(ReadResource(":/sample/pages/page.css"));
    for (const QString name : {"shift-report", "procedures"}) {
        // The style goes into the page itself, where the empty style element stands; a page
        // without exactly that text is stored unchanged.
        auto html = QString::fromUtf8(ReadResource(":/sample/pages/" + name + ".html"));
        database.Run("INSERT INTO pages VALUES (?, ?)", name,
                     html.replace("<style></style>", "<style>" + style + "</style>"));
    }
}

} // namespace

void CreateSampleArchive(const QString& path, const QString& password, std::chrono::minutes history,
                         secrets::HashCost hashCost)
{
    LinkResources();
    archive::CreateArchive(path, {Project, password, hashCost}, [&](Database& database) {
        // Read once, so that the setting and the history refer to the same moment. The setting
        // drops the seconds: 14:30:45 is stored as 14:30:00.
        const auto now = Now();
        // The scripts date their events and records from this.
        database.Run("INSERT INTO settings VALUES ('sample_created', ?)",
                     Time(std::chrono::floor<std::chrono::minutes>(now)));
        database.RunScript(ReadResource(":/sample/areas.sql"));
        for (const auto& tag : MeasuredTags())
            AddMeasuredTag(database, tag);
        // Must follow the measured tags, whose attributes AddLimitAlarm reads.
        for (const auto& alarm : LimitAlarms())
            AddLimitAlarm(database, alarm);
        for (const auto* script : {"attributes", "favourites", "permissions"})
            database.RunScript(ReadResource(QString(":/sample/%1.sql").arg(script)));
        AddPages(database);
        for (const auto* user : {"engineer", "operator"})
            archive::SetPassword(database, user, password, hashCost);
        Simulator(database).CatchUp(now, history);
    });
}

bool HoldsSamplePlant(Database& database)
{
    // The presence of the setting is what counts, not the moment in it.
    return database.Exists("SELECT 1 FROM settings WHERE name = 'sample_created'");
}

} // namespace vellum::sample
