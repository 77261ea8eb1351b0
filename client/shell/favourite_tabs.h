// The open favourites, as a strip with a tab for each.
#pragma once

#include "client/foundation/favourite_bag.h"

#include <QTabBar>

namespace vellum::client {

class LMRTramelDisplay;

// "I" and the item's ID for a stored favourite, "N" and a number for one that was never saved.
using FavouriteKey = QString;
FavouriteKey StoredFavouriteKey(int itemId);
FavouriteKey NewFavouriteKey(int number);

struct OpenFavourite
{
    FavouriteKey key;
    LMRPropBagPtr bag;
    LMRTramelDisplay* element = nullptr; // the Display's child; null once the favourite is closed
    int elementIndex = 0;                // from 1; a number is used again once it is free
};

// Shared, since a favourite can be closed by the archive while the user is being asked about it.
using OpenFavouritePtr = std::shared_ptr<OpenFavourite>;

class FavouriteTabs : public QTabBar
{
    Q_OBJECT

public:
    explicit FavouriteTabs(QWidget* parent);

    const std::vector<OpenFavouritePtr>& All() const { return m_colFavourites; }

    // These give null when there is none.
    OpenFavouritePtr Current() const;
    OpenFavouritePtr Find(const FavouriteKey& key) const;
    OpenFavouritePtr WithElement(int elementIndex) const;

    int FreeElementIndex() const;

    void Add(const OpenFavouritePtr& favourite, const QIcon& icon);
    void Remove(const OpenFavouritePtr& favourite);
    void Select(const OpenFavouritePtr& favourite);
    void SetCaption(const OpenFavouritePtr& favourite, const QString& caption);

private:
    int IndexOf(const OpenFavouritePtr& favourite) const;

    std::vector<OpenFavouritePtr> m_colFavourites; // in the order of the tabs
};

} // namespace vellum::client
