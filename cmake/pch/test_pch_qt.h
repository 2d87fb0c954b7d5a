// Precompiled for the tests of the Qt modules: the plain set and the QtCore classes most
// tests use. Tests still include what they use.
#include "test_pch_plain.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
