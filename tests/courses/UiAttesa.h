#pragma once

#include "ScriptedUi.h"

#include <functional>
#include <utility>

// The scripted Ui, with a probe run each time the wait cursor goes off: a write has ended (its
// transaction committed or rolled back) and the window has not gone on yet. A test lets another
// workstation write at that moment.
class UiAttesa final : public ui::Ui {
public:
    UiAttesa(testsupport::ScriptedUi& ui, std::function<void()> sonda)
        : m_ui(ui)
        , m_sonda(std::move(sonda)) {}
    ui::Answer msgBox(const QString& text, ui::Buttons buttons, ui::Icon icon,
                      const ui::Title& title) override {
        return m_ui.msgBox(text, buttons, icon, title);
    }
    std::optional<QString> inputBox(const QString& p, const QString& t, const QString& d) override {
        return m_ui.inputBox(p, t, d);
    }
    QString openFileName(const QString& t, const QString& s, const QString& f) override {
        return m_ui.openFileName(t, s, f);
    }
    QString saveFileName(const QString& t, const QString& s, const QString& f) override {
        return m_ui.saveFileName(t, s, f);
    }
    int showModal(QDialog* d) override { return m_ui.showModal(d); }
    void setWaitCursor(bool on) override {
        m_ui.setWaitCursor(on);
        if (!on)
            m_sonda();
    }
    void beep() override { m_ui.beep(); }
    void processEvents() override { m_ui.processEvents(); }
    bool openDocument(const QString& p) override { return m_ui.openDocument(p); }
    void showHelp(int c) override { m_ui.showHelp(c); }
    bool showLog(const QString& p) override { return m_ui.showLog(p); }

private:
    testsupport::ScriptedUi& m_ui;
    std::function<void()> m_sonda;
};
