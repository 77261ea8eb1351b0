/*
 * Keeps a tab bar and a vector of open favourites in step, so that the index of a tab is also the
 * index of its favourite. Lookups scan the vector, and calls that take a favourite compare shared
 * pointers to find its index. Tabs have to come and go through Add and Remove, since nothing else
 * brings the two back in line.
 */
#include "client/shell/favourite_tabs.h"

#include "archive/client/item.h"

#include <algorithm>

namespace vellum::client {

namespace {

// The member pointer is the projection of the search, so one function serves both keys and element
// numbers.
template <typename Value>
OpenFavouritePtr FindBy(const std::vector<OpenFavouritePtr>& favourites, Value OpenFavourite::*member,
                        const Value& value)
{
    const auto found = std::ranges::find(favourites, value, member);
    return found == favourites.end() ? nullptr : *found;
}

} // namespace

FavouriteKey StoredFavouriteKey(int itemId)
{
    return "I" + QString::number(itemId);
}

FavouriteKey NewFavouriteKey(int number)
{
    return "N" + QString::number(number);
}

FavouriteTabs::FavouriteTabs(QWidget* parent)
    : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(true);
    setAccessibleName("Open favorites");
}

OpenFavouritePtr FavouriteTabs::Current() const
{
    return currentIndex() < 0 ? nullptr : m_colFavourites[currentIndex()];
}

OpenFavouritePtr FavouriteTabs::Find(const FavouriteKey& key) const
{
    return FindBy(m_colFavourites, &OpenFavourite::key, key);
}

OpenFavouritePtr FavouriteTabs::WithElement(int elementIndex) const
{
    return FindBy(m_colFavourites, &OpenFavourite::elementIndex, elementIndex);
}

// Gives the lowest number not in use: with 1, 2 and 4 taken, it returns 3.
int FavouriteTabs::FreeElementIndex() const
{
    int index = 1;
    while (WithElement(index))
        ++index;
    return index;
}

void FavouriteTabs::Add(const OpenFavouritePtr& favourite, const QIcon& icon)
{
    // Stored before the tab exists, because adding the first tab emits currentChanged, and a
    // handler may call Current.
    m_colFavourites.push_back(favourite);
    addTab(icon, {});
    SetCaption(favourite, favourite->bag->Favourite()->Name());
}

void FavouriteTabs::Remove(const OpenFavouritePtr& favourite)
{
    const int index = IndexOf(favourite);
    if (index < 0)
        return;
    // Erased before the tab for the same reason: removeTab can emit currentChanged.
    m_colFavourites.erase(m_colFavourites.begin() + index);
    removeTab(index);
}

void FavouriteTabs::Select(const OpenFavouritePtr& favourite)
{
    // An unknown favourite gives -1, which QTabBar ignores.
    setCurrentIndex(IndexOf(favourite));
}

void FavouriteTabs::SetCaption(const OpenFavouritePtr& favourite, const QString& caption)
{
    // A single ampersand would mark a shortcut.
    setTabText(IndexOf(favourite), QString(caption).replace('&', "&&"));
}

int FavouriteTabs::IndexOf(const OpenFavouritePtr& favourite) const
{
    const auto found = std::ranges::find(m_colFavourites, favourite);
    return found == m_colFavourites.end() ? -1 : static_cast<int>(found - m_colFavourites.begin());
}

} // namespace vellum::client
