// Renaming an item or attribute by editing the text of its node.
#pragma once

#include "client/tree/schema.h"

namespace vellum::client {

class NodeRenamer : public QObject
{
public:
    explicit NodeRenamer(Schema& schema);

    // The Enter that ends an edit must not also open the node. True, once, when an edit has begun since the last call.
    bool TakeEditGuard() { return std::exchange(m_bLabelEditing, false); }

private:
    void tvSchema_BeforeLabelEdit(bool& cancel);
    void tvSchema_AfterLabelEdit(bool& cancel, const QString& newText);

    bool Rename(QRXElement& element, const QString& name, const std::function<bool()>& save);

    Schema& m_schema;
    TreeView& m_tvSchema;
    bool m_bLabelEditing = false;
};

} // namespace vellum::client
