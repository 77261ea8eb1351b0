/*
 * Asks once for a value, then tries to write that same value until it succeeds or the user
 * declines another attempt.
 */
#include "client/summary/write_data.h"

#include "archive/client/attribute.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/prompts.h"

#include <QPointer>
#include <QWidget>

namespace vellum::client {

namespace {

std::optional<Error> TryWrite(QRXAttribute& attribute, const QString& value)
{
    // Ends with this function, so the pointer is normal again when the retry question appears.
    const BusyPointer busy;
    return Attempt([&] { attribute.WriteValue(value); });
}

} // namespace

void WriteData(QWidget* owner, const QRXAttributePtr& attribute)
{
    // Becomes null if the owner is destroyed during a prompt, so a later prompt does not get a
    // dangling window.
    const QPointer<QWidget> window(owner);
    const QString title = "Vellum - Write to " + attribute->Name();
    const QString value = ShowInputBox(window, "Please enter the value to write:", title);
    // An empty text ends the command, so an empty value cannot be written from here.
    if (value.isEmpty())
        return;

    while (const auto error = TryWrite(*attribute, value)) {
        QString text = "The value '" + value + "' could not be written to " + attribute->Name() + ".";
        if (!error->Description().isEmpty())
            text += "\r\n" + error->Description();
        text += "\r\n\r\nDo you wish to retry?";
        if (ShowMessageBox(window, text, title, PromptIcon::Exclamation, PromptButtons::YesNo) != PromptAnswer::Yes)
            return;
    }
}

} // namespace vellum::client
