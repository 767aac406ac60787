#include "core/UserSettings.h"

#include "core/VbConv.h"

#include <QSettings>

namespace core {

namespace {
QString keyOf(const QString& key) {
    return QStringLiteral("QD58VREL/") + key;
}
} // namespace

UserSettings::UserSettings(const QString& fileForTests)
    : m_settings(fileForTests.isEmpty()
                     ? std::make_unique<QSettings>(QStringLiteral("QJ"), QStringLiteral("QD58VREL"))
                     : std::make_unique<QSettings>(fileForTests, QSettings::IniFormat)) {}

UserSettings::~UserSettings() = default;

QString UserSettings::value(const QString& key, const QString& def) const {
    return m_settings->value(keyOf(key), def).toString();
}

void UserSettings::setValue(const QString& key, const QString& value) {
    m_settings->setValue(keyOf(key), value);
    m_settings->sync();
}

bool UserSettings::option(const QString& key, bool def) const {
    const QString v = value(key).trimmed();
    if (v.isEmpty())
        return def;
    if (v.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    const auto n = numeroDaTesto(v);
    return !n || *n != 0.0;
}

bool UserSettings::OptSottolinea() const {
    return option(QStringLiteral("OptSottolinea"), false);
}

bool UserSettings::OptAumenta() const {
    return option(QStringLiteral("OptAumenta"), false);
}

bool UserSettings::OptCambia() const {
    return option(QStringLiteral("OptCambia"), true);
}

} // namespace core
