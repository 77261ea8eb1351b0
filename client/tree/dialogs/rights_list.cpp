/*
 * Shows a rights mask as rows with check boxes, one row for each bit that the kind of element
 * knows. ShowRights walks the RightRows table, filters it with RightsOf and has SetRightRow add or
 * update the row.
 */
#include "client/tree/dialogs/rights_list.h"

#include "client/foundation/value_names.h"
#include "client/tree/dialogs/dialog_parts.h"

namespace vellum::client {

namespace {

struct RightRow
{
    const char* key;
    const char* text;
    int bit;
};

constexpr RightRow RightRows[] = {
    {"View", "View", RightView},
    {"Read", "Read data", RightRead},
    {"Write", "Write data", RightWrite},
    {"Modify", "Modify configuration", RightModify},
    {"Manage", "Manage object permissions", RightManage},
};

// Finds the row by its key before adding one, so showing another mask in the same list changes the
// check marks and makes no duplicates.
void SetRightRow(KeyedList& list, const RightRow& right, bool checked)
{
    auto* row = list.Find(right.key);
    if (!row) {
        row = list.Add(right.key, right.text);
        row->SetTag(right.bit);
    }
    row->SetChecked(checked);
}

} // namespace

int RightsOf(ElementKind kind, int rights)
{
    // An attribute's mask passes unchanged; an item's loses two bits, so View, Read and Manage
    // become View and Manage.
    return kind == ElementKind::Item ? rights & ~(RightRead | RightWrite) : rights;
}

KeyedList* NewRightsList(const char* name, const QString& heading)
{
    auto* list = NewList(name, {{.text = heading}});
    list->SetCheckBoxes(true);
    return list;
}

void ShowRights(KeyedList& list, ElementKind kind, int rights)
{
    for (const auto& right : RightRows) {
        // A bit that RightsOf clears gets no row: an item shows View, Modify and Manage, an
        // attribute all five.
        if (RightsOf(kind, right.bit) != 0)
            SetRightRow(list, right, IsFlagSet(rights, right.bit));
    }
}

} // namespace vellum::client
