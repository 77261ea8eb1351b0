// Message boxes, input boxes and modal dialogs. Timers and page script run while one is open, so the caller may be
// gone when it returns.
#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace vellum {

enum class PromptIcon { None, Information, Question, Exclamation, Critical };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore };
enum class PromptAnswer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

// The text is always shown as plain text. Without a title the box has the product's name. `owner` may be null.
PromptAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& title = {},
                            PromptIcon icon = PromptIcon::Exclamation, PromptButtons buttons = PromptButtons::Ok);

// Gives the empty text when the box is cancelled.
QString ShowInputBox(QWidget* owner, const QString& text, const QString& title, const QString& defaultText = {});

enum class CentredOn { Owner, Screen };

// Runs a dialog over the window of `owner`, with the normal pointer; true when it was accepted. Make the dialog
// without a parent: it may then live on the stack even if `owner` ends meanwhile.
bool ShowModal(QDialog& dialog, QWidget* owner, CentredOn centre = CentredOn::Owner);

struct Prompt
{
    QString text;
    QString title;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons = PromptButtons::Ok;
    QString defaultText; // of an input box
};

// While one lives, message and input boxes go to it instead of the screen.
class Prompter
{
public:
    Prompter();
    virtual ~Prompter();
    Q_DISABLE_COPY_MOVE(Prompter)

    virtual PromptAnswer Message(const Prompt& prompt) = 0;
    virtual QString Input(const Prompt& prompt) = 0;

private:
    Prompter* m_previous;
};

} // namespace vellum
