// The objects of the archive client library. All are shared, belong to one thread, and may outlive their connection:
// a call that needs the archive then raises.
#pragma once

#include "archive/protocol/codes.h"

#include <memory>

namespace vellum {

class ArchiveSession;
class ItemCache;
class QRXAccount;
class QRXAttribute;
class QRXConnection;
class QRXDataRequest;
class QRXIcon;
class QRXItem;
class QRXParameter;
class QRXParameters;
class QRXPermission;
class QRXProperty;
class QRXRequestItem;
struct TreeChanges;

using QRXAccountPtr = std::shared_ptr<QRXAccount>;
using QRXAttributePtr = std::shared_ptr<QRXAttribute>;
using QRXConnectionPtr = std::shared_ptr<QRXConnection>;
using QRXIconPtr = std::shared_ptr<QRXIcon>;
using QRXItemPtr = std::shared_ptr<QRXItem>;
using QRXParameterPtr = std::shared_ptr<QRXParameter>;
using QRXParametersPtr = std::shared_ptr<QRXParameters>;
using QRXPermissionPtr = std::shared_ptr<QRXPermission>;
using QRXPropertyPtr = std::shared_ptr<QRXProperty>;
using QRXRequestItemPtr = std::shared_ptr<QRXRequestItem>;

} // namespace vellum
