#include "platform/core/computer_name.h"

#include <QStringList>
#include <QSysInfo>

namespace vellum {

QString ComputerName()
{
    return QSysInfo::machineHostName();
}

bool IsThisComputer(const QString& name)
{
    const QStringList names = {ComputerName(), "localhost", "127.0.0.1", "::1", "[::1]", ".", ""};
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace vellum
