/*
 * Keeps each open favourite's tab, display element and bag in step, with one summary and one
 * connection shared by them all. Toolbar buttons, drops and outside calls open a favourite through
 * Open or change the current one. Selecting a tab runs SelectFavouriteTab, which refills the
 * summary and shows just that element. Connection events rename or close tabs by stored key, and
 * can arrive while a question to the user is still open. Methods that ask therefore test
 * afterwards whether this widget and the favourite's element still exist.
 */
#include "client/shell/display.h"

#include "client/display/tramel_display.h"
#include "client/foundation/attributes.h"
#include "client/foundation/list_services.h"
#include "client/shell/dragged_node.h"
#include "client/shell/favourite_edits.h"
#include "client/summary/summary.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/prompts.h"
#include "platform/ui/text_drag.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/update_lock.h"

// Q_INIT_RESOURCE works only outside every namespace.
static QIcon ShellIcon(const char* name)
{
    // Registers the icons by hand, since a resource linked from a static library may otherwise be
    // left out. Repeating the call does no harm.
    Q_INIT_RESOURCE(shell);
    return vellum::IconFromFile(QString(":/shell/%1.svg").arg(name));
}

namespace vellum::client {

Display::Display(QWidget* parent)
    : DisplayFrame(parent)
{
    imlTabs.Add("DEFAULT", ShellIcon("favourite"));
    SetUpToolbar();
    SetUpSummary();
    connect(tbsItemSelect, &QTabBar::currentChanged, this, &Display::SelectFavouriteTab);
    AcceptTextDrops(*this, std::bind_front(&Display::AcceptsDrop, this), std::bind_front(&Display::Drop, this));
    // No tab signal comes while there are no tabs, so the empty state is set here: Save disabled,
    // and the summary open to a dropped attribute.
    SelectFavouriteTab();
}

Display::~Display()
{
    // The children and the connection end after this part of the object, and may raise events as they do.
    for (const auto* child : children())
        child->disconnect(this);
    if (m_oQRXClient)
        m_oQRXClient->disconnect(this);
}

void Display::SetUpToolbar()
{
    tlbDisplay->AddButton("New", ShellIcon("new"), "New Favorite", "Create new favorite item.");
    tlbDisplay->AddButton("Save", ShellIcon("save"), "Save", "Save current favorite item.");
    AutoSizeToolbarButtons(*tlbDisplay);
    connect(tlbDisplay, &Toolbar::ButtonClick, this, &Display::tlbDisplay_ButtonClick);
}

void Display::tlbDisplay_ButtonClick(const QString& key)
{
    setFocus(); // ends an edit in the summary, so that it is saved too
    if (key == "New")
        NewFavourite();
    else if (const auto favourite = tbsItemSelect->Current())
        SaveFavouriteItem(favourite);
}

void Display::SetUpSummary()
{
    ctlItemSummary->SetParametersVisible(true);
    ctlItemSummary->AddSummaryColumn("Description", false);
    connect(ctlItemSummary, &Summary::AttributeDragDrop, this, &Display::AddAttribute);
    connect(ctlItemSummary, &Summary::ItemDragDrop, this, &Display::AddFavouriteItem);
    // The summary reports its own removal here, so its attribute set is not handed to it again as
    // RemoveAttribute would do.
    connect(ctlItemSummary, &Summary::AttributeRemoved, this,
            [this](const QString& key) { RemoveAttributeFromDisplay(GetKeyID(key)); });
    connect(ctlItemSummary, &Summary::RefreshData, this, [this] {
        if (const auto favourite = tbsItemSelect->Current())
            favourite->element->RefreshData();
    });
}

void Display::SetQRXClientConnection(QRXConnectionPtr connection)
{
    // Must come before the member is replaced, or events of the old connection would go on closing
    // and renaming tabs here. A null connection is accepted and just leaves nothing to listen to.
    if (m_oQRXClient)
        m_oQRXClient->disconnect(this);
    m_oQRXClient = std::move(connection);
    ctlItemSummary->SetQRXClientConnection(m_oQRXClient);
    if (const auto* events = m_oQRXClient.get()) {
        connect(events, &QRXConnection::ItemDeleted, this, &Display::m_oQRXClient_ItemDeleted);
        connect(events, &QRXConnection::ItemUpdated, this, &Display::m_oQRXClient_ItemUpdated);
        connect(events, &QRXConnection::StateChanged, this, &Display::m_oQRXClient_StateChanged);
    }
}

bool Display::AddFavouriteItem(const QRXItemPtr& item)
{
    if (!item)
        return false;
    // Loads the attributes before any tab exists, so a failure ends in a message and not in a
    // half-opened favourite.
    if (const auto error = Attempt([&] { item->Attributes(); })) {
        ShowMessageBox(this, "Failed to load favourite item\r\n" + error->Description(), "Vellum");
        return false;
    }

    // The key comes from the item's ID, so opening item 12 twice gives one tab, selected the
    // second time.
    const auto key = StoredFavouriteKey(item->ID());
    if (const auto favourite = tbsItemSelect->Find(key))
        tbsItemSelect->Select(favourite);
    else
        Open(key, MakeFavouriteBag(item), TabImage(*item))->element->ShowDefaultSlots();
    return true;
}

bool Display::AddFavouriteItemByID(int itemId)
{
    return m_oQRXClient && AddFavouriteItem(m_oQRXClient->Items().FindItem(itemId));
}

void Display::NewFavourite()
{
    // The number is taken before anything can fail, so a failed attempt leaves a gap: after (1), a
    // failure uses up 2 and the next favourite is (3). The same number goes into the tab's key,
    // which keeps unsaved favourites apart.
    const auto name = QString("New Favorite (%1)").arg(++m_iNewCount);
    if (!m_oQRXClient)
        return;
    if (const auto item = OrNothing([&] { return m_oQRXClient->Items().Add(name, nullptr); }))
        Open(NewFavouriteKey(m_iNewCount), MakeFavouriteBag(item), {});
}

OpenFavouritePtr Display::Open(const FavouriteKey& key, const LMRPropBagPtr& bag, const QIcon& icon)
{
    const UpdateLock lock(*this);
    const auto favourite = std::make_shared<OpenFavourite>(
        OpenFavourite{key, bag, LoadDisplayElement(), tbsItemSelect->FreeElementIndex()});
    // The element gets its attributes before the tab is added, because adding or selecting a tab
    // can run SelectFavouriteTab, which shows the element and reads the bag.
    favourite->element->SetAttributes(bag->Items());
    tbsItemSelect->Add(favourite, icon);
    tbsItemSelect->Select(favourite);
    return favourite;
}

LMRTramelDisplay* Display::LoadDisplayElement()
{
    // Starts hidden, since SelectFavouriteTab decides which element shows. It is placed by hand
    // because the frame lays out elements only once they belong to a tab.
    auto* element = new LMRTramelDisplay(this);
    element->hide();
    element->setGeometry(ElementArea());
    element->SetLinkedSummary(ctlItemSummary);
    element->SetQRXClientConnection(m_oQRXClient);
    connect(element, &LMRTramelDisplay::PropertiesChanged, this, [this] { ctlItemSummary->RefreshProperties(); });
    connect(element, &LMRTramelDisplay::Hide, this, &Display::ctlTramelDisplay_Hide);
    connect(element, &LMRTramelDisplay::OnMaximise, this, [this, element] { SetMaximised(element); });
    connect(element, &LMRTramelDisplay::OnRestore, this, [this] { SetMaximised(nullptr); });
    return element;
}

QIcon Display::TabImage(const QRXItem& item)
{
    // Icons are kept by ID, so icon 7 is stored as "I7" and its bytes are read once for all tabs
    // that use it. Without a connection, without an icon or when Add refuses the image, the
    // default serves.
    if (const auto icon = m_oQRXClient ? m_oQRXClient->Icons().Item(item.IconID()) : nullptr) {
        const auto key = "I" + QString::number(icon->ID());
        if (imlTabs.Contains(key) || imlTabs.Add(key, IconFromBytes(icon->Image())))
            return imlTabs.Icon(key);
    }
    return imlTabs.Icon("DEFAULT");
}

// Brings toolbar, summary and elements into line with the current tab. It also has to work with no
// tab at all, when the loop has nothing to show.
void Display::SelectFavouriteTab()
{
    const UpdateLock lock(*this);
    const auto current = tbsItemSelect->Current();
    const bool editable = current && IsEditable(*current->bag);
    tlbDisplay->Button("Save")->setEnabled(editable);

    ctlItemSummary->Clear();
    // With nothing open, a dropped attribute starts a new favourite.
    ctlItemSummary->SetAcceptAttributeDrop(editable || !current);
    if (current) {
        ctlItemSummary->SetCurrentAttributeSet(current->bag->Items());
        ctlItemSummary->SetTag(current->key);
    }
    for (const auto& favourite : tbsItemSelect->All())
        favourite->element->setVisible(favourite == current);
}

bool Display::AddAttribute(const QRXAttributePtr& attribute)
{
    // NewFavourite selects the tab it opens, which sets the drop flag tested next. If it could not
    // open one, there is no current favourite and the method ends with false further down.
    if (tbsItemSelect->All().empty())
        NewFavourite();
    if (!ctlItemSummary->AcceptAttributeDrop()) {
        ShowMessageBox(this, "The current favorite is read-only.\r\nYou are not permitted to add attributes to it!",
                       "Vellum - Add Attribute");
        return false;
    }

    const auto favourite = tbsItemSelect->Current();
    // Null when the favourite refuses the attribute or an error is raised while adding. Nothing on
    // the screen has changed by then.
    const auto added =
        favourite && attribute ? OrNothing([&] { return AddToFavourite(*favourite->bag, attribute); }) : nullptr;
    if (!added)
        return false;

    // The element must know the attribute before it can show its slot, and the summary must be
    // refilled before it can select it. The ID is taken from the favourite's own copy, not from
    // the attribute passed in.
    favourite->element->SetAttributes(favourite->bag->Items());
    favourite->element->ShowSlot(added->ID());
    ctlItemSummary->Clear();
    ctlItemSummary->SetCurrentAttributeSet(favourite->bag->Items());
    ctlItemSummary->SelectAttribute(added->ID());
    return true;
}

bool Display::AddAttributeByID(int attributeId, int itemId)
{
    const auto attribute = GetAttributeByID(m_oQRXClient, itemId, attributeId);
    return attribute && AddAttribute(attribute);
}

bool Display::RemoveAttribute(int attributeId)
{
    if (!RemoveAttributeFromDisplay(attributeId))
        return false;
    // A current favourite is certain here, since RemoveAttributeFromDisplay gives false without
    // one.
    ctlItemSummary->SetCurrentAttributeSet(tbsItemSelect->Current()->bag->Items());
    return true;
}

// True means that a favourite was open, not that it held the attribute. The bag is only marked
// deleted, while the element drops the attribute at once.
bool Display::RemoveAttributeFromDisplay(int attributeId)
{
    const auto favourite = tbsItemSelect->Current();
    if (!favourite)
        return false;
    RemoveFromFavourite(*favourite->bag, attributeId);
    favourite->element->RemoveAttribute(attributeId);
    return true;
}

bool Display::SaveFavouriteItem(const OpenFavouritePtr& favourite)
{
    // Storing can involve the user, and this widget may be destroyed meanwhile. The pointer is
    // tested after the call and before any member is touched.
    const QPointer<QWidget> self(this);
    if (!StoreFavourite(this, m_oQRXClient, *favourite->bag) || !self)
        return false;

    const auto& item = favourite->bag->Favourite();
    // A new favourite has been under its temporary key until now. With the stored key, later
    // deletions, updates and drops of the item find this tab.
    favourite->key = StoredFavouriteKey(item->ID());
    tbsItemSelect->SetCaption(favourite, item->Name());
    tbsItemSelect->Select(favourite);
    // Selecting a tab that was already current need not signal a change, so the summary is given
    // the saved attributes here. The test fails if the favourite's tab has gone in the meantime.
    if (favourite == tbsItemSelect->Current())
        ctlItemSummary->SetCurrentAttributeSet(favourite->bag->Items());
    ReportFavouriteSaved(this);
    return true;
}

// Asks what closing the favourite would lose, and saves it when the user says so. KeepOpen also when the save failed.
CloseChoice Display::SettleBeforeClosing(const OpenFavouritePtr& favourite)
{
    const QPointer<QWidget> self(this);
    const auto choice = AskBeforeClosing(this, *favourite->bag);
    // A choice of Save comes back as Save only once the saving has succeeded. Discard is passed on
    // with nothing undone yet; that is left to the caller.
    if (!self || (choice == CloseChoice::Save && (!SaveFavouriteItem(favourite) || !self)))
        return CloseChoice::KeepOpen;
    return choice;
}

void Display::ctlTramelDisplay_Hide()
{
    // Only the current tab's element is visible, so it is taken as the one being closed.
    const auto favourite = tbsItemSelect->Current();
    if (!favourite)
        return;

    const QPointer<QWidget> self(this);
    const auto choice = SettleBeforeClosing(favourite);
    if (!self || choice == CloseChoice::KeepOpen)
        return;
    if (choice == CloseChoice::Discard)
        DiscardChanges(*favourite->bag);

    // The tab goes first, so nothing on the screen still shows the attributes dropped next. The
    // local shared pointer keeps the bag alive after the tab has let go of it.
    CloseFavouriteTab(favourite);
    DropUnsavedAttributes(*favourite->bag);
    // Numbering starts again at (1) only with no tab left, as an earlier reset could give two open
    // favourites the same key.
    if (tbsItemSelect->All().empty())
        m_iNewCount = 0;
}

bool Display::WouldAskBeforeLeaving() const
{
    return std::ranges::any_of(tbsItemSelect->All(),
                               [](const OpenFavouritePtr& favourite) { return ClosingWouldAsk(*favourite->bag); });
}

// What the user gives up goes with the page, so an answer of No changes nothing here: should a later answer keep the
// page, it keeps every favourite as it was.
bool Display::AskBeforeLeaving()
{
    const QPointer<QWidget> self(this);
    const auto current = tbsItemSelect->Current();
    // A copy, since the archive can close a favourite while the user is being asked about another.
    for (const auto& favourite : std::vector(tbsItemSelect->All())) {
        // A null element marks a favourite that CloseFavouriteTab has closed since the copy was
        // made.
        if (!favourite->element || !ClosingWouldAsk(*favourite->bag))
            continue;
        tbsItemSelect->Select(favourite); // the question does not name the favourite
        const auto choice = SettleBeforeClosing(favourite);
        // With the widget gone there is nothing left to keep open, so leaving is not held up.
        if (!self)
            return true;
        if (choice == CloseChoice::KeepOpen) {
            // Takes the user back to the tab they were on, unless it was closed during the
            // questions.
            if (current && current->element)
                tbsItemSelect->Select(current);
            return false;
        }
    }
    return true;
}

void Display::CloseFavouriteTab(const OpenFavouritePtr& favourite)
{
    // Makes closing repeatable. If the archive deletes the item while the user is being asked, the
    // later call from the close button finds no element and stops; a failed Find ends here too.
    if (!favourite || !favourite->element)
        return;
    // Must precede clearing the element, because SelectFavouriteTab and the frame's layout use the
    // element of each listed favourite without testing it.
    tbsItemSelect->Remove(favourite);
    auto* element = std::exchange(favourite->element, nullptr);
    element->disconnect(this);
    element->hide();
    // Deletion waits for the event loop, since the call may come from the element's own Hide
    // signal and the element must outlive its handler.
    element->deleteLater();
    // Nothing would be left on the screen with which to restore the layout.
    if (element == Maximised())
        SetMaximised(nullptr);
}

LMRTramelDisplay& Display::FirstElement() const
{
    // Looks for the index given out in Open, which belongs to the favourite and not to the tab's
    // position.
    const auto favourite = tbsItemSelect->WithElement(1);
    if (!favourite)
        throw Error(ErrorCode::OutOfRange, "Display element 1 does not exist.");
    return *favourite->element;
}

void Display::MaximiseSlot(int index)
{
    FirstElement().MaximiseSlot(index);
}

void Display::RestoreSlot(int index)
{
    FirstElement().RestoreSlot(index);
}

bool Display::SlotsAreMaximised() const
{
    return FirstElement().SlotsAreMaximised();
}

bool Display::SlotsAreRestored() const
{
    return FirstElement().SlotsAreRestored();
}

bool Display::TestRefreshDisplayData()
{
    // The element may be closed during the refresh, so it is tested again before it is asked about
    // failed requests.
    const QPointer element(&FirstElement());
    return element->RefreshData() && element && !element->RequestFailed();
}

int Display::TestGetDisplayCount() const
{
    return FirstElement().DisplayCount();
}

bool Display::AcceptsDrop(const QString& text) const
{
    // An item whose tab is open is refused, while an attribute is accepted even over a read-only
    // favourite; AddAttribute then explains the refusal.
    const auto node = ReadDraggedNode(text);
    return node.kind == KeyTypeAttribute
        || (node.kind == KeyTypeItem && !tbsItemSelect->Find(StoredFavouriteKey(node.itemId)));
}

bool Display::Drop(const QString& text)
{
    const BusyPointer busy;
    const auto node = ReadDraggedNode(text);
    if (node.kind == KeyTypeAttribute)
        return AddAttributeByID(node.attributeId, node.itemId);
    return node.kind == KeyTypeItem && AddFavouriteItemByID(node.itemId);
}

void Display::m_oQRXClient_ItemDeleted(int itemId)
{
    // Closes without asking, unlike the user's own closing. An item that is not open gives null,
    // which is ignored.
    CloseFavouriteTab(tbsItemSelect->Find(StoredFavouriteKey(itemId)));
}

void Display::m_oQRXClient_ItemUpdated(int itemId)
{
    const auto favourite = tbsItemSelect->Find(StoredFavouriteKey(itemId));
    if (const auto item = favourite ? m_oQRXClient->Items().FindItem(itemId) : nullptr)
        tbsItemSelect->SetCaption(favourite, item->Name());
}

void Display::m_oQRXClient_StateChanged(ConnectionState state)
{
    // While connecting, the button keeps its state; any other state but Connected disables it.
    if (state != ConnectionState::Connecting)
        tlbDisplay->Button("New")->setEnabled(state == ConnectionState::Connected);
}

} // namespace vellum::client
