/*
 * Reads and writes the data behind attributes over a connection to the test archive: trends,
 * events, snapshots, record sets and pages. A request lists attributes, with parameters where the
 * window matters, and ExecuteRequest fills in a result for each item. ReadMerged gives one table
 * for several attributes of the same kind. Expected times rest on the fixture's clock, which
 * stands shortly after 14:30 on 3 May 2024, and on the sample data, which some tests first
 * replace.
 */
#include "tests/archive/archive_test.h"

#include "platform/core/user_locale.h"
#include "platform/http/client.h"

namespace vellum::test {

using namespace sample;
using namespace std::chrono_literals;
using Data = ArchiveTest;

TEST_F(Data, MergedValuesHaveARowForEveryTime)
{
    // Tag 1 has values at 0 and 2 seconds, tag 2 at 1 and 2 seconds, so the merged table has three
    // rows. The last value of tag 2 is no number and shows as a gap, just like a time at which the
    // tag has no sample.
    m_archive.Execute(QString("DELETE FROM samples WHERE tag_id IN (1, 2); INSERT INTO samples VALUES "
                              "(1, %1, 1.5), (1, %1 + 2000, 2.5), (2, %1 + 1000, 10), (2, %1 + 2000, 'bad')")
                          .arg(ToMilliseconds(At("2024-05-03 14:00:00"))));
    const auto flow = Attribute(BoilerTrends, SteamFlowTrend);
    const auto pressure = Attribute(BoilerTrends, SteamPressureTrend);
    // An alias that equals the attribute's own name does not count as one, so the column follows
    // the later renaming. The alias P differs from the name and heads its column.
    flow->SetAlias(flow->Name());
    flow->SetName("Renamed");
    pressure->SetAlias("P");

    const auto result = ReadMerged(*m_connection, {flow, pressure});
    EXPECT_THAT(TakeEvents(), ElementsAre("DataRequestBegin"));
    EXPECT_THAT(FieldNames(*result), ElementsAre("DateTime", "Renamed", "P"));
    const auto isNull = testing::IsNan();
    const auto numbers = [&](int field) {
        return std::vector(result->FieldAt(field).Numbers().begin(), result->FieldAt(field).Numbers().end());
    };
    EXPECT_EQ(result->Value(1, 0), Variant(At("2024-05-03 14:00:01")));
    EXPECT_THAT(numbers(1), ElementsAre(isNull, 10, isNull));
    EXPECT_THAT(numbers(2), ElementsAre(1.5, isNull, 2.5));
}

TEST_F(Data, ParametersChooseTheWindow)
{
    // Gives the times of the first and last row, which show the window that the three parameters
    // led to.
    const auto read = [&](const char* start, const char* end, const Variant& period) {
        const auto parameters = std::make_shared<QRXParameters>();
        parameters->Add("Start", start, AttributeDataType::DateTime, 1);
        parameters->Add("End", end, AttributeDataType::DateTime, 2);
        parameters->Add("Period", period, AttributeDataType::Duration, 3);
        QRXDataRequest request;
        request.Add(Attribute(Reactor, TemperatureProfile), parameters);
        m_connection->ExecuteRequest(request);
        const auto times = request.Item(TemperatureProfile)->Result()->FieldAt(0).Times();
        return ToLocal(times.front()).time.toString("HH:mm") + ToLocal(times.back()).time.toString("-HH:mm");
    };
    // Samples lie on full minutes and both ends belong to the window. Now is a little after 14:30,
    // so 8 hours back from it the first sample is that of 06:31. A period without a unit is in
    // seconds: 600 reaches back to 14:21. With a start alone, the period runs forward: 09:00 and
    // 5m 30s end at 09:05. When both ends are given, as in the third case, the period plays no
    // part.
    const std::tuple<const char*, const char*, Variant, const char*> cases[] = {
        {"", "=Now()", "8 Hours", "06:31-14:30"},
        {"", "", 600, "14:21-14:30"},
        {"=now() - 1h 30m", "=NOW()-1h+5m", "1 Day", "13:01-13:35"},
        {"03 May 2024 09:00:00 DST", "", "5m 30s", "09:00-09:05"},
        {"5/3/2024 2:00 PM", "", "", "14:00-14:30"},
        {"", "03 May 2024 12:00:00", "120", "11:58-12:00"},
    };
    for (const auto& [start, end, period, window] : cases)
        EXPECT_EQ(read(start, end, period), window) << start << '|' << end;

    // A step from now needs a number and a unit, and a period must be known, not negative and not
    // too large. The last two can be read but make no window: one starts after its end, the other
    // has an end and nothing to tell the start.
    const std::tuple<const char*, const char*, Variant, const char*> refused[] = {
        {"yesterday", "", "", "'Start' cannot be read"},     {"", "=Now()-8", "1h", "'End' cannot be read"},
        {"", "=Now()-", "1h", "'End' cannot be read"},       {"", "", "5 weeks", "'Period' cannot be read"},
        {"", "", "99999999999d", "'Period' cannot be read"}, {"", "", -5, "'Period' cannot be read"},
        {"=Now()", "=Now()-1s", "", "lies after"},           {"", "=Now()", "", "is needed"},
    };
    for (const auto& bad : refused) {
        const auto error = Attempt([&] { read(get<0>(bad), get<1>(bad), get<2>(bad)); });
        ASSERT_TRUE(error) << get<3>(bad);
        EXPECT_THAT(error->what(), HasSubstr(get<3>(bad)));
    }

    const ScopedLocale french{QLocale(QLocale::French, QLocale::France)};
    EXPECT_EQ(read("03 mai 2024 10:00:00", "", "1 Hour"), "10:00-11:00");
}

TEST_F(Data, EventsThatTouchTheWindowComeInOrder)
{
    // 290 minutes before now is shortly after 09:40. The fault became active at 09:30 and ended at
    // 09:45, so it reaches into the window and is listed with its true start.
    const auto fault = Attribute(BoilerHouse, FeedPumpFault);
    fault->Parameters().Item("Period")->SetValue("290 Minutes");
    const auto result = ReadMerged(*m_connection, {Attribute(TankFarm, FilterBlocked), fault});
    EXPECT_THAT(FieldNames(*result), ElementsAre("Tag", "ActiveDateTime", "EndDateTime", "AckDateTime"));
    ASSERT_EQ(result->RecordCount(), 4);
    const auto row = [&](int index) {
        return std::vector{result->Value(index, 0), result->Value(index, 1), result->Value(index, 2),
                           result->Value(index, 3)};
    };
    EXPECT_THAT(row(0), ElementsAre("Feed Pump Fault", At("2024-05-03 09:30:00"), At("2024-05-03 09:45:00"),
                                    At("2024-05-03 10:10:00")));
    EXPECT_THAT(row(3), ElementsAre("Filter Blocked", At("2024-05-03 14:05:00"), Variant::Null(), Variant::Null()));
}

TEST_F(Data, SnapshotsMakeOneRowAndShowWhatWasWritten)
{
    const std::vector tags{Attribute(LiveValues, PressureSetpoint), Attribute(BoilerHouse, FeedPumpRunning),
                           Attribute(Reactor, AgitatorSpeed), Attribute(Production, CurrentProduct)};
    {
        // The text is read by the writer's locale, in which the comma is the decimal sign. The
        // value must come back as 41.5 after the locale is gone.
        const ScopedLocale german{QLocale(QLocale::German, QLocale::Germany)};
        tags[0]->WriteValue("41,5");
    }
    tags[1]->WriteValue("False");
    tags[2]->WriteValue("95");
    tags[3]->WriteValue("'; DROP TABLE samples; --");
    // Refused writes must leave the values written above in place, which the row read below
    // confirms.
    EXPECT_TRUE(Raises(ArchiveError::BadRequest, [&] { tags[0]->WriteValue("high"); }));
    EXPECT_TRUE(Raises(ArchiveError::BadRequest, [&] { tags[2]->WriteValue("1.5"); }));

    const auto result = ReadMerged(*m_connection, tags);
    ASSERT_EQ(result->RecordCount(), 1);
    // The time of reading comes first, then the tags in the order they were asked for.
    const Variant expected[] = {Now(), 41.5, false, 95, "'; DROP TABLE samples; --"};
    for (int field = 0; field < 5; ++field)
        EXPECT_EQ(result->Value(0, field), expected[field]);
}

TEST_F(Data, RecordSetsKeepTheirColumnTypes)
{
    QRXDataRequest request;
    request.Add(Attribute(Production, BatchLog));
    request.Add(Attribute(Production, DowntimeLog));
    m_connection->ExecuteRequest(request);
    EXPECT_EQ(request.Result(), nullptr);
    const auto batches = request.Item(BatchLog)->Result();
    EXPECT_EQ(batches->RecordCount(), 24);
    const Variant first[] = {4101, "Polyester 12", At("2024-04-29 14:23:00"), 12.13, true};
    for (int field = 0; field < 5; ++field)
        EXPECT_EQ(batches->Value(0, field), first[field]);
    EXPECT_TRUE(request.Item(DowntimeLog)->Result()->Value(5, 3).IsNull());

    m_archive.Execute("UPDATE attributes SET record_table = 'accounts' WHERE id = 196");
    EXPECT_TRUE(Raises(ArchiveError::StoreFailed, [&] { m_connection->ExecuteRequest(request); }));
    // The failed request also clears what its first run had left in the items, so an old result
    // cannot be taken for a new one.
    EXPECT_EQ(request.Item(BatchLog)->Result(), nullptr);
}

TEST_F(Data, UnlikeKindsAreNotMerged)
{
    const auto trend = Attribute(BoilerHouse, SteamFlowTrend);
    for (const auto& other :
         {Attribute(BoilerHouse, FeedPumpFault), Attribute(Production, BatchLog), Attribute(Reports, ShiftReport)})
        EXPECT_TRUE(Raises(ArchiveError::BadRequest, [&] { ReadMerged(*m_connection, {trend, other}); }));
}

TEST_F(Data, ReportAndLinkLeadToTheArchivesPages)
{
    const auto fetch = [&](int attributeId, const char* property, const QByteArray& query) {
        const auto url = Attribute(Reports, attributeId)->Properties().Item(property)->Value().ToText();
        return http::Client(url, 30s).Send({.target = query}).body.toStdString();
    };
    EXPECT_THAT(fetch(OperatingProcedures, "URL", "?"), HasSubstr("When an alarm comes"));
    // Prompt0 decodes to a tag, an ampersand and the placeholder of Prompt1. It must appear
    // escaped, and its placeholder must stay as text instead of being filled in with the other
    // prompt.
    const auto report =
        fetch(ShiftReport, "ReportTemplate", "?Prompt0=%3Cb%3E%26%7B%7BPrompt1%7D%7D&Prompt1=Night%20shift");
    EXPECT_THAT(report, HasSubstr("<td>&lt;b&gt;&amp;{{Prompt1}}</td>"));
    EXPECT_THAT(report, HasSubstr("<td>Night shift</td>"));
}

} // namespace vellum::test
