// The pieces from which the tree's dialogs are put together. Lengths are given as they suit a small font, and grow in
// proportion with a larger one.
#pragma once

#include "platform/ui/keyed_list.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vellum::client {

int Scaled(int pixels);

// A dialog that the user cannot resize, and in which Escape presses a button.
class FixedDialog : public QDialog
{
protected:
    FixedDialog();

    // Call it when the dialog is filled. It ends up larger when its contents need that.
    void FixSize(int width, int height);
    void SetEscapeButton(QPushButton* button) { m_escapeButton = button; }
    static void SetTabSequence(const std::vector<QWidget*>& widgets);

    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* m_escapeButton = nullptr;
};

template <typename Widget>
Widget* NewNamed(const char* name)
{
    auto* widget = new Widget;
    widget->setObjectName(name);
    return widget;
}

QPushButton* NewButton(const QString& caption, bool enabled = true);
QLabel* NewWrappingLabel(const QString& text);
QWidget* NewEtchedLine();

// The last column takes the room that is left.
KeyedList* NewList(const char* name, const std::vector<ListColumn>& columns);
void WidenColumnsToContents(KeyedList& list);

// Lays a page of a tab strip out with a heading over an etched line, and gives the layout for what goes below them.
QVBoxLayout* LayOutPage(QWidget& page, QWidget* heading);

QIcon AccountIcon(bool isGroup);

} // namespace vellum::client
