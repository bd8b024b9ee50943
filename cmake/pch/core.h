// Precompiled for every core library: the Qt Core, Sql and standard headers most sources
// include. Only headers that never change with our own sources belong here.
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
