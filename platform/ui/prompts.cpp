#include "platform/ui/prompts.h"

#include "platform/ui/busy_pointer.h"
#include "platform/ui/image_list.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>

#include <utility>

namespace vellum {
namespace {

constexpr auto DefaultTitle = "Vellum";
constexpr int BoxIconSize = 32;
constexpr int InputBoxWidth = 400;

Prompter* currentPrompter = nullptr;

// Without a desktop theme, Qt's own pictures are small bitmaps that blur on a dense screen.
QIcon BoxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information:
        return IconFromFile(":/prompts/information.svg");
    case PromptIcon::Question:
        return IconFromFile(":/prompts/question.svg");
    case PromptIcon::Exclamation:
        return IconFromFile(":/prompts/exclamation.svg");
    case PromptIcon::Critical:
        return IconFromFile(":/prompts/critical.svg");
    case PromptIcon::None:
        break;
    }
    return {};
}

using Choice = std::pair<QMessageBox::StandardButton, PromptAnswer>;

// The first is the default; the last is the answer of a box that is closed without one.
std::vector<Choice> Choices(PromptButtons buttons)
{
    const Choice ok{QMessageBox::Ok, PromptAnswer::Ok};
    const Choice cancel{QMessageBox::Cancel, PromptAnswer::Cancel};
    const Choice yes{QMessageBox::Yes, PromptAnswer::Yes};
    const Choice no{QMessageBox::No, PromptAnswer::No};
    switch (buttons) {
    case PromptButtons::OkCancel:
        return {ok, cancel};
    case PromptButtons::YesNo:
        return {yes, no};
    case PromptButtons::YesNoCancel:
        return {yes, no, cancel};
    case PromptButtons::AbortRetryIgnore:
        return {{QMessageBox::Retry, PromptAnswer::Retry},
                {QMessageBox::Ignore, PromptAnswer::Ignore},
                {QMessageBox::Abort, PromptAnswer::Abort}};
    case PromptButtons::Ok:
        break;
    }
    return {ok};
}

// Without a desktop theme, Qt decorates standard buttons with pictures that match nothing else in the controls.
void RemoveButtonIcons(const QDialog& dialog)
{
    for (const auto* box : dialog.findChildren<QDialogButtonBox*>()) {
        for (auto* button : box->buttons())
            button->setIcon({});
    }
}

// Qt leaves too little room for the icon and the buttons of a title bar, so a short message would cut its title off.
void WidenToTitle(QMessageBox& box)
{
    constexpr int RoomBesideTitle = 150;
    auto* grid = static_cast<QGridLayout*>(box.layout());
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + RoomBesideTitle;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1, -1);
}

void PlaceOver(QDialog& dialog, const QWidget& window, CentredOn centre)
{
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();
    const QRect screen = window.screen()->availableGeometry();
    const QPoint centred = (centre == CentredOn::Owner ? window.geometry() : screen).center() - dialog.rect().center();
    // Over a small window near the edge of the screen, the title bar must stay within reach.
    dialog.move(std::max(centred.x(), screen.left()), std::max(centred.y(), screen.top()));
    dialog.setWindowIcon(window.windowIcon());
    dialog.winId(); // makes the native window
    dialog.windowHandle()->setTransientParent(window.windowHandle());
}

} // namespace

PromptAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& title, PromptIcon icon,
                            PromptButtons buttons)
{
    if (currentPrompter)
        return currentPrompter->Message({text, title, icon, buttons});

    QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? DefaultTitle : title, text);
    box.setIconPixmap(BoxIcon(icon).pixmap(BoxIconSize));
    box.setTextFormat(Qt::PlainText);
    const auto choices = Choices(buttons);
    for (const auto& choice : choices)
        box.addButton(choice.first);
    box.setDefaultButton(choices.front().first);
    box.setEscapeButton(choices.back().first);
    WidenToTitle(box);
    ShowModal(box, owner);

    const auto chosen = std::ranges::find(choices, box.standardButton(box.clickedButton()), &Choice::first);
    return chosen == choices.end() ? choices.back().second : chosen->second;
}

QString ShowInputBox(QWidget* owner, const QString& text, const QString& title, const QString& defaultText)
{
    if (currentPrompter)
        return currentPrompter->Input({text, title, PromptIcon::None, PromptButtons::OkCancel, defaultText});

    QInputDialog box;
    box.setWindowTitle(title);
    box.setLabelText(text);
    box.setTextValue(defaultText);
    const auto size = box.sizeHint();
    box.resize(std::max(size.width(), InputBoxWidth), size.height());
    if (auto* label = box.findChild<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    return ShowModal(box, owner) ? box.textValue() : QString();
}

bool ShowModal(QDialog& dialog, QWidget* owner, CentredOn centre)
{
    const NormalPointer pointer;
    RemoveButtonIcons(dialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (owner && owner->window()->isVisible() && !dialog.parentWidget())
        PlaceOver(dialog, *owner->window(), centre);
    return dialog.exec() == QDialog::Accepted;
}

Prompter::Prompter()
    : m_previous(std::exchange(currentPrompter, this))
{
}

Prompter::~Prompter()
{
    currentPrompter = m_previous;
}

} // namespace vellum
