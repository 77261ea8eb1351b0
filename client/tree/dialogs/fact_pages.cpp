/*
 * Builds three tabs that show an element's rights, parameters and properties as lists. Each
 * function creates its list, fills it and passes it to NewListPage, which fits the columns and
 * sets the list under a heading. The order matters, because the columns are measured from the rows
 * already present.
 */
#include "client/tree/dialogs/fact_pages.h"

#include "client/foundation/value_names.h"
#include "client/tree/dialogs/dialog_parts.h"
#include "client/tree/tree_icons.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vellum::client {

namespace {

QString ValueText(const Variant& value, ElementKind kind)
{
    // An object has no text to show, so a placeholder stands in for it, with angle brackets for an
    // attribute and without them for an item.
    if (value.Type() != Variant::Kind::Object)
        return value.ToText();
    return kind == ElementKind::Item ? "Object reference" : "<Object reference>";
}

// The user's own rights cannot be changed here, so every tick is undone.
void lvAccess_ItemCheck(ListRow* row)
{
    row->SetChecked(!row->Checked());
}

QWidget* NewListPage(const QString& heading, KeyedList* list)
{
    WidenColumnsToContents(*list);
    auto* page = new QWidget;
    auto* content = LayOutPage(*page, NewWrappingLabel(heading));
    // List and empty space share the height three to one.
    content->addWidget(list, 3);
    content->addStretch(1);
    return page;
}

} // namespace

QWidget* NewAccessPage(ElementKind kind, int accessRights)
{
    auto* lvAccess = NewRightsList("lvAccess", "Access Type");
    ShowRights(*lvAccess, kind, accessRights);
    // Connected after ShowRights has filled the list, so the handler meets only later changes and
    // cannot undo the ticks that show the actual rights.
    QObject::connect(lvAccess, &KeyedList::ItemCheck, lvAccess_ItemCheck);
    return NewListPage("The actions that you have been permitted to perform on this object are listed below.",
                       lvAccess);
}

QWidget* NewParametersPage(const QRXAttributeParameters& parameters)
{
    auto* lvParameters =
        NewList("lvParameters",
                {{.text = "Name", .width = 100}, {.text = "Type", .width = 80}, {.text = "Value", .width = 133}});
    for (const auto& parameter : parameters) {
        // The name serves as both key and text. When Add gives back no row, the parameter is
        // skipped and the rest still appear.
        if (auto* row = lvParameters->Add(parameter->Name(), parameter->Name())) {
            row->SetText(1, GetDataTypeName(parameter->DataType()));
            row->SetText(2, ValueText(parameter->Value(), ElementKind::Attribute));
        }
    }
    return NewListPage(
        "Parameters associated with this attribute that can be used to define the type of data is returned.",
        lvParameters);
}

QWidget* NewPropertiesPage(ElementKind kind, const QRXProperties& properties)
{
    auto* lvProps = NewList("lvProps", {{.text = "Name", .width = 100}, {.text = "Value", .width = 133}});
    const QIcon icon = TreeIcon("props");
    for (const auto& property : properties) {
        if (auto* row = lvProps->Add(property->Name(), property->Name(), icon))
            row->SetText(1, ValueText(property->Value(), kind));
    }
    return NewListPage("Additional information associated with this object.", lvProps);
}

} // namespace vellum::client
