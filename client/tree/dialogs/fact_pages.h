// The tabs of the properties dialog that can only be looked at.
#pragma once

#include "archive/client/parameters.h"
#include "archive/client/properties.h"
#include "client/tree/dialogs/rights_list.h"

namespace vellum::client {

QWidget* NewAccessPage(ElementKind kind, int accessRights);
QWidget* NewParametersPage(const QRXAttributeParameters& parameters);
QWidget* NewPropertiesPage(ElementKind kind, const QRXProperties& properties);

} // namespace vellum::client
