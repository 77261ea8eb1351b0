/*
 * Joins an attribute list, a splitter and a parameter panel, and turns what the user does there
 * into changes to the shared bags and signals for the container. A new selection runs
 * ShowParameters, which hands the selected bags to the panel, or none while the panel is switched
 * off. LayOut places the children from m_parametersVisible and m_sngListWidth, so both must be set
 * before it runs. Signals and modal dialogs can run outside code that destroys the control, so
 * handlers that go on afterwards test a QPointer to it first.
 */
#include "client/summary/summary.h"

#include "archive/client/connection.h"
#include "client/foundation/attributes.h"
#include "client/foundation/drawing.h"
#include "client/summary/attribute_list.h"
#include "client/summary/column_select_dialog.h"
#include "client/summary/dragged_element.h"
#include "client/summary/parameter_panel.h"
#include "client/summary/summary_fields.h"
#include "client/summary/summary_menu.h"
#include "client/summary/write_data.h"
#include "client/tree/dialogs.h"
#include "platform/ui/busy_pointer.h"
#include "platform/ui/prompts.h"
#include "platform/ui/splitter_band.h"
#include "platform/ui/text_drag.h"

#include <QPainter>
#include <QPointer>

namespace vellum::client {

namespace {

constexpr auto ParamsVisibleKey = "ParamsVisible";
constexpr int SplitterWidth = 5;

void OfferFields(frmColumnSelect& dialog, const AttributeList& list)
{
    const BusyPointer busy;
    // A field in several groups keeps the description of the last.
    const std::pair<QStringList, const char*> groups[] = {
        {list.ShownFields(), "Field not applicable for these attributes"},
        {GetCommonFieldNames(), "Attribute common"},
        {GetMetadataFieldNames(*list.Attributes()), "Attribute metadata"},
        {GetAggregateFieldNames(*list.Attributes()), "Attribute aggregate info."},
    };
    // The shown fields go in first, so "Field not applicable" stays only on a column that no later
    // group offers: a shown "Data Type" ends up as "Attribute common".
    for (const auto& [names, description] : groups) {
        for (const QString& name : names)
            dialog.AddField(name, description, list.IsColumnShown(name));
    }
    dialog.ArrangeFields();
}

} // namespace

Summary::Summary(QWidget* parent)
    : Control(parent)
    , lvAttributes(new AttributeList(this))
    , picParameters(new ParameterPanel(this))
    , m_splitter(new SplitterBand(Qt::Horizontal, this))
    , mnuRightClick(new SummaryMenu(this))
{
    lvAttributes->setObjectName("lvAttributes");
    picParameters->setObjectName("picParameters");
    picParameters->hide();
    m_splitter->hide();
    connect(m_splitter, &SplitterBand::Dragged, this, &Summary::DragSplitter);
    ConnectList();
    ConnectMenu();
    LayOut();
}

// The list outlives the members that its signals reach.
Summary::~Summary()
{
    lvAttributes->disconnect(this);
}

void Summary::ConnectList()
{
    connect(lvAttributes, &ListView::SelectionChanged, this, &Summary::ShowParameters);
    connect(lvAttributes, &ListView::MouseUp, this, [this](Qt::MouseButton button, auto, QPoint position) {
        // Runs before the menu opens, so the panel already matches the selection that the menu's
        // commands act on.
        ShowParameters();
        if (button == Qt::RightButton)
            ShowListMenu(position);
    });
    connect(lvAttributes, &ListView::DblClick, this, [this] {
        if (lvAttributes->CollectSelection().size() == 1)
            ShowProperties();
    });
    connect(lvAttributes, &ListView::KeyUp, this, [this](int key, Qt::KeyboardModifiers modifiers) {
        // Shift, Ctrl or Alt with A selects all; a plain A does nothing here.
        if (key == Qt::Key_A && modifiers.testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            lvAttributes->selectAll();
        else if (key == Qt::Key_Delete)
            RemoveSelected();
    });
    connect(lvAttributes, &KeyedList::AfterLabelEdit, this, [this](ListRow* row, bool& cancel, const QString& name) {
        cancel = true; // the row shows the name that the attribute gets, which need not be the one typed
        lvAttributes->Rename(*row, name);
    });
    AcceptTextDrops(
        *lvAttributes, [this](const QString& text) { return AcceptsDrop(text); },
        [this](const QString& text) { return Drop(text); });
}

void Summary::ConnectMenu()
{
    const SummaryMenu& menu = *mnuRightClick;
    connect(menu.mnuRightClick_Remove, &QAction::triggered, this, &Summary::RemoveSelected);
    connect(menu.mnuRightClick_Fields, &QAction::triggered, this, &Summary::ChooseSummaryFields);
    connect(menu.mnuRightClick_Params, &QAction::triggered, this, &Summary::SetParametersVisible);
    connect(menu.mnuRightClick_Refresh, &QAction::triggered, this, &Summary::RequestData);
    connect(menu.mnuRightClick_Props, &QAction::triggered, this, &Summary::ShowProperties);
    connect(menu.mnuRightClick_Write, &QAction::triggered, this, [this] {
        // The local pointer holds the attribute while the prompts are open, since WriteData takes
        // it by reference.
        if (const auto attribute = lvAttributes->AttributeOf(lvAttributes->SelectedRow()))
            WriteData(this, attribute);
    });
    connect(picParameters, &ParameterPanel::MenuRequested, this, [this](QPoint position) {
        mnuRightClick->ShowForPanel(lvAttributes->RowCount() > 0, *picParameters, position);
    });
}

AttributeBagsPtr Summary::CurrentAttributeSet() const
{
    return lvAttributes->Attributes();
}

void Summary::SetCurrentAttributeSet(const AttributeBagsPtr& attributes)
{
    // The panel lets go of the old bags, and closes its editor, before the list is emptied.
    picParameters->ShowParameters({});
    lvAttributes->ClearList();
    if (!attributes)
        return;
    lvAttributes->SetAttributes(attributes);
    const QPointer self(this);
    // A handler of AttributeAdded may destroy the control; the keys that remain are then passed
    // over without a signal.
    for (const QString& key : lvAttributes->LoadAttributeList()) {
        if (self)
            emit AttributeAdded(key);
    }
}

void Summary::SetParametersVisible(bool visible)
{
    // The flag is set first because ShowParameters and LayOut both read it.
    m_parametersVisible = visible;
    // setChecked does not send triggered, the signal that is connected to this method, so the call
    // does not come back here.
    mnuRightClick->mnuRightClick_Params->setChecked(visible);
    picParameters->setVisible(visible);
    m_splitter->setVisible(visible);
    ShowParameters();
    LayOut();
    emit ParametersDisplayChange(visible);
}

void Summary::SetQRXClientConnection(QRXConnectionPtr connection)
{
    // Without this, updates from the former connection would still reach the list if something
    // else keeps it alive. Either connection may be null.
    if (m_oQRXClient)
        m_oQRXClient->disconnect(this);
    m_oQRXClient = std::move(connection);
    if (m_oQRXClient)
        connect(m_oQRXClient.get(), &QRXConnection::AttributeUpdated, this, &Summary::m_oQRXClient_AttributeUpdated);
}

bool Summary::AddSummaryColumn(const QString& fieldName, bool refreshValues)
{
    const bool added = lvAttributes->AddField(fieldName);
    // A caller that adds several columns passes false and refreshes once at the end, as
    // ChooseSummaryFields does.
    if (added && refreshValues)
        RefreshProperties();
    return added;
}

void Summary::CommitParameterChanges()
{
    picParameters->EndParameterEdit();
}

void Summary::ChooseSummaryFields()
{
    frmColumnSelect dialog;
    OfferFields(dialog, *lvAttributes);
    const QPointer self(this);
    ShowModal(dialog, this);
    // The control may be gone after the modal loop, so self is tested before any member is used.
    if (!self || !dialog.OK())
        return;

    bool changed = false;
    // Adding a column that is shown, or removing one that is not, returns false, so a dialog
    // closed with OK but without changes causes no refresh. The |= does not short-circuit: the
    // call is made for every field even after one has changed.
    for (const ListRow* field : dialog.Fields().Rows())
        changed |= field->Checked() ? AddSummaryColumn(field->Key(), false) : RemoveSummaryColumn(field->Key());
    if (changed)
        RefreshProperties();
}

void Summary::Clear()
{
    // Null only empties the list and would leave the old set in place, so the new one is set
    // separately.
    SetCurrentAttributeSet(nullptr);
    lvAttributes->SetAttributes(std::make_shared<AttributeBags>());
}

bool Summary::RemoveSummaryColumn(const QString& fieldName)
{
    return lvAttributes->RemoveField(fieldName);
}

void Summary::RefreshProperties()
{
    lvAttributes->RefreshColumnValues();
}

bool Summary::SelectAttribute(int attributeId)
{
    return lvAttributes->SelectOnly(MakeKey(KeyTypeAttribute, attributeId));
}

void Summary::ReadProperties(const PropertyBag& bag)
{
    // A bag without the entry shows the panel, although the member starts as false.
    // WriteProperties names the same default, and the two must stay equal for a value to survive
    // saving and loading.
    SetParametersVisible(bag.ReadBoolean(ParamsVisibleKey, true));
}

void Summary::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(ParamsVisibleKey, m_parametersVisible, true);
}

void Summary::PaintFrame()
{
    QPainter painter(this);
    PaintEdge(painter, EdgeStyle::Etched, 1, 1, width(), height(), true);
    if (m_parametersVisible) {
        const QRect gap = m_splitter->geometry();
        painter.fillRect(gap.left(), gap.top(), 1, gap.height(), TranslateSysColor(Color3DHighlight));
        // QRect::right() is left + width - 1, so for a splitter at 301 the two lines fall on 301
        // and 305, its first and last columns.
        painter.fillRect(gap.right(), gap.top(), 1, gap.height(), TranslateSysColor(ColorButtonShadow));
    }
}

void Summary::resizeEvent(QResizeEvent* /*event*/)
{
    LayOut();
}

void Summary::LayOut()
{
    // The cell is placed only when an edit begins, so it would stay behind if the grid moved under
    // it.
    picParameters->EndParameterEdit();
    lvAttributes->move(1, 1);
    const int paneHeight = height() - 3;
    // With a height of 2 the panes would get -1, so they keep their former sizes.
    if (paneHeight < 0)
        return;

    // Zero or less counts as not dragged and gives half the width. At a width of 600 the list then
    // takes 300 from x = 1, the splitter starts at 301, and the panel starts at 306 with 600 - 306
    // - 2 = 292.
    const int sharedWidth = m_sngListWidth > 0 ? m_sngListWidth : width() / 2;
    lvAttributes->resize(m_parametersVisible ? sharedWidth : width() - 3, paneHeight);
    m_splitter->setGeometry(1 + lvAttributes->width(), 1, SplitterWidth, paneHeight);
    const int panelLeft = m_splitter->x() + SplitterWidth;
    const int panelWidth = width() - panelLeft - 2;
    // With the panel switched off at a width of 600, the list takes 597 and the panel would start
    // at 603 with a width of -5, so it keeps the width it had.
    picParameters->setGeometry(panelLeft, 1, panelWidth > 0 ? panelWidth : picParameters->width(), paneHeight);
    // The lines that PaintFrame draws follow the splitter, so they must be drawn anew.
    update();
}

void Summary::DragSplitter(int x)
{
    // The list starts at 1, so x = 300 gives it 298. At a width of 600 the limit is 590, which
    // puts the panel at 596 and leaves it 2 pixels.
    m_sngListWidth = std::min(x - lvAttributes->x() - 1, width() - 10);
    LayOut();
}

void Summary::ShowParameters()
{
    picParameters->ShowParameters(m_parametersVisible ? lvAttributes->CollectSelection() : BagSelection());
}

void Summary::ShowListMenu(QPoint position)
{
    // The row under the pointer is found apart from the selection; below the last row there is
    // none, and onRow is false.
    const ListRow* row = lvAttributes->HitTest(position);
    mnuRightClick->ShowForList({.selected = static_cast<int>(lvAttributes->CollectSelection().size()),
                                .onRow = row != nullptr,
                                .attribute = lvAttributes->AttributeOf(row),
                                .canRefresh = m_refreshMenuEnabled && lvAttributes->RowCount() > 0},
                               *lvAttributes->viewport(), position);
}

void Summary::RemoveSelected()
{
    picParameters->EndParameterEdit(ParameterPanel::Focus::ToGrid);
    // Keys and bags are noted before the question, because the selection and the list can change
    // while it is open.
    std::vector<std::pair<QString, LMRAttribDspBagPtr>> doomed;
    for (const ListRow* row : lvAttributes->SelectedRows())
        doomed.emplace_back(row->Key(), lvAttributes->BagOf(row));
    const QString question = doomed.size() == 1 ? "Remove attribute '" + lvAttributes->SelectedRow()->Text() + "'?"
                                                : "Remove selected attributes?";
    const QPointer self(this);
    if (ShowMessageBox(this, question, "Vellum", PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes
        || !self)
        return;

    // Through SelectionChanged this empties the panel, so it no longer shows bags that are about
    // to go.
    lvAttributes->clearSelection();
    std::ranges::reverse(doomed);
    // self is tested on each pass, because a handler of AttributeRemoved may destroy the control
    // between two removals.
    for (const auto& [key, bag] : doomed) {
        // Page script may have put another favourite here while the question was open.
        if (!self || !bag || lvAttributes->BagOf(lvAttributes->Find(key)) != bag)
            continue;
        lvAttributes->Remove(key);
        bag->SetDeleted(true);
        emit AttributeRemoved(key);
    }
}

void Summary::RequestData()
{
    repaint(); // the menu leaves no hole for as long as the request takes
    // Lasts until the directly connected handlers of RefreshData have returned, as they run inside
    // the emit.
    const BusyPointer busy;
    emit RefreshData(true);
}

void Summary::ShowProperties()
{
    const auto attribute = lvAttributes->AttributeOf(lvAttributes->SelectedRow());
    const QPointer self(this);
    // self is tested after the dialog, which can outlast the control; values are read again only
    // when the call returns true.
    if (attribute && ShowAttributeProperties(m_oQRXClient, attribute, false, this) && self)
        RefreshProperties();
}

bool Summary::AcceptsDrop(const QString& dragText) const
{
    const DraggedElement dragged(dragText);
    // An attribute that is already listed is refused, as its key would occur twice. Anything else
    // must resolve to a favourite through the connection.
    if (dragged.IsAttribute())
        return m_acceptAttributeDrop && !lvAttributes->Find(dragged.Key());
    return dragged.Favourite(m_oQRXClient) != nullptr;
}

bool Summary::Drop(const QString& dragText)
{
    const BusyPointer busy;
    const DraggedElement dragged(dragText);
    // Nothing is added to the list here: the container gets the attribute or the favourite by
    // signal and decides what to do. False means that the text gave neither.
    if (const auto attribute = dragged.Attribute(m_oQRXClient))
        emit AttributeDragDrop(attribute);
    else if (const auto favourite = dragged.Favourite(m_oQRXClient))
        emit ItemDragDrop(favourite);
    else
        return false;
    return true;
}

void Summary::m_oQRXClient_AttributeUpdated(int attributeId, int itemId)
{
    const QString key = MakeKey(KeyTypeAttribute, attributeId);
    // The attribute is fetched only when it is listed, so updates for others cost no request.
    const auto attribute = lvAttributes->Find(key) ? GetAttributeByID(m_oQRXClient, itemId, attributeId) : nullptr;
    // Looked up after the fetch, so that no row pointer is held across a call during which the
    // list may change.
    ListRow* row = lvAttributes->Find(key);
    if (!attribute || !row)
        return;
    row->SetText(attribute->Name());
    // Only the name and the description are renewed; other columns keep their text until
    // RefreshProperties.
    if (lvAttributes->IsColumnShown(DescriptionField))
        row->SetText(lvAttributes->GetColumnIndex(DescriptionField), OnOneLine(attribute->Description()));
}

} // namespace vellum::client
