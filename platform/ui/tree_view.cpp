/*
 * Keeps a tree widget whose nodes enter and leave an index by key as they are constructed and
 * destroyed. Mouse and key events go through the overrides, which compare the selection before and
 * after Qt's own handling to decide on NodeClick. A left press records the key that a later move
 * may drag, and a label edit records the key that its end will rename. Handlers of the signals may
 * change or delete the tree, so nodes are looked up again by key, and the view is checked, after a
 * signal and before further use.
 */
#include "platform/ui/tree_view.h"

#include "platform/ui/label_delegate.h"
#include "platform/ui/single_selection.h"
#include "platform/ui/text_drag.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>

namespace vellum {

TreeNode::TreeNode(TreeView& view, QString key)
    : m_view(view)
    , m_key(std::move(key))
{
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    m_view.m_nodes.insert(m_key, this);
}

// Deleting an item deletes its children too, and each runs this destructor, so a whole branch
// leaves the index with its top node.
TreeNode::~TreeNode()
{
    m_view.m_nodes.remove(m_key);
}

void TreeNode::SetImages(const QString& image, const QString& selectedImage)
{
    m_image = image;
    m_selectedImage = selectedImage;
    // data() reads these fields directly, so the view repaints the node only when told of the
    // change.
    emitDataChanged();
}

void TreeNode::SetGrey(bool grey)
{
    if (std::exchange(m_grey, grey) != grey)
        emitDataChanged();
}

TreeNode* TreeNode::Parent() const
{
    return static_cast<TreeNode*>(parent());
}

TreeNode* TreeNode::Child(int index) const
{
    return static_cast<TreeNode*>(child(index));
}

QVariant TreeNode::data(int column, int role) const
{
    if (role == Qt::DecorationRole) {
        // A selected node without an image of its own for that state keeps the ordinary one.
        const auto icon = m_view.m_images.Icon(isSelected() && !m_selectedImage.isEmpty() ? m_selectedImage : m_image);
        return icon.isNull() ? QVariant() : icon;
    }
    if (role == Qt::ForegroundRole && m_grey)
        return m_view.palette().placeholderText();
    return QTreeWidgetItem::data(column, role);
}

TreeView::TreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setIconSize({16, 16});
    setIndentation(16);
    setEditTriggers(NoEditTriggers);
    setContextMenuPolicy(Qt::PreventContextMenu);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setResizeContentsPrecision(200);

    auto* delegate = new LabelDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &LabelDelegate::LabelEdited, this, &TreeView::EndLabelEdit);
    // The key that ends an edit goes down in the editor but comes up in the tree. Its press is
    // recorded here so that keyReleaseEvent can report it.
    connect(delegate, &LabelDelegate::EndedByKey, this, [this](const QKeyEvent& press) { m_keys.Press(press); });
    connect(this, &QTreeWidget::itemExpanded, this, [this](auto* item) { emit Expand(static_cast<TreeNode*>(item)); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](auto* item) { emit Collapse(static_cast<TreeNode*>(item)); });
}

TreeView::~TreeView()
{
    // The nodes need the index, which ends before the base class does.
    blockSignals(true);
    Clear();
}

TreeNode* TreeView::Add(TreeNode* parent, const QString& key, const QString& text, const QString& image,
                        const QString& selectedImage)
{
    // Two nodes under one key would share one index entry, and the end of either would take it
    // from the other.
    if (m_nodes.contains(key))
        return nullptr;
    auto* node = new TreeNode(*this, key);
    node->SetText(text);
    node->SetImages(image, selectedImage);
    // With a layout pending, the view does not work out its rows again for every node.
    scheduleDelayedItemsLayout();
    if (!parent)
        addTopLevelItem(node);
    else if (parent == m_gatheringParent)
        m_gathered.append(node);
    else
        parent->addChild(node);
    return node;
}

// Add puts nodes for this parent into m_gathered instead of the tree, and one addChildren call
// then inserts them all. They are in the index at once, so Find sees them and a repeated key is
// still refused. Nodes added under other parents join the tree directly. There is one gathering
// parent at a time, so `add` must not call AddTogether itself.
void TreeView::AddTogether(TreeNode& parent, const std::function<void()>& add)
{
    m_gatheringParent = &parent;
    add();
    m_gatheringParent = nullptr;
    parent.addChildren(std::exchange(m_gathered, {}));
}

void TreeView::Remove(const QString& key)
{
    // Deleting the item also takes it out of the tree, and deleting null does nothing.
    delete Find(key);
}

void TreeView::Clear()
{
    clear();
}

std::vector<TreeNode*> TreeView::Nodes() const
{
    std::vector<TreeNode*> nodes;
    // A lambda cannot name itself, so it is handed itself as `self`. With B under A and C after A,
    // the result is A, B, C.
    const auto collect = [&nodes](const auto& self, const QTreeWidgetItem& parent) -> void {
        for (int index = 0; index < parent.childCount(); ++index) {
            nodes.push_back(static_cast<TreeNode*>(parent.child(index)));
            self(self, *parent.child(index));
        }
    };
    collect(collect, *invisibleRootItem());
    return nodes;
}

TreeNode* TreeView::SelectedNode() const
{
    return static_cast<TreeNode*>(selectedItems().value(0));
}

void TreeView::SelectNode(TreeNode* node)
{
    setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
}

void TreeView::EnsureVisible(TreeNode& node)
{
    // From the top down and by key, because a handler of Expand may add and remove nodes.
    QStringList path;
    for (const auto* step = &node; step; step = step->Parent())
        path.prepend(step->Key());
    // For c under b under a the path is a, b, c. The last key is taken off because the node itself
    // is scrolled to but not expanded.
    const auto key = path.takeLast();
    for (const auto& parentKey : path) {
        if (auto* parent = Find(parentKey))
            parent->SetExpanded(true);
    }
    if (const auto* found = Find(key))
        scrollToItem(found);
}

TreeNode* TreeView::HitTest(QPoint position) const
{
    return static_cast<TreeNode*>(itemAt(position));
}

QRect TreeView::TextRect(const TreeNode& node) const
{
    auto rect = visualRect(indexFromItem(&node));
    if (rect.isEmpty())
        return {};
    // With a frame margin of 2, `margin` is 3: a row that starts at 20 with an icon 16 wide has
    // its text rectangle start at 20 + 16 + 6 = 42, and a text 50 wide makes it 56 wide.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    if (node.data(0, Qt::DecorationRole).isValid())
        rect.setLeft(rect.left() + iconSize().width() + 2 * margin);
    rect.setWidth(fontMetrics().horizontalAdvance(node.Text()) + 2 * margin);
    return rect;
}

void TreeView::StartLabelEdit()
{
    if (!SelectedNode() || IsEditing())
        return;
    bool cancel = false;
    emit BeforeLabelEdit(cancel);
    // The handler may have moved or cleared the selection, so it is read again, and the node
    // selected now is the one edited.
    if (auto* node = SelectedNode(); node && !cancel) {
        m_editedKey = node->Key();
        scrollToItem(node);
        editItem(node);
    }
}

void TreeView::EndLabelEdit(const QString& text)
{
    // Were another node selected by now, the handler would rename the wrong one.
    const auto key = m_editedKey;
    if (!Find(key) || Find(key) != SelectedNode())
        return;
    // The handler may delete the view. `self` is tested before Find, which would otherwise read a
    // member of a dead object.
    const QPointer self(this);
    bool cancel = false;
    emit AfterLabelEdit(cancel, text);
    if (auto* node = self && !cancel ? Find(key) : nullptr)
        node->SetText(text);
}

bool TreeView::IsOnLabel(QPoint position) const
{
    // Empty space has no index and thus an empty rectangle, which contains no point.
    return visualRect(indexAt(position)).contains(position);
}

void TreeView::mousePressEvent(QMouseEvent* event)
{
    const QPointer self(this);
    const auto position = event->position().toPoint();
    const bool onLabel = IsOnLabel(position);
    // Only compared afterwards and never dereferenced, since a handler of MouseDown may have
    // deleted the node.
    const auto* selectedBefore = SelectedNode();
    m_pressedKey = onLabel && event->button() == Qt::LeftButton ? HitTest(position)->Key() : QString();
    m_pressedAt = position;

    emit MouseDown(event->button(), position);
    // Qt's tree would open a node for any button, just before a menu is shown for it.
    if (self && event->button() == Qt::LeftButton)
        QTreeWidget::mousePressEvent(event);
    else if (self)
        QAbstractItemView::mousePressEvent(event); // NOLINT(bugprone-parent-virtual-call)
    // A press on a label counts even when its node was selected already; one beside the labels
    // counts only if it changed the selection.
    if (auto* node = self ? SelectedNode() : nullptr; node && (onLabel || node != selectedBefore))
        emit NodeClick(node);
}

void TreeView::mouseMoveEvent(QMouseEvent* event)
{
    // With a button held Qt would move the selection along.
    if (event->buttons() == Qt::NoButton) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    // Sideways and vertical movement are added up: from (10, 10) to (16, 15) is 6 + 5 = 11, enough
    // for a start distance of 10.
    const auto distance = (event->position().toPoint() - m_pressedAt).manhattanLength();
    if (!m_dragAllowed || event->buttons() != Qt::LeftButton || distance < QApplication::startDragDistance())
        return;
    // Taking the key out lets one press start at most one drag, whatever further moves arrive.
    const auto* node = Find(std::exchange(m_pressedKey, {}));
    if (!node)
        return;
    // Fetched before the signal, whose handler may remove the node.
    const auto icon = m_images.Icon(node->Image());
    QString text;
    emit StartDrag(text);
    if (!text.isEmpty())
        DragText(*this, text, icon);
}

void TreeView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressedKey.clear();
    QTreeWidget::mouseReleaseEvent(event);
    event->accept();
    emit MouseUp(event->button(), event->position().toPoint());
}

void TreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Any other double click is just a second press and is treated as one.
    if (event->button() != Qt::LeftButton || !IsOnLabel(event->position().toPoint())) {
        mousePressEvent(event);
        return;
    }
    const QPointer self(this);
    // Before the node expands: a handler then still finds things as they were clicked.
    emit DblClick();
    // Qt's own double-click handling is not called, so the node is toggled only here. Without
    // children there is nothing to open.
    if (auto* node = self ? SelectedNode() : nullptr; node && node->ChildCount() > 0)
        node->SetExpanded(!node->Expanded());
}

void TreeView::keyPressEvent(QKeyEvent* event)
{
    // While the label editor is open, a key must not move the selection away from the node being
    // edited.
    if (IsEditing())
        return;
    m_keys.Press(*event);
    const QPointer self(this);
    const auto* selectedBefore = SelectedNode();
    QTreeWidget::keyPressEvent(event);
    if (auto* node = self ? SelectedNode() : nullptr; node && node != selectedBefore)
        emit NodeClick(node);
}

void TreeView::keyReleaseEvent(QKeyEvent* event)
{
    if (const auto stroke = m_keys.Release(*event))
        emit KeyUp(stroke->key(), stroke->keyboardModifiers());
}

void TreeView::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    // Once the focus is elsewhere the releases go there too, so presses still waiting for theirs
    // are dropped.
    m_keys.Forget();
    // Neither the label editor, a descendant of the view, nor a popup such as a menu counts as
    // losing the focus.
    if (!isAncestorOf(QApplication::focusWidget()) && event->reason() != Qt::PopupFocusReason)
        emit LostFocus();
}

void TreeView::resizeEvent(QResizeEvent* event)
{
    // The column is at least as wide as the viewport and grows with its contents: in a viewport of
    // 300, contents of 180 give 300, and contents of 420 give 420 and a scroll range.
    header()->setMinimumSectionSize(viewport()->width());
    QTreeWidget::resizeEvent(event);
}

QItemSelectionModel::SelectionFlags TreeView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    return SingleSelectionCommand(QTreeWidget::selectionCommand(index, event), event);
}

} // namespace vellum
