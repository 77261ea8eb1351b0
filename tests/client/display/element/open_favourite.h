// A display element on screen, connected to a real archive that holds a few attributes with known data.
#pragma once

#include "client/display/element/display_toolbar.h"
#include "client/display/slot/slot.h"
#include "client/display/tramel_display.h"
#include "client/foundation/favourite_bag.h"
#include "platform/ui/chart/chart.h"
#include "platform/ui/recordset_list.h"
#include "tests/support/archive/test_archive.h"
#include "tests/support/common/testing.h"
#include "tests/support/widgets/scripted_prompts.h"
#include "tests/support/widgets/user.h"

namespace vellum::client {

// The attributes' IDs.
enum RigAttribute {
    Flow = 9001, // time series: 2, 4, 4, 4, 5, 5, 7, 9
    Level,       // time series: ten times the flow
    Speed,       // time series: a hundred times the flow
    Secret,      // time series without the Read right
    Profile,     // multi-value: the flow, negated
    Pump,        // events of 30 and 60 seconds
    Quiet,       // no events
    Weight,      // snapshot: 10
    Volume,      // snapshot: 20
    Batches,     // record set of three rows
    Shifts,      // record set of the same rows
    Daily,       // report with the prompt "A&B"
    Manual,      // web link
};

enum SlotIndex { TrendSlot = 0, EventSlot = 1, SnapshotSlot = 2, FirstOwnSlot = 4 };

class OpenFavourite : public testing::Test
{
protected:
    OpenFavourite();

    // As the favourites display does it.
    void Open(std::initializer_list<RigAttribute> attributes);
    void Add(RigAttribute attribute);
    void Remove(RigAttribute attribute);

    Slot& SlotAt(int index) const;
    QStringList VisibleCaptions() const; // from the top
    QStringList SeriesTitles(int slot) const;
    QString Property(RigAttribute attribute, const QString& name) const; // "none" when it is missing

    DisplayToolbar& Bar() const;
    QStringList EnabledButtons() const;
    void Click(const QString& key) const;
    QStringList DropDown(const QString& key) const;
    void Choose(const QString& key, const QString& caption) const;
    void InSettings(const std::function<void(QDialog&)>& use) const;

    test::TestArchive archive;
    test::ScriptedPrompts prompts;
    QRXConnectionPtr connection;
    LMRPropBag favourite;
    std::unique_ptr<LMRTramelDisplay> element = std::make_unique<LMRTramelDisplay>();
    int requests = 0;
    int statisticsChanges = 0;

private:
    void AddBag(RigAttribute attribute);
};

} // namespace vellum::client
