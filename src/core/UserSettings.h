#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace core {

// The per-user settings (organisation "QJ", application "QD58VREL", section "QD58VREL").
// Values are texts. Tests pass a file of their own so the user's settings stay untouched.
class UserSettings final {
public:
    explicit UserSettings(const QString& fileForTests = {});
    ~UserSettings();
    UserSettings(const UserSettings&) = delete;
    UserSettings& operator=(const UserSettings&) = delete;

    QString value(const QString& key, const QString& def = {}) const;
    void setValue(const QString& key, const QString& value);

    // The main window's display options: any value other than 0 is on.
    bool OptSottolinea() const; // default off
    bool OptAumenta() const;    // default off
    bool OptCambia() const;     // default on

private:
    bool option(const QString& key, bool def) const;

    std::unique_ptr<QSettings> m_settings;
};

} // namespace core
