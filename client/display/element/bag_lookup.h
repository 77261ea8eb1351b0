// Questions about a favourite's attribute bags. A bag without an attribute never matches.
#pragma once

#include "archive/client/fwd.h"
#include "client/foundation/attribute_bag.h"

namespace vellum::client {

// The first such bag, deleted or not; null when there is none. The letter case of a name counts.
LMRAttribDspBagPtr FindAttribBagByID(const AttributeBags& bags, int attributeId);
LMRAttribDspBagPtr FindAttribBagByName(const AttributeBags& bags, const QString& name);

// Unknown without an attribute.
AttributeDataFormat DataFormatOf(const LMRAttribDspBag& bag);
// It has the Read right and is not marked deleted.
bool IsRequested(const LMRAttribDspBag& bag);

// Some bag of that format is not marked deleted.
bool AnyLeft(const AttributeBags& bags, AttributeDataFormat format);
// Some bag of that format, deleted or not, has the Read right.
bool AnyReadable(const AttributeBags& bags, AttributeDataFormat format);

} // namespace vellum::client
