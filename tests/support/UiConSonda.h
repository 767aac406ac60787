#pragma once

#include "ScriptedUi.h"

#include <functional>
#include <utility>

namespace testsupport {

// Where a test looks at the database or the windows, or lets another workstation act, in the
// middle of a window's work. Each probe is optional.
struct Sonde {
    std::function<void(const QString&)> box = nullptr; // each box is shown, before it is answered
    std::function<void()> inserimento = nullptr;       // an input box is shown: the user is typing
    std::function<void()> fineAttesa = nullptr;        // the wait cursor goes off: a write has ended
};

// The scripted Ui, with the probes of the test.
class UiConSonda final : public ui::Ui {
public:
    UiConSonda(ScriptedUi& ui, Sonde sonde)
        : m_ui(ui)
        , m_sonde(std::move(sonde)) {}
    UiConSonda(ScriptedUi& ui, std::function<void(const QString&)> sonda)
        : UiConSonda(ui, Sonde{.box = std::move(sonda)}) {}
    ui::Answer msgBox(const QString& text, ui::Buttons buttons, ui::Icon icon,
                      const ui::Title& title) override {
        if (m_sonde.box)
            m_sonde.box(text);
        return m_ui.msgBox(text, buttons, icon, title);
    }
    std::optional<QString> inputBox(const QString& p, const QString& t, const QString& d) override {
        if (m_sonde.inserimento)
            m_sonde.inserimento();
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
        if (!on && m_sonde.fineAttesa)
            m_sonde.fineAttesa();
    }
    void beep() override { m_ui.beep(); }
    void processEvents() override { m_ui.processEvents(); }
    bool openDocument(const QString& p) override { return m_ui.openDocument(p); }
    void showHelp(int c) override { m_ui.showHelp(c); }
    bool showLog(const QString& p) override { return m_ui.showLog(p); }

private:
    ScriptedUi& m_ui;
    Sonde m_sonde;
};

} // namespace testsupport
