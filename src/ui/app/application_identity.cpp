/*
 * Gives Qt the application and organisation names, which default-constructed QSettings use, and
 * the build's version.
 */
#include "ui/app/application_identity.h"

#include <QCoreApplication>

namespace talvek {

void setApplicationIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("Talvek"));
    QCoreApplication::setOrganizationName(QStringLiteral("Talvek"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALVEK_VERSION));
}

} // namespace talvek
