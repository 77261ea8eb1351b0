// The identifiers by which pages and programs create the library's public classes. They never change.
#pragma once

#include <QUuid>

namespace vellum::client {

inline const QUuid BrowserClassID("C6647A45-D36F-4A9F-ADF1-662BE9FDEA61");
inline const QUuid ComponentTestClassID("67AAA67E-D04A-4FD0-8A04-B709253A9C3D");
inline const QUuid TreeClassID("3E1B8C52-7A94-4D06-B5C3-9F20D6A4E718");
inline const QUuid LMRPropBagClassID("A85D0F37-12C6-4B7E-8E49-5C7B3A91D2F0");
inline const QUuid QRXConnectionClassID("5B72E9A4-C03D-4F81-9A66-E1D84B0C37A5");

} // namespace vellum::client
