// The dialog in which the user ticks the fields that the summary shows as columns.
#pragma once

#include <QDialog>

namespace vellum {
class KeyedList;
}

namespace vellum::client {

class frmColumnSelect : public QDialog
{
    Q_OBJECT

public:
    frmColumnSelect();

    bool OK() const { return result() == Accepted; }

    // For a name that is listed already this replaces the description and the tick.
    void AddField(const QString& name, const QString& description, bool checked);
    // Once all are added: sorts them by name, and widens the dialog until no text is cut off.
    void ArrangeFields();
    KeyedList& Fields() const { return *lvColumns; } // keyed by name

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KeyedList* lvColumns;
};

} // namespace vellum::client
