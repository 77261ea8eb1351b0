/*
 * Keeps the wording of the prompt for a new group and of its failure message in one place, under a
 * common title. Both calls take the window to show them over.
 */
#include "client/tree/new_group.h"

#include "platform/ui/prompts.h"

namespace vellum::client {

namespace {

constexpr auto Title = "Vellum - New Favorite Group";

} // namespace

QString AskNewGroupName(QWidget* owner)
{
    return ShowInputBox(owner, "Please enter a name for the group you would like to add:", Title, "New Favorite Group");
}

void ReportNewGroupFailure(QWidget* owner, const QString& reason)
{
    ShowMessageBox(
        owner, "An error occured while attempting to create the new group.\r\nThe operation failed. " + reason, Title);
}

} // namespace vellum::client
