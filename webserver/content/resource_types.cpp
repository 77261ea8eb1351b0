/*
 * Translates between the names, numbers and lookup keys of resource types, and lists a library's
 * contents in those terms. A listed type passes from "#23" to "HTML", and a requested one goes
 * back from "HTML" through "23" to "#23".
 */
#include "webserver/content/resource_types.h"

namespace vellum::webserver {
namespace {

// Numbers left out, such as 13, have no name here and are shown as digits.
constexpr std::pair<int, QStringView> StandardTypes[] = {
    {1, u"Cursor"},        {2, u"Bitmap"},        {3, u"Icon"},        {4, u"Menu"},        {5, u"Dialog"},
    {6, u"String"},        {7, u"FontDir"},       {8, u"Font"},        {9, u"Accelerator"}, {10, u"RCData"},
    {11, u"MessageTable"}, {12, u"Group_Cursor"}, {14, u"Group_Icon"}, {16, u"Version"},    {17, u"DlgInclude"},
    {19, u"PlugPlay"},     {20, u"Vxd"},          {21, u"AniCursor"},  {22, u"AniIcon"},    {23, u"HTML"},
};

// Lets callers test for "nothing of this kind" without looking into the list.
std::optional<QStringList> ListOrNone(QStringList list)
{
    return list.isEmpty() ? std::nullopt : std::optional(std::move(list));
}

} // namespace

QString ResourceTypeID(const QString& name)
{
    for (const auto& [number, standardName] : StandardTypes) {
        if (standardName.compare(name, Qt::CaseInsensitive) == 0)
            return QString::number(number);
    }
    return name;
}

QString ResourceTypeName(int number)
{
    for (const auto& [standardNumber, name] : StandardTypes) {
        if (standardNumber == number)
            return name.toString();
    }
    return QString::number(number);
}

QString ResourceKey(const QString& nameOrNumber)
{
    // The flag is needed because toInt gives 0 for text that is no number.
    bool isNumber = false;
    const int number = nameOrNumber.toInt(&isNumber);
    return isNumber ? pages::NumberedResource(number) : nameOrNumber;
}

std::optional<QStringList> GetResourceTypes(const pages::ResourceLibrary& library)
{
    auto types = library.Types();
    for (auto& type : types) {
        // Numbered types are listed with a leading "#", which is cut off before the number is
        // read; named types such as "GIF" stay as they are.
        if (type.startsWith(u'#'))
            type = ResourceTypeName(type.sliced(1).toInt());
    }
    return ListOrNone(types);
}

std::optional<QStringList> GetResourceNames(const pages::ResourceLibrary& library, const QString& type)
{
    // Both steps are needed: the first turns a standard name into its number, the second turns the
    // number into the library's key. A name such as "GIF" passes through both unchanged.
    return ListOrNone(library.Names(ResourceKey(ResourceTypeID(type))));
}

} // namespace vellum::webserver
