/*
 * Checks and carries out the editing of a node's label. BeforeLabelEdit decides from the rights
 * whether an edit may begin, and AfterLabelEdit saves the new name through Rename, or cancels so
 * that the view does not take it. Both work on the selected node and set the guard that
 * TakeEditGuard hands out.
 */
#include "client/tree/node_renamer.h"

#include "client/tree/node_rules.h"
#include "platform/ui/busy_pointer.h"

namespace vellum::client {

NodeRenamer::NodeRenamer(Schema& schema)
    : m_schema(schema)
    , m_tvSchema(schema.Nodes().View())
{
    connect(&m_tvSchema, &TreeView::BeforeLabelEdit, this, &NodeRenamer::tvSchema_BeforeLabelEdit);
    connect(&m_tvSchema, &TreeView::AfterLabelEdit, this, &NodeRenamer::tvSchema_AfterLabelEdit);
}

void NodeRenamer::tvSchema_BeforeLabelEdit(bool& cancel)
{
    if (const auto found = m_schema.LookUp(m_tvSchema.SelectedNode()); found.attribute) {
        // For an attribute the read-only state comes from its holder and the modify right from the
        // attribute itself.
        cancel = !CanModify(*found.attribute, *found.item);
    } else {
        const auto item = m_schema.ItemOf(m_tvSchema.SelectedNode());
        cancel = !item || !CanRename(*item);
    }

    if (!cancel)
        m_bLabelEditing = true;
}

void NodeRenamer::tvSchema_AfterLabelEdit(bool& cancel, const QString& newText)
{
    const BusyPointer busy;
    if (const auto attribute = m_schema.LookUp(m_tvSchema.SelectedNode()).attribute)
        cancel = !Rename(*attribute, newText, [&] { return attribute->Save(); });
    else if (const auto item = m_schema.ItemOf(m_tvSchema.SelectedNode()))
        cancel = !Rename(*item, newText, [&] { return item->Save(true); });
    else
        cancel = true;

    // Set again, since a click, Escape or a loss of focus may have taken the guard during the
    // edit.
    if (cancel)
        m_bLabelEditing = true;
}

bool NodeRenamer::Rename(QRXElement& element, const QString& name, const std::function<bool()>& save)
{
    const QString oldName = element.Name();
    // An unchanged name counts as success without a save.
    if (name == oldName)
        return true;

    const Schema::Operation operation(m_schema);
    element.SetName(name);
    const bool saved = OrNothing(save);
    // The element is shared, so a name the archive did not take must not stay in it.
    if (!saved)
        element.SetName(oldName);
    return saved;
}

} // namespace vellum::client
