/*
 * Saves a favourite to the archive and shows the message boxes around that, from the name and
 * group of a new item to the question before closing. StoreFavourite changes the item in place and
 * reports its own failures, while success is told only through ReportFavouriteSaved.
 * AskBeforeClosing saves nothing itself: it returns a choice for the caller to carry out.
 */
#include "client/shell/favourite_saving.h"

#include "archive/client/item.h"
#include "client/shell/favourite_edits.h"
#include "client/tree/dialogs.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/prompts.h"

#include <QPointer>
#include <QWidget>

namespace vellum::client {

namespace {

void Tell(QWidget* owner, const QString& text, PromptIcon icon)
{
    ShowMessageBox(owner, text, "Vellum - Save Item", icon);
}

// The dialog works on local copies, which reach the item only once it is accepted, so cancelling
// leaves the item as it was.
bool ChooseNameAndGroup(QWidget* owner, const QRXConnectionPtr& connection, QRXItem& item)
{
    auto name = item.Name();
    auto description = item.Description();
    auto parent = OrNothing([&] { return item.Parent(); });
    if (!ShowSaveAsDialog(name, description, connection, parent, owner))
        return false;
    item.SetName(name);
    item.SetDescription(description);
    item.SetParent(parent);
    return true;
}

} // namespace

bool StoreFavourite(QWidget* owner, const QRXConnectionPtr& connection, LMRPropBag& favourite)
{
    // The window can be destroyed while a dialog is open. A QPointer then turns null, so a later
    // message box gets no owner rather than a dangling one.
    const QPointer<QWidget> window(owner);
    auto& item = *favourite.Favourite();
    if (item.IsNew() && !ChooseNameAndGroup(window, connection, item)) {
        Tell(window, "Item was not saved", PromptIcon::Information);
        return false;
    }

    bool saved = false;
    const auto error = Attempt([&] {
        // It goes out of scope with the lambda, before either message box opens.
        const BusyPointer busy;
        DropDeletedAttributes(favourite);
        ApplyParameterChanges(favourite);
        saved = item.Save(false);
        TakeStoredParameters(favourite);
    });
    if (error) {
        Tell(window,
             QString("An error occurred when saving the item.\r\n%1 (%2)\r\n\r\n"
                     "The item cannot be saved, please try again.")
                 .arg(error->Description(), error->Source()),
             PromptIcon::Exclamation);
    } else if (!saved) {
        Tell(window, "Item was unable to be saved.\r\nCheck if an item with the same name already exists.",
             PromptIcon::Exclamation);
    }
    return saved;
}

void ReportFavouriteSaved(QWidget* owner)
{
    Tell(owner, "Item was saved successfully", PromptIcon::Information);
}

bool ClosingWouldAsk(const LMRPropBag& favourite)
{
    return IsEditable(favourite) && (favourite.Favourite()->IsNew() || IsChanged(favourite));
}

CloseChoice AskBeforeClosing(QWidget* owner, const LMRPropBag& favourite)
{
    // With nothing to save the answer is Discard, so the caller can close at once without a
    // question having been shown.
    if (!ClosingWouldAsk(favourite))
        return CloseChoice::Discard;

    const char* question = favourite.Favourite()->IsNew()
                             ? "The item you are about to close is new!\r\n\r\nDo you wish to save this item?"
                             : "The item you are about to close has been changed!\r\n"
                               "If you close the item without saving your changes will be lost.\r\n\r\n"
                               "Do you wish to save the item?";
    switch (ShowMessageBox(owner, question, "Vellum", PromptIcon::Exclamation, PromptButtons::YesNoCancel)) {
    case PromptAnswer::Yes:
        return CloseChoice::Save;
    case PromptAnswer::No:
        return CloseChoice::Discard;
    // Cancel, like any answer other than Yes or No, keeps the item open, so edits are given up
    // only on a plain No.
    default:
        return CloseChoice::KeepOpen;
    }
}

} // namespace vellum::client
