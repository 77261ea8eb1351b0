/*
 * Builds the menu from the table rows of one kind, then adds the entries for clearing, settings,
 * printing and copying. Check marks and enabled states are worked out afresh from the settings and
 * the slot whenever the menu is about to show. The handlers hold the kind and the settings by
 * reference, so both must outlast the menu.
 */
#include "client/display/element/chart_menu.h"

#include "client/display/slot/slot.h"
#include "platform/ui/chart/chart.h"

namespace vellum::client {

namespace {

struct ChartChoice
{
    DisplayKind kind;
    const char* caption;
    ChartType type;
};

// The order of the rows within a kind is the order of its menu entries.
constexpr ChartChoice ChartChoices[] = {
    {DisplayKind::Trend, "Line", ChartType::Line},
    {DisplayKind::Trend, "Histogram", ChartType::Histogram},
    {DisplayKind::Trend, "X-Y", ChartType::XY},
    {DisplayKind::Trend, "Data List", ChartType::DataList},
    {DisplayKind::Event, "Gantt", ChartType::Gantt},
    {DisplayKind::Event, "Pareto", ChartType::Pareto},
    {DisplayKind::Event, "Data List", ChartType::DataList},
    {DisplayKind::Snapshot, "Line", ChartType::Line},
    {DisplayKind::Snapshot, "Cross Tab", ChartType::CrossTab},
    {DisplayKind::Snapshot, "Data List", ChartType::DataList},
};

} // namespace

ChartMenu::ChartMenu(const KindInfo& kind, const DisplaySettings& settings, Slot& slot, QWidget* parent)
    : QMenu(parent)
{
    for (const ChartChoice& choice : ChartChoices) {
        if (choice.kind != kind.kind)
            continue;
        // The handler may keep a reference to the row, since the table lasts as long as the
        // program.
        QAction* entry = addAction(choice.caption, this, [this, &choice] { emit ChartTypeChosen(choice.type); });
        entry->setCheckable(true);
        connect(this, &QMenu::aboutToShow, entry, [entry, &choice, &kind, &settings] {
            // A hidden kind has no entry checked, even though its chart type is still set.
            entry->setChecked(settings.*kind.visible && settings.*kind.chartType == choice.type);
        });
    }

    addSeparator();
    addAction("&Clear", this, &ChartMenu::ClearChosen);
    addAction("&Settings", this, &ChartMenu::SettingsChosen);

    addSeparator();
    QAction* print = addAction("&Print", &slot, [&slot] { slot.Chart().Print(); });
    QAction* copy = addAction("&Copy chart picture", &slot, [&slot] { slot.Chart().CopyToClipboard(); });
    // With the slot as context, Qt drops this connection when the slot is destroyed.
    connect(this, &QMenu::aboutToShow, &slot, [print, copy, &slot] {
        print->setEnabled(slot.DisplayType() == SlotDisplayType::Chart);
        copy->setEnabled(print->isEnabled());
    });
}

} // namespace vellum::client
