/*
 * A ui::Ui test double: each message box is appended to boxes with its text, shown title, buttons
 * and icon, and each log path to logs. Every box returns Ok, and showLog returns true; input and
 * file dialogs return nothing, showModal returns 0, and the other calls do nothing.
 */
#pragma once

#include "platform/ui/Ui.h"

#include <QStringList>

// Records the boxes and logs shown; answers every box with its first button.
class RecordingUi final : public ui::Ui {
public:
    struct Box {
        QString text;
        QString title;
        ui::Buttons buttons;
        ui::Icon icon;
    };
    QList<Box> boxes;
    QStringList logs;

    ui::Answer msgBox(const QString& text, ui::Buttons buttons, ui::Icon icon,
                      const ui::Title& title) override {
        // The title is stored as title.shown(), the form the user would see, so tests can compare
        // it as plain text.
        boxes.append({text, title.shown(), buttons, icon});
        return ui::Answer::Ok;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    int showModal(QDialog*) override { return 0; }
    void setWaitCursor(bool) override {}
    void beep() override {}
    void processEvents() override {}
    bool openDocument(const QString&) override { return false; }
    void showHelp(int) override {}
    bool showLog(const QString& path) override {
        logs.append(path);
        return true;
    }
};
