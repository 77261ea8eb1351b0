/*
 * Supplies the sizes, base dialog, widgets and page layout shared by the tree's dialogs. Lengths
 * pass through Scaled, which ties them to the height of the application font. A dialog derived
 * from FixedDialog fills its layout first, names its Escape button and then fixes its size,
 * because the size is computed from the finished contents. Most widgets are created without a
 * parent and get one when they are put into a layout.
 */
#include "client/tree/dialogs/dialog_parts.h"

#include "client/foundation/drawing.h"
#include "client/tree/tree_icons.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellum::client {

namespace {

constexpr int SmallFontHeight = 12;

class EtchedLine : public QWidget
{
public:
    EtchedLine() { setFixedHeight(2); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintHorizontalLine(painter, 0, width(), 1);
    }
};

} // namespace

int Scaled(int pixels)
{
    // Multiplies before dividing, to lose less to integer division: with a font 18 pixels high, 75
    // becomes 75 * 18 / 12 = 112. A font lower than 12 pixels counts as 12, so lengths never
    // shrink.
    return pixels * std::max(QFontMetrics(QApplication::font()).height(), SmallFontHeight) / SmallFontHeight;
}

FixedDialog::FixedDialog()
    : QDialog(nullptr, Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
}

void FixedDialog::FixSize(int width, int height)
{
    // Needs a layout to be set. The width is settled first, since wrapped labels need a height
    // that depends on it; a layout without such contents answers -1, and the height stays as it
    // was.
    const QSize size = QSize(Scaled(width), Scaled(height)).expandedTo(layout()->totalMinimumSize());
    setFixedSize(size.width(), std::max(size.height(), layout()->minimumHeightForWidth(size.width())));
}

void FixedDialog::SetTabSequence(const std::vector<QWidget*>& widgets)
{
    // Links neighbours in pairs, so a list with fewer than two widgets changes nothing.
    for (size_t next = 1; next < widgets.size(); ++next)
        setTabOrder(widgets[next - 1], widgets[next]);
}

void FixedDialog::keyPressEvent(QKeyEvent* event)
{
    // The button must have been set with SetEscapeButton before a key can arrive, as the pointer
    // starts out null. A disabled button ignores the click.
    if (event->matches(QKeySequence::Cancel))
        m_escapeButton->click();
    else
        QDialog::keyPressEvent(event);
}

QPushButton* NewButton(const QString& caption, bool enabled)
{
    auto* button = new QPushButton(caption);
    button->setEnabled(enabled);
    button->setMinimumSize(button->sizeHint().expandedTo({Scaled(75), Scaled(23)}));
    return button;
}

QLabel* NewWrappingLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QWidget* NewEtchedLine()
{
    return new EtchedLine;
}

KeyedList* NewList(const char* name, const std::vector<ListColumn>& columns)
{
    auto* list = NewNamed<KeyedList>(name);
    // Each column is taken by value, so scaling its width leaves the caller's description alone.
    for (auto column : columns) {
        column.width = Scaled(column.width);
        list->AddColumn(column);
    }
    list->horizontalHeader()->setStretchLastSection(true);
    // The dialog's size decides the list's, and not the other way round.
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    list->setMinimumHeight(Scaled(90));
    return list;
}

void WidenColumnsToContents(KeyedList& list)
{
    auto& header = *list.horizontalHeader();
    // Stretching is off while the columns are measured and on again afterwards. The loop leaves
    // out the last column, which takes the remaining room anyway; the others keep at least their
    // declared width, so one declared as 100 stays 100 for contents of 60 and grows to 140 for
    // contents of 140.
    header.setStretchLastSection(false);
    list.resizeColumnsToContents();
    for (int column = 0; column < list.ColumnCount() - 1; ++column)
        list.setColumnWidth(column, std::max(list.columnWidth(column), list.Column(column).width));
    header.setStretchLastSection(true);
}

QVBoxLayout* LayOutPage(QWidget& page, QWidget* heading)
{
    heading->setMinimumHeight(Scaled(32));

    auto* content = new QVBoxLayout;
    content->setContentsMargins(Scaled(12), Scaled(10), Scaled(12), 0);

    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(Scaled(16), Scaled(12), Scaled(16), Scaled(16));
    layout->addWidget(heading);
    layout->addWidget(NewEtchedLine());
    // The stretch factor gives the content all the height that the heading and the line leave
    // over.
    layout->addLayout(content, 1);
    return content;
}

QIcon AccountIcon(bool isGroup)
{
    return TreeIcon(isGroup ? "group" : "user");
}

} // namespace vellum::client
