// One attribute on display, with a working copy of its request parameters.
#pragma once

#include "archive/client/parameters.h"
#include "client/foundation/display_properties.h"

namespace vellum::client {

class LMRAttribDspBag
{
public:
    // The attribute was removed from the favourite; its bag stays until the favourite is saved.
    bool Deleted() const { return m_deleted; }
    void SetDeleted(bool deleted) { m_deleted = deleted; }

    const QRXAttributePtr& DisplayAttribute() const { return m_attribute; }
    // Copies the attribute's request parameters, if it has any, into DisplayParameters.
    void SetDisplayAttribute(QRXAttributePtr attribute);

    // Neither is ever null.
    const QRXParametersPtr& DisplayParameters() const { return m_parameters; }
    const LMRAttribDspPropsPtr& DisplayProperties() const { return m_properties; }
    void SetDisplayProperties(LMRAttribDspPropsPtr properties);

    // Empty until the bag is added to an LMRPropBag.
    const QString& Key() const { return m_key; }

    // A working value differs from the attribute's own. Never for a deleted bag.
    bool ParamsChanged() const;
    // Copies the working values into the attribute's parameters. False only without an attribute.
    bool UpdateParams();

private:
    friend class LMRPropBag;

    bool m_deleted = false;
    QString m_key;
    QRXAttributePtr m_attribute;
    QRXParametersPtr m_parameters = std::make_shared<QRXParameters>();
    LMRAttribDspPropsPtr m_properties = std::make_shared<LMRAttribDspProps>();
};

using LMRAttribDspBagPtr = std::shared_ptr<LMRAttribDspBag>;

// The bags of one favourite, keyed "ATTR" and the attribute's ID. All controls that show it share one collection.
using AttributeBags = Collection<LMRAttribDspBagPtr>;
using AttributeBagsPtr = CollectionPtr<LMRAttribDspBagPtr>;

} // namespace vellum::client
