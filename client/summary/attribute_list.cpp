/*
 * Shows attributes as rows with the chosen fields as columns, sorts them, and opens a name for
 * editing after a click on the selected row. A row holds only a key, and BagOf leads from it back
 * to the bag, so SetAttributes has to come before LoadAttributeList. Column 0 is the name, and the
 * fields follow it. The sort is remembered by field rather than by column number, and is applied
 * again after loading, after a field is removed and when the list is shown.
 */
#include "client/summary/attribute_list.h"

#include "archive/client/attribute.h"
#include "client/foundation/attributes.h"
#include "client/foundation/display_type_icons.h"
#include "client/foundation/list_services.h"
#include "client/foundation/node_keys.h"
#include "client/foundation/value_names.h"
#include "client/foundation/window_helpers.h"
#include "client/summary/summary_fields.h"

#include <QApplication>
#include <QHeaderView>

namespace vellum::client {

namespace {

// Pixels added to the width of a heading's text, so that the sort arrow has a place beside it.
constexpr int RoomForSortArrow = 24;

} // namespace

AttributeList::AttributeList(QWidget* parent)
    : KeyedList(parent)
{
    setFrameShape(NoFrame);
    SetMultiSelect(true);
    AddColumn({.text = "Name", .width = TwipsToPixels(2500)});

    connect(this, &ListView::ColumnClick, this, &AttributeList::SortByClickedColumn);
    connect(this, &ListView::MouseDown, this, &AttributeList::OnMouseDown);
    connect(this, &ListView::MouseUp, this, [this](auto, auto, QPoint position) { OnMouseUp(position); });
    // The first click of a double click may have started the delay. Without a key, the timer does
    // nothing when it fires.
    connect(this, &ListView::DblClick, this, [this] { m_renameKey.clear(); });
    connect(this, &ListView::SelectionChanged, &m_renameDelay, &QTimer::stop);

    m_renameDelay.setSingleShot(true);
    connect(&m_renameDelay, &QTimer::timeout, this, [this] {
        // Things can change during the delay, so editing starts only if the same row is still
        // selected and the list still has the focus.
        if (const ListRow* row = SelectedRow(); row && row->Key() == m_renameKey && hasFocus())
            StartLabelEdit();
    });
}

// Only the collection is replaced. The rows stay as they are until ClearList and LoadAttributeList
// are called.
void AttributeList::SetAttributes(AttributeBagsPtr attributes)
{
    m_oPropBag.SetItems(std::move(attributes));
}

// Adds to the rows already there, so a reload needs ClearList first. The keys are returned in the
// order of the bags, not in the sorted order.
QStringList AttributeList::LoadAttributeList()
{
    QStringList keys;
    for (const auto& bag : m_oPropBag) {
        // A deleted attribute stays in the collection but gets no row.
        if (!bag || !bag->DisplayAttribute() || bag->Deleted())
            continue;
        const QRXAttribute& attribute = *bag->DisplayAttribute();
        const QString key = MakeKey(KeyTypeAttribute, attribute.ID());
        if (ListRow* row = Add(key, attribute.Name(), DisplayTypeIcon(attribute.DataFormat()))) {
            row->SetTag(key);
            row->SetGrey(!IsFlagSet(attribute.AccessRights(), RightRead));
            keys.append(key);
        }
    }
    // The texts come before the sort, which compares them.
    RefreshColumnValues();
    SortAsRemembered();
    // This selects the first attribute of the collection, which need not be the top row after
    // sorting. With no rows, value(0) gives a default instead of reading past the end.
    SelectOnly(keys.value(0));
    return keys;
}

void AttributeList::ClearList()
{
    m_renameKey.clear();
    ResetListSortIndicator(*this);
    ClearRows();
}

LMRAttribDspBagPtr AttributeList::BagOf(const ListRow* row) const
{
    if (!row)
        return nullptr;
    // The search is only for a collection that an outside client filled without keys.
    const auto bag = m_oPropBag.Item(row->Key());
    return bag ? bag : m_oPropBag.GetAttribBagByID(GetKeyID(row->Key()));
}

QRXAttributePtr AttributeList::AttributeOf(const ListRow* row) const
{
    const auto bag = BagOf(row);
    return bag ? bag->DisplayAttribute() : nullptr;
}

BagSelection AttributeList::CollectSelection() const
{
    BagSelection selection;
    for (const ListRow* row : SelectedRows()) {
        if (auto bag = BagOf(row))
            selection.push_back(std::move(bag));
    }
    return selection;
}

// The old selection is cleared even when the key has no row; the result tells which of the two
// happened.
bool AttributeList::SelectOnly(const QString& key)
{
    ClearListSelection(*this);
    const ListRow* row = Find(key);
    if (row) {
        SetRowSelected(row->Index(), true);
        EnsureVisible(row->Index());
    }
    return row != nullptr;
}

// Column 0 is left out, as it is the name and was made without a key.
QStringList AttributeList::ShownFields() const
{
    QStringList fields;
    for (int column = 1; column < ColumnCount(); ++column)
        fields.append(Column(column).key);
    return fields;
}

int AttributeList::GetColumnIndex(const QString& fieldName) const
{
    for (int column = 1; column < ColumnCount(); ++column) {
        if (Column(column).key.compare(fieldName, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

// Adds the column without filling it: the texts appear with the next RefreshColumnValues.
bool AttributeList::AddField(const QString& fieldName)
{
    if (fieldName.isEmpty() || IsColumnShown(fieldName))
        return false;
    const bool isDescription = fieldName == DescriptionField;
    const int width = std::max(ListColumn::DefaultWidth, fontMetrics().horizontalAdvance(fieldName) + RoomForSortArrow);
    AddColumn({fieldName, fieldName, width, isDescription ? Qt::AlignLeft : Qt::AlignHCenter});
    // Records the starting width, by which FitDescription knows that the column has not been
    // resized by hand.
    if (isDescription)
        m_fittedWidth = width;
    FitDescription();
    return true;
}

bool AttributeList::RemoveField(const QString& fieldName)
{
    if (fieldName == "Name" || !IsColumnShown(fieldName))
        return false;
    RemoveColumn(GetColumnIndex(fieldName));
    // If the column that was sorted by is gone, the sort falls back to the name. Otherwise sorting
    // again is still needed, because column numbers shift: a sorted column 3 becomes 2 when column
    // 1 is removed.
    if (!IsColumnShown(m_sortField))
        m_sortField.clear();
    SortAsRemembered();
    FitDescription();
    return true;
}

void AttributeList::RefreshColumnValues()
{
    for (ListRow* row : Rows()) {
        const auto bag = BagOf(row);
        for (int column = 1; bag && column < ColumnCount(); ++column) {
            // Only texts that differ are written, so an unchanged cell is not touched.
            if (const QString text = GetFieldText(*bag, Column(column).key); text != row->Text(column))
                row->SetText(column, text);
        }
    }
}

// An empty name changes nothing. If another attribute is already called "Level", typing "Level"
// gives "Copy of Level", and letter case does not count when looking for a clash. The attribute's
// own name is not among the taken ones, so entering it again is no clash.
void AttributeList::Rename(ListRow& row, const QString& name)
{
    const auto attribute = AttributeOf(&row);
    if (!attribute || name.isEmpty())
        return;

    // Results are found by name. A removed attribute keeps its claim, since adding it again revives it as it was.
    QStringList taken;
    for (const auto& bag : m_oPropBag) {
        if (bag && bag->DisplayAttribute() && bag->DisplayAttribute() != attribute)
            taken.append(bag->DisplayAttribute()->Name());
    }
    attribute->SetName(taken.contains(name, Qt::CaseInsensitive) ? GetNextAttributeName(taken, name) : name);
    attribute->SetAlias(attribute->Name());
    // Read back from the attribute, since the name given may differ from the one typed.
    row.SetText(attribute->Name());
}

void AttributeList::resizeEvent(QResizeEvent* event)
{
    FitDescription();
    KeyedList::resizeEvent(event);
}

void AttributeList::showEvent(QShowEvent* event)
{
    KeyedList::showEvent(event);
    SortAsRemembered();
}

// Descriptions are the long texts, so they get the room that the other columns leave.
void AttributeList::FitDescription()
{
    // A width other than the one last set here means that the user has dragged the column, and it
    // is then left alone.
    const int column = ColumnIndex(DescriptionField);
    if (column < 0 || columnWidth(column) != m_fittedWidth)
        return;
    // For example, with a header of 700, a fitted width of 200 and a viewport of 900, the others
    // take 500 and the description gets 400. It never goes below the width that the column was
    // added with.
    const int others = horizontalHeader()->length() - m_fittedWidth;
    m_fittedWidth = std::max(Column(column).width, viewport()->width() - others);
    setColumnWidth(column, m_fittedWidth);
}

void AttributeList::SortAsRemembered()
{
    // A field that is not shown gives a negative index, which becomes column 0, the name.
    SetSortKey(std::max(0, ColumnIndex(m_sortField)));
    SetSortOrder(m_nSortOrder);
    SetListViewColumnImage(*this, SortKey(), GetSortIndicator(m_nSortOrder));
    SortByText();
}

void AttributeList::SortByClickedColumn(int column)
{
    ChooseSortColumn(*this, column);
    m_sortField = Column(column).key;
    m_nSortOrder = SortOrder();
    SortByText();
}

void AttributeList::OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position)
{
    m_renameDelay.stop();
    const ListRow* row = HitTest(position);
    if (!row)
        ClearListSelection(*this);
    const bool plainClick = button == Qt::LeftButton && modifiers == Qt::NoModifier;
    // Only a plain left press on the name of the one selected row prepares a rename. Any other
    // press clears the key, so its release starts nothing.
    m_renameKey = plainClick && row && SelectedRowIndexes() == std::vector{row->Index()} ? LabelKeyAt(position) : "";
}

void AttributeList::OnMouseUp(QPoint position)
{
    // The release must be on the same name as the press. The wait lasts as long as a second click
    // could still make it a double click, which cancels the rename.
    if (!m_renameKey.isEmpty() && LabelKeyAt(position) == m_renameKey)
        m_renameDelay.start(QApplication::doubleClickInterval());
}

// A position outside the rows or beyond the name column gives an empty key, which OnMouseUp never
// accepts.
QString AttributeList::LabelKeyAt(QPoint position) const
{
    const ListRow* row = HitTest(position);
    return row && columnAt(position.x()) == 0 ? row->Key() : QString();
}

} // namespace vellum::client
