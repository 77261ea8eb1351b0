/*
 * Takes a refresh from the archive to the screen: RequestData fills and runs the requests, and the
 * Display methods then draw the results held and work out the statistics. RefreshData covers the
 * shown kinds and may ask the user about an error, while UpdateSnapshotData fetches for the
 * snapshots and gives up quietly. Other events run during that prompt, so m_refreshing keeps a
 * second request out, and this object may be gone when the call returns.
 */
#include "client/display/element/favourite_data.h"

#include "archive/client/attribute.h"
#include "archive/client/data_request.h"
#include "client/display/element/attribute_statistics.h"
#include "client/display/element/bag_lookup.h"
#include "client/display/element/result_display.h"
#include "client/display/element/slot_stack.h"
#include "client/display/slot/slot.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/chart/chart.h"
#include "platform/ui/recordset_list.h"

#include <QPointer>

namespace vellum::client {

FavouriteData::FavouriteData(SlotStack& stack, DisplaySettings& settings)
    : m_stack(stack)
    , m_settings(settings)
{
}

void FavouriteData::SetBags(AttributeBagsPtr bags)
{
    // An empty list stands in for null, because the other methods dereference m_bags unchecked.
    m_bags = bags ? std::move(bags) : std::make_shared<AttributeBags>();
}

bool FavouriteData::RefreshData()
{
    // Timers and page script run during the error prompt. They must not refill the request that it is asking about.
    if (m_refreshing)
        return false;

    const BusyPointer busy;
    const QPointer alive(this);
    m_refreshing = true;
    const auto outcome = RequestData(DisplayKind::All, OnFailure::Ask);
    // If this object ended during the prompt, no member may be touched any more, not even to reset
    // m_refreshing.
    if (!alive)
        return false;
    m_refreshing = false;
    // An ignored failure is remembered here, yet the drawing below still goes ahead.
    m_requestFailed = outcome != RequestOutcome::Ran;
    if (outcome == RequestOutcome::GivenUp)
        return false;
    DisplayData(DisplayKind::All);
    return true;
}

std::chrono::milliseconds FavouriteData::UpdateSnapshotData()
{
    if (m_refreshing || !m_settings.TagDisplayVisible || !m_settings.TagAutoUpdate)
        return {};

    // The time measured covers both the request and the drawing.
    const auto start = TickCount();
    const BusyPointer busy;
    if (RequestData(DisplayKind::Snapshot, OnFailure::GiveUp) == RequestOutcome::Ran)
        DisplaySnapshots();
    return TickCount() - start;
}

RequestOutcome FavouriteData::RequestData(DisplayKind filter, OnFailure onFailure)
{
    UpdateUnrequestedAttributes();

    // The copy keeps the connection alive and the same for all the requests, even if SetConnection
    // is called during a prompt.
    const QRXConnectionPtr connection = m_connection;
    auto outcome = RequestOutcome::Ran;
    for (const PendingRequest& pending : m_requests.Fill(*m_bags, filter, m_settings)) {
        const auto ran = ExecuteDataRequest(connection, pending, onFailure, m_stack);
        // This is also the answer when the stack ended during the request, so the method leaves
        // before it uses a member again. The requests after this one are not run.
        if (ran == RequestOutcome::GivenUp)
            return ran;
        // A later success does not wipe this out: trends ignored and events fetched give Ignored
        // as a whole.
        if (ran == RequestOutcome::Ignored)
            outcome = ran;
        // A pending request does not carry its kind, so the snapshot request is recognised by its
        // address.
        if (pending.request.get() == &m_requests.Of(SnapshotKind))
            m_history.AppendSnapshotHistory(pending.request->Result());
    }
    return outcome;
}

// Reports and links are fetched by their slots' browsers, and a deleted trend loses its series.
void FavouriteData::UpdateUnrequestedAttributes()
{
    for (const auto& bag : *m_bags) {
        // A bag without an attribute counts as Unknown and falls to the default, so the cases
        // above it can use the attribute unchecked.
        switch (DataFormatOf(*bag)) {
        case AttributeDataFormat::CrystalReport:
        case AttributeDataFormat::URL:
            if (Slot* slot = m_stack.FindSlot(bag->DisplayAttribute()->ID());
                slot && slot->Enabled() && IsRequested(*bag))
                DisplayPage(*slot, *bag);
            break;
        case AttributeDataFormat::MultiValue:
        case AttributeDataFormat::TimeSeries:
            if (bag->Deleted())
                m_stack.SlotOf(TrendKind).ClearTrend(bag->DisplayAttribute()->Name());
            break;
        default:
            break;
        }
    }
}

// No painting needs to be held back here: charts and lists draw at their next paint event, however often they changed.
void FavouriteData::DisplayData(DisplayKind filter)
{
    const BusyPointer busy;
    if (TrendKind.TakesPart(filter, m_settings))
        DisplayTrends();
    if (EventKind.TakesPart(filter, m_settings))
        DisplayEvents();
    if (SnapshotKind.TakesPart(filter, m_settings))
        DisplaySnapshots();
    DisplayRecordsets();
}

void FavouriteData::DisplayTrends()
{
    const QRXDataRequest& request = m_requests.Of(TrendKind);
    if (!request.Result())
        return;
    // The settings are passed to be changed: an X-Y chart without chosen series stores its choice
    // there.
    DisplayTrendData(m_stack.SlotOf(TrendKind), m_settings, request, *m_bags);
    if (CalcSeriesStatistics(*m_bags, request))
        emit PropertiesChanged();
}

void FavouriteData::DisplayEvents()
{
    const QRXDataRequest& request = m_requests.Of(EventKind);
    if (const RecordsetPtr result = request.Result())
        DisplayAlarmData(m_stack.SlotOf(EventKind), m_settings, *result);
    if (CalcEventStatistics(*m_bags, request))
        emit PropertiesChanged();
}

void FavouriteData::DisplaySnapshots()
{
    // Drawn from the history and not from the request's result, so the chart shows the snapshots
    // gathered so far. The request below serves to tell whose properties are cleared.
    DisplaySnapshotData(m_stack.SlotOf(SnapshotKind), m_settings, m_history.Records());
    if (CalcSeriesStatistics(*m_bags, m_requests.Of(SnapshotKind), m_history.Records()))
        emit PropertiesChanged();
}

void FavouriteData::DisplayRecordsets()
{
    for (const auto& bag : *m_bags) {
        if (DataFormatOf(*bag) != AttributeDataFormat::ADORS)
            continue;
        const int attributeId = bag->DisplayAttribute()->ID();
        // An attribute that was not requested may have no item, which DisplayRecordsetData takes
        // as an empty slot.
        if (Slot* slot = m_stack.FindSlot(attributeId); slot && slot->Enabled())
            DisplayRecordsetData(*slot, m_requests.Recordsets().Item(attributeId));
    }
}

void FavouriteData::ClearSlotData(const KindInfo& kind)
{
    Slot& slot = m_stack.SlotOf(kind);
    Chart& chart = slot.Chart();
    chart.RemoveAllSeries();
    chart.BottomAxis().labels = AxisLabels::None;
    chart.BottomAxis().title.clear();
    chart.LeftAxis().title.clear();
    chart.Repaint();
    slot.List().ClearRows();

    // Snapshots pile up in the history, and without this the next drawing would bring the cleared
    // ones back. The other kinds keep their results, so DisplayData can draw them again.
    if (kind.kind == DisplayKind::Snapshot)
        DropSnapshotHistory();
}

} // namespace vellum::client
