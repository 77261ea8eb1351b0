// A tree whose nodes are found by key, renamed in place and dragged as text.
#pragma once

#include "platform/ui/image_list.h"
#include "platform/ui/key_strokes.h"

#include <QHash>
#include <QTreeWidget>

#include <functional>

namespace vellum {

class TreeView;

// A node belongs to its tree view and ends when it, or a node above it, is removed. Across anything that can change the
// tree, keep its key and not the pointer.
class TreeNode : private QTreeWidgetItem
{
public:
    ~TreeNode() override;

    const QString& Key() const { return m_key; }
    QString Text() const { return text(0); }
    void SetText(const QString& text) { setText(0, text); }
    const QString& Tag() const { return m_tag; }
    void SetTag(const QString& tag) { m_tag = tag; }

    // Keys of the tree view's Images(); an empty or unknown one shows no image. The second is shown while the node is
    // selected.
    const QString& Image() const { return m_image; }
    const QString& SelectedImage() const { return m_selectedImage; }
    void SetImages(const QString& image, const QString& selectedImage);

    bool IsGrey() const { return m_grey; }
    void SetGrey(bool grey);

    // A change raises the tree view's Expand or Collapse before it returns.
    bool Expanded() const { return isExpanded(); }
    void SetExpanded(bool expanded) { setExpanded(expanded); }

    TreeNode* Parent() const; // null at the top level
    int ChildCount() const { return childCount(); }
    TreeNode* Child(int index) const; // null when there is none

private:
    friend class TreeView;

    TreeNode(TreeView& view, QString key);
    QVariant data(int column, int role) const override;

    TreeView& m_view;
    QString m_key;
    QString m_tag;
    QString m_image;
    QString m_selectedImage;
    bool m_grey = false;
};

class TreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TreeView(QWidget* parent = nullptr);
    ~TreeView() override;

    ImageList& Images() { return m_images; }

    // Adds the last child of `parent`, or of the top level for null. Gives null, and adds nothing, when the key is
    // taken.
    TreeNode* Add(TreeNode* parent, const QString& key, const QString& text, const QString& image = {},
                  const QString& selectedImage = {});
    // Quicker for many nodes: what `add` adds under `parent` joins the tree at once, when it returns. Until then those
    // nodes have no Parent(). `add` must not raise, remove a node or wait for anything.
    void AddTogether(TreeNode& parent, const std::function<void()>& add);

    TreeNode* Find(const QString& key) const { return m_nodes.value(key); } // null when there is none
    void Remove(const QString& key);                                        // with all under it; harmless when absent
    void Clear();

    int NodeCount() const { return static_cast<int>(m_nodes.size()); }
    std::vector<TreeNode*> Nodes() const; // all of them, from top to bottom, each before its children

    TreeNode* SelectedNode() const;
    void SelectNode(TreeNode* node);    // raises no NodeClick
    void EnsureVisible(TreeNode& node); // expands the nodes above it and scrolls to it

    // Positions, here and in the signals, are those of viewport().
    TreeNode* HitTest(QPoint position) const;
    QRect TextRect(const TreeNode& node) const; // empty under a collapsed node

    // Edits the text of the selected node, unless BeforeLabelEdit cancels. Nothing else starts an edit.
    void StartLabelEdit();
    bool IsEditing() const { return state() == EditingState; }

    void SetDragAllowed(bool allowed) { m_dragAllowed = allowed; }

signals:
    void MouseDown(Qt::MouseButton button, QPoint position); // before the tree view acts on it
    void MouseUp(Qt::MouseButton button, QPoint position);
    // The user selected the node, or clicked it again, with a mouse button or the keyboard.
    void NodeClick(vellum::TreeNode* node);
    void DblClick();
    // A Qt::Key. Only for keys that went down in the tree view, and for the Enter or Escape that ended a label edit.
    // Both Enter keys are reported as Qt::Key_Return.
    void KeyUp(int key, Qt::KeyboardModifiers modifiers);
    void LostFocus(); // not to its own label editor

    void Expand(vellum::TreeNode* node);
    void Collapse(vellum::TreeNode* node);

    // Both concern the selected node. An edit that is abandoned or ends with no text raises no AfterLabelEdit and keeps
    // the old text.
    void BeforeLabelEdit(bool& cancel);
    void AfterLabelEdit(bool& cancel, const QString& newText);

    // The user begins to drag the node under the last left press. Leave `text` empty to drag nothing.
    void StartDrag(QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;

private:
    friend class TreeNode;

    bool IsOnLabel(QPoint position) const;
    void EndLabelEdit(const QString& text);

    ImageList m_images;
    QHash<QString, TreeNode*> m_nodes;
    TreeNode* m_gatheringParent = nullptr;
    QList<QTreeWidgetItem*> m_gathered;
    bool m_dragAllowed = false;
    QString m_pressedKey; // of the node under the left button
    QPoint m_pressedAt;
    QString m_editedKey;
    KeyStrokes m_keys;
};

} // namespace vellum
