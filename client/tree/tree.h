// The public control that browses the archive's items and attributes, loading each level when it is opened.
#pragma once

#include "archive/client/fwd.h"
#include "client/tree/tree_settings.h"
#include "platform/ui/control.h"

#include <memory>

namespace vellum {
class TreeView;
}

namespace vellum::client {

class Tree : public Control
{
    Q_OBJECT

public:
    explicit Tree(QWidget* parent = nullptr);
    ~Tree() override;

    bool AllowDrag() const { return m_settings.allowDrag; }
    void SetAllowDrag(bool allow);

    // The tree follows the connection's state and events, but never connects or disconnects it.
    const QRXConnectionPtr& QRXClientConnection() const;
    void SetQRXClientConnection(const QRXConnectionPtr& connection);

    QString HeaderTitle() const { return m_settings.headerTitle; }
    void SetHeaderTitle(const QString& title);

    // True hides the close button of the header.
    bool HideButton() const { return m_settings.hideButton; }
    void SetHideButton(bool hide);

    // The handle of the native window in which the control lies.
    int hWnd() const;

    QString RootTitle() const { return m_settings.rootTitle; }
    void SetRootTitle(const QString& title);

    // The header goes with the etched border only: showing it brings that border back, and another border hides it.
    bool HeaderVisible() const { return m_settings.headerVisible; }
    void SetHeaderVisible(bool visible);
    TreeBorderConstants BorderStyle() const { return m_settings.borderStyle; }
    void SetBorderStyle(TreeBorderConstants style);

    // These two apply to the levels loaded afterwards.
    bool ShowGroupsOnly() const { return m_settings.groupsOnly; }
    void SetShowGroupsOnly(bool groupsOnly) { m_settings.groupsOnly = groupsOnly; }
    bool ShowReadOnlyGray() const { return m_settings.readOnlyGray; }
    void SetShowReadOnlyGray(bool gray) { m_settings.readOnlyGray = gray; }

    bool NodeRightClickMenu() const { return m_settings.rightClickMenu; }
    void SetNodeRightClickMenu(bool enabled) { m_settings.rightClickMenu = enabled; }

    // The element of the node that was clicked or loaded last; null when that node has none of the kind.
    QRXItemPtr SelectedItem();
    QRXAttributePtr SelectedAttribute();

    // Leaves only the root node.
    void Clear();
    // Repaints.
    void Refresh();
    // Has the connection pick up other users' changes, upon which the tree is rebuilt.
    bool RefreshData();
    // Shows an error under the root and in the balloon.
    void RootNode_SetError(const QString& sText, const QString& source = {});

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    // For the library's own use: the view inside the frame, and the item of the node that it shows as selected.
    TreeView& View() const;
    QRXItemPtr HighlightedItem() const;

signals:
    void AttributeClick(const vellum::QRXAttributePtr& attrib);
    void AttributeDblClick(const vellum::QRXAttributePtr& attrib);
    void AttributeOpen(const vellum::QRXAttributePtr& attrib);
    void HideControl();
    void ItemClick(const vellum::QRXItemPtr& item);
    void ItemExpand(const vellum::QRXItemPtr& item, bool isExpanded);
    void ItemOpen(const vellum::QRXItemPtr& item);
    void NodeClick();

    // Tells the container that the property stored under this key needs writing again.
    void PropertyChanged(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Parts;

    TreeSettings m_settings;
    std::unique_ptr<Parts> m_parts;
};

} // namespace vellum::client
