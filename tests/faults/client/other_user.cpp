/*
 * Picks a random item from the favourites and either deletes it or makes one random edit and saves
 * it, then returns a short text that says what happened. The connection and the dice are the
 * caller's, and whatever the archive raises passes through to the caller.
 */
#include "tests/faults/client/other_user.h"

#include "archive/client/data_request.h"
#include "tests/faults/client/gestures.h"
#include "tests/support/archive/test_archive.h"

namespace vellum::test {
namespace {

// Breadth first. The list grows while it is walked, so the loop goes by index; push_back could
// invalidate an iterator.
std::vector<QRXItemPtr> WithAllUnder(const QRXItemPtr& top)
{
    std::vector items{top};
    for (size_t next = 0; next < items.size(); ++next) {
        for (auto child = items[next]->FirstChild(); child; child = child->NextSibling())
            items.push_back(child);
    }
    return items;
}

QRXAttributePtr AnyAttribute(QRXItem& item, Dice& dice)
{
    // Positions start at 1. Without attributes, Below(0) gives 0, so position 1 is asked for and a
    // null answer raises.
    auto attribute = item.Attributes().ItemByIndex(1 + dice.Below(item.Attributes().Count()));
    if (!attribute)
        throw Error(ErrorCode::OutOfRange);
    return attribute;
}

const char* Edit(QRXItems& items, const QRXItemPtr& item, Dice& dice)
{
    switch (dice.Below(6)) {
    case 0:
        item->SetName(AnyText(dice));
        return "renamed";
    case 1:
        // The list begins with Favorites itself, so Favorites may be asked to move under itself.
        item->SetParent(items.Item(dice.OneIn(2) ? sample::Favorites : sample::Engineering));
        return "moved";
    case 2:
        item->Attributes().Add(AnyAttribute(*items.Item(sample::BoilerHouse), dice), item);
        return "attribute added";
    case 3:
        item->Attributes().Remove(AnyAttribute(*item, dice)->ID());
        return "attribute removed";
    case 4:
        AnyAttribute(*item, dice)->SetName(AnyText(dice));
        return "attribute renamed";
    default:
        item->Permissions().Add("Everyone", dice.Below(AllRights + 1));
        return "rights changed";
    }
}

} // namespace

const char* ChangeSomeFavourite(QRXConnection& connection, Dice& dice)
{
    auto& items = connection.Items();
    const auto item = dice.Pick(WithAllUnder(items.Item(sample::Favorites)));
    if (dice.OneIn(6)) {
        items.Delete(item->ID());
        return "deleted";
    }
    const auto* change = Edit(items, item, dice);
    return item->Save() ? change : "name taken";
}

} // namespace vellum::test
