// The request parameters that several attributes have in common, and how an edit reaches them all.
#pragma once

#include "client/foundation/attribute_bag.h"
#include "client/summary/editor/cell_text.h"

#include <vector>

namespace vellum::client {

using BagSelection = std::vector<LMRAttribDspBagPtr>;

struct CommonParameter
{
    QString name;
    CellControlType type;
    QString value; // empty when the attributes disagree
};

// In the order of the first bag, and with its types.
std::vector<CommonParameter> BuildCommonParameters(const BagSelection& selection);

// It may be neither read nor modified.
bool IsAttributeReadOnly(const QRXAttributePtr& attribute);
// It holds no attribute but read-only ones.
bool IsSelectionReadOnly(const BagSelection& selection);

// Writes an editor's value, in the form in which values of its kind are stored, to all that are not read-only.
void WriteParameter(const BagSelection& selection, const CommonParameter& parameter, const QString& value);

} // namespace vellum::client
