// Ten times the attributes must not cost the summary much more than ten times the work.
#include "bench/benchmark.h"
#include "client/foundation/favourite_bag.h"
#include "client/summary/summary.h"
#include "platform/ui/keyed_list.h"
#include "tests/support/archive/test_archive.h"

#include <QTableWidget>

namespace vellum::bench {

namespace {

constexpr int ManyAttributes = 2000;
constexpr int FewAttributes = 200;
constexpr int BigItem = 9000;

// The names are scrambled, so that the list has to be sorted.
constexpr auto BigItemSql = R"(
    INSERT INTO items (id, name) VALUES (%1, 'Many attributes');
    WITH RECURSIVE counter(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM counter WHERE n < %2)
    INSERT INTO attributes (item_id, name, description, format)
        SELECT %1, 'Sensor ' || (n * 7919 % 10007), 'Reading number ' || n, 4 FROM counter;
    INSERT INTO attribute_properties SELECT id, 'Units', 'kPa' FROM attributes WHERE item_id = %1;
)";

double ListAndSelectMs(const QRXAttributes& attributes, int count)
{
    // Holds the first `count` attributes, counted from 1, so both measurements can draw on the
    // same large item.
    client::LMRPropBag favourite;
    for (int index = 1; index <= count; ++index) {
        const auto bag = std::make_shared<client::LMRAttribDspBag>();
        bag->SetDisplayAttribute(attributes.ItemByIndex(index));
        // The sevenths give most rows a mean with a long fraction: index 1 gives 0.142857...
        bag->DisplayProperties()->Add("Mean", index / 7.0);
        favourite.Add(bag);
    }

    client::Summary summary;
    summary.resize(900, 200);
    summary.SetParametersVisible(true);
    for (const char* field : {"Description", "Units", "Mean"})
        summary.AddSummaryColumn(field, false);
    summary.show();
    // Looked up once and used in each run, so the list widget has to outlive Clear().
    auto* list = summary.findChild<KeyedList*>();

    return MedianMs(15, [&] {
        // Emptying is not timed, and it makes each run fill the summary anew.
        summary.Clear();
        const double took = TimeMs([&] {
            summary.SetCurrentAttributeSet(favourite.Items());
            list->selectAll();
        });
        // Checked after the clock has stopped. A run that left rows unselected or the table empty
        // would look fast, so it throws instead of counting.
        if (std::ssize(list->SelectedRows()) != count || summary.findChild<QTableWidget*>()->rowCount() == 0)
            throw Error(ErrorCode::Internal, "The summary does not show what was measured.");
        return took;
    });
}

Figure MeasureSummaryList()
{
    test::TestArchive archive;
    // The first arg() replaces each %1 with the item, the second %2 with the attribute count. The
    // space in `% 10007` must stay, or arg() would read a marker %10 there. As 10007 is prime and
    // larger than 2000, the names are distinct: n = 1, 2, 3 give 7919, 5831, 3743.
    archive.Execute(QString(BigItemSql).arg(BigItem).arg(ManyAttributes));
    const auto connection = archive.Connect("QRXSysAdmin");
    const QRXAttributes& attributes = connection->Items().Item(BigItem)->Attributes();
    // Work that grows in step with the attributes gives a ratio of 10, and sorting adds a little
    // to that.
    return {ListAndSelectMs(attributes, ManyAttributes), ListAndSelectMs(attributes, FewAttributes),
            "2,000 attributes against 200; at most 15"};
}

const Benchmark summaryList("summary-list", MeasureSummaryList);

} // namespace

} // namespace vellum::bench
