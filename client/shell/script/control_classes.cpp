// What script sees of the two controls and of the self-test.
#include "client/shell/browser.h"
#include "client/shell/script/script_classes.h"
#include "client/shell/selftest/component_test.h"
#include "client/tree/tree.h"

namespace vellum {

using client::Browser;
using client::ComponentTest;
using client::Tree;

// UseHTTP has no setter because the choice is made through an argument of Connect.
// IsSlotFullScreen is a property, whereas the similar questions about slots and visibility are
// methods, which script has to call. Turning one kind into the other would change how pages must
// write it.
template <>
const ScriptClass& ScriptClassOf<Browser>()
{
    // The braces after Connect hold values for its last two arguments, in order: true for HTTP,
    // then the default time-out. The strings are the names that script uses, so renaming a C++
    // member leaves pages alone as long as its string stays.
    static const auto type = ScriptBinding<Browser>("Browser")
                                 .Property("RootNodeTitle", &Browser::RootNodeTitle, &Browser::SetRootNodeTitle)
                                 .Property("UseHTTP", &Browser::UseHTTP)
                                 .Method("Connect", &Browser::Connect, {true, Browser::DefaultTimeOut})
                                 .Method("BrowserTreeIsVisible", &Browser::BrowserTreeIsVisible)
                                 .Property("IsSlotFullScreen", &Browser::IsSlotFullScreen)
                                 .Method("MaximiseSlot", &Browser::MaximiseSlot)
                                 .Method("SlotsAreMaximised", &Browser::SlotsAreMaximised)
                                 .Method("RestoreSlot", &Browser::RestoreSlot)
                                 .Method("SlotsAreRestored", &Browser::SlotsAreRestored)
                                 .Method("ItemSummaryIsVisible", &Browser::ItemSummaryIsVisible)
                                 .Method("DisplayToolbarIsVisible", &Browser::DisplayToolbarIsVisible)
                                 .Method("ItemSelectIsVisible", &Browser::ItemSelectIsVisible)
                                 .Method("AddAttributeByID", &Browser::AddAttributeByID)
                                 .Event("Error", &Browser::Error)
                                 .Event("OnMaximise", &Browser::OnMaximise)
                                 .Event("OnRestore", &Browser::OnRestore)
                                 .Build();
    return type;
}

// Most settings of the tree come as a getter and a setter. SelectedItem, SelectedAttribute and
// hWnd have getters only, so script can ask what is selected but cannot move the selection through
// them.
template <>
const ScriptClass& ScriptClassOf<Tree>()
{
    // QRXClientConnection can be set, which lets script hand over a connection that it holds. That
    // is why QRXConnection needs a script class of its own.
    static const auto type =
        ScriptBinding<Tree>("Tree")
            .Property("AllowDrag", &Tree::AllowDrag, &Tree::SetAllowDrag)
            .Property("QRXClientConnection", &Tree::QRXClientConnection, &Tree::SetQRXClientConnection)
            .Property("HeaderTitle", &Tree::HeaderTitle, &Tree::SetHeaderTitle)
            .Property("HideButton", &Tree::HideButton, &Tree::SetHideButton)
            .Property("hWnd", &Tree::hWnd)
            .Property("RootTitle", &Tree::RootTitle, &Tree::SetRootTitle)
            .Property("HeaderVisible", &Tree::HeaderVisible, &Tree::SetHeaderVisible)
            .Property("ShowGroupsOnly", &Tree::ShowGroupsOnly, &Tree::SetShowGroupsOnly)
            .Property("ShowReadOnlyGray", &Tree::ShowReadOnlyGray, &Tree::SetShowReadOnlyGray)
            .Property("NodeRightClickMenu", &Tree::NodeRightClickMenu, &Tree::SetNodeRightClickMenu)
            .Property("BorderStyle", &Tree::BorderStyle, &Tree::SetBorderStyle)
            .Property("SelectedItem", &Tree::SelectedItem)
            .Property("SelectedAttribute", &Tree::SelectedAttribute)
            .Method("Clear", &Tree::Clear)
            .Method("Refresh", &Tree::Refresh)
            .Method("RefreshData", &Tree::RefreshData)
            .Method("RootNode_SetError", &Tree::RootNode_SetError, {""})
            .Event("AttributeClick", &Tree::AttributeClick)
            .Event("AttributeDblClick", &Tree::AttributeDblClick)
            .Event("AttributeOpen", &Tree::AttributeOpen)
            .Event("HideControl", &Tree::HideControl)
            .Event("ItemClick", &Tree::ItemClick)
            .Event("ItemExpand", &Tree::ItemExpand)
            .Event("ItemOpen", &Tree::ItemOpen)
            .Event("NodeClick", &Tree::NodeClick)
            .Build();
    return type;
}

// RunTests is the one member that script gets; the constants of the class are not published. Its
// result is a Recordset, so a page goes through the rows from 0 to RecordCount - 1 and reads, for
// example, Value(0, "Succeeded") for the first test.
template <>
const ScriptClass& ScriptClassOf<ComponentTest>()
{
    static const auto type =
        ScriptBinding<ComponentTest>("ComponentTest").Method("RunTests", &ComponentTest::RunTests).Build();
    return type;
}

} // namespace vellum
