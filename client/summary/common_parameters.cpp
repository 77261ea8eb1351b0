/*
 * Finds the display parameters that a whole selection of attributes shares, and writes an edited
 * value back to them. BuildCommonParameters takes the candidates from the first bag, and InCommon
 * looks each one up by name in the selected bags. WriteParameter finds its targets by the same
 * name. Read-only attributes count in the comparison but are passed over when writing.
 */
#include "client/summary/common_parameters.h"

#include "archive/client/attribute.h"
#include "client/foundation/value_names.h"

#include <algorithm>

namespace vellum::client {

namespace {

// With the month by name, a stored date reads the same whichever way round a locale writes day and month.
constexpr auto StoredDatePattern = "dd mmmm yyyy HH:MM:SS";

CellControlType EditorTypeFor(AttributeDataType dataType)
{
    if (dataType == AttributeDataType::Date || dataType == AttributeDataType::DateTime)
        return CellControlType::DateTime;
    return dataType == AttributeDataType::Duration ? CellControlType::Period : CellControlType::Text;
}

std::optional<CommonParameter> InCommon(const BagSelection& selection, const QRXParameter& parameter)
{
    CommonParameter common{parameter.Name(), EditorTypeFor(parameter.DataType()), parameter.Value().ToText()};
    for (const auto& bag : selection) {
        const auto other = bag->DisplayParameters()->Find(common.name);
        if (!other)
            return std::nullopt;
        // Values "A", "A" and "B" leave an empty value. The loop still goes on after that, because
        // a later bag may lack the parameter altogether, which drops it from the result.
        if (!common.value.isEmpty() && other->Value().ToText() != common.value)
            common.value.clear();
    }
    return common;
}

} // namespace

std::vector<CommonParameter> BuildCommonParameters(const BagSelection& selection)
{
    std::vector<CommonParameter> parameters;
    // An empty selection has no front bag to take the candidates from.
    if (selection.empty())
        return parameters;
    for (const auto& parameter : *selection.front()->DisplayParameters()) {
        if (auto common = InCommon(selection, *parameter))
            parameters.push_back(std::move(*common));
    }
    return parameters;
}

// A null attribute counts as read-only, so callers can pass whatever the bag holds.
bool IsAttributeReadOnly(const QRXAttributePtr& attribute)
{
    return !attribute || !IsFlagSet(attribute->AccessRights(), RightRead | RightModify);
}

// Also true for an empty selection.
bool IsSelectionReadOnly(const BagSelection& selection)
{
    return std::ranges::all_of(selection, [](const auto& bag) { return IsAttributeReadOnly(bag->DisplayAttribute()); });
}

void WriteParameter(const BagSelection& selection, const CommonParameter& parameter, const QString& value)
{
    const QString stored = FormatCellText(parameter.type, value, StoredDatePattern);
    for (const auto& bag : selection) {
        const auto target = bag->DisplayParameters()->Find(parameter.name);
        // A bag that lacks the parameter or is read-only is skipped, and the remaining ones are
        // still written.
        if (target && !IsAttributeReadOnly(bag->DisplayAttribute()))
            target->SetValue(stored);
    }
}

} // namespace vellum::client
