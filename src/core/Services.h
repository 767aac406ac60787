#pragma once

class QNetworkAccessManager;

namespace ui {
class Ui;
}
namespace core {
class IniFile;
class UserSettings;
} // namespace core
namespace data {
class DE;
}

namespace core {

// The services every window reaches: made once in main.cpp (or by a test) and passed on.
// The pointers are not owned here.
struct Services {
    ui::Ui* ui = nullptr;
    core::IniFile* FileINI = nullptr;           // the program-wide settings file
    core::UserSettings* userSettings = nullptr; // per-user settings (organisation QJ, application QD58VREL)
    data::DE* de = nullptr;                     // the connection CorsiDB and its named commands
    QNetworkAccessManager* network = nullptr;
};

} // namespace core
