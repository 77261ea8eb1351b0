// The classes whose objects page script may hold. docs/script-interface.md lists their members.
#pragma once

#include "archive/client/fwd.h"
#include "client/foundation/favourite_bag.h"
#include "platform/host/script_binding.h"

namespace vellum {

// Declarations are enough here, since the specialisations only name these types. The source files
// that bind their members include the full classes.
class Recordset;

namespace client {
class Browser;
class ComponentTest;
class Tree;
} // namespace client

// clang-format off
template <> const ScriptClass& ScriptClassOf<client::Browser>();
// A specialisation must be declared before anything uses it, or the compiler would turn to the
// general template. Code that hands one of these classes to script therefore includes this header.
template <> const ScriptClass& ScriptClassOf<client::Tree>();
template <> const ScriptClass& ScriptClassOf<client::ComponentTest>();

template <> const ScriptClass& ScriptClassOf<client::LMRPropBag>();
template <> const ScriptClass& ScriptClassOf<client::AttributeBags>();
template <> const ScriptClass& ScriptClassOf<client::LMRAttribDspBag>();
template <> const ScriptClass& ScriptClassOf<client::LMRAttribDspProps>();
template <> const ScriptClass& ScriptClassOf<client::LMRAttribDspProp>();

// A class added to this list also needs its definition in a source file, or linking fails once it
// is used.
template <> const ScriptClass& ScriptClassOf<QRXConnection>();
template <> const ScriptClass& ScriptClassOf<QRXItem>();
template <> const ScriptClass& ScriptClassOf<QRXAttribute>();
template <> const ScriptClass& ScriptClassOf<QRXParameters>();
template <> const ScriptClass& ScriptClassOf<QRXParameter>();
template <> const ScriptClass& ScriptClassOf<Recordset>();
// clang-format on

} // namespace vellum
