#pragma once

#include "ScriptedUi.h"

#include <functional>
#include <utility>

namespace testsupport {

// The scripted Ui, with a probe run each time a box is shown (before it is answered): a test
// looks at the database or the windows at that moment.
class UiConSonda final : public ui::Ui {
public:
    UiConSonda(ScriptedUi& ui, std::function<void(const QString&)> sonda)
        : m_ui(ui)
        , m_sonda(std::move(sonda)) {}
    ui::Answer msgBox(const QString& text, ui::Buttons buttons, ui::Icon icon,
                      const ui::Title& title) override {
        m_sonda(text);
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
    void setWaitCursor(bool on) override { m_ui.setWaitCursor(on); }
    void beep() override { m_ui.beep(); }
    void processEvents() override { m_ui.processEvents(); }
    bool openDocument(const QString& p) override { return m_ui.openDocument(p); }
    void showHelp(int c) override { m_ui.showHelp(c); }
    bool showLog(const QString& p) override { return m_ui.showLog(p); }

private:
    ScriptedUi& m_ui;
    std::function<void(const QString&)> m_sonda;
};

} // namespace testsupport
