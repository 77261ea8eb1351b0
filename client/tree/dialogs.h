// Opens the modal dialogs that show an element's properties and ask where to save a favourite.
#pragma once

#include "archive/client/fwd.h"

#include <QString>

class QWidget;

namespace vellum::client {

// With `performUpdate`, Cancel drops the element's unsaved changes. Nothing opens for a null element. The dialogs
// stay above the window of `owner`, which may end while they are open.

// OK saves the item whatever `performUpdate` says, so the caller has nothing left to do and the answer is always false.
bool ShowItemProperties(const QRXConnectionPtr& connection, const QRXItemPtr& item, bool performUpdate,
                        QWidget* owner = nullptr);

// True when closed with OK, which writes the edits into the attribute and, with `performUpdate`, saves it.
bool ShowAttributeProperties(const QRXConnectionPtr& connection, const QRXAttributePtr& attribute, bool performUpdate,
                             QWidget* owner = nullptr);

// True when closed with OK; only then are the name, the description and the proposed parent replaced by the user's
// choice. The caller does the saving.
bool ShowSaveAsDialog(QString& name, QString& description, const QRXConnectionPtr& connection, QRXItemPtr& parentItem,
                      QWidget* owner = nullptr);

} // namespace vellum::client
