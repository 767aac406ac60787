/*
 * Implements ui::Ui by answering message boxes and modal dialogs from queues a test fills
 * beforehand, consumed first in, first out. expectBox and expectBoxContaining queue box answers,
 * and onModal queues a handler keyed by a dialog's objectName. Mismatches are collected as text
 * instead of stopping the test. allDone and failures then report anything unexpected or still
 * queued. Input and file prompts return nothing, and opened documents are only recorded.
 */
#pragma once

// TEMPORARY stand-in for testsupport::ScriptedUi until it lands on main; same calls, few features.
#include "platform/ui/Ui.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

namespace prova {

class ProvaUi final : public ui::Ui {
public:
    struct Box {
        QString text;
        QString title;
        ui::Answer answer;
        bool containing = false;
    };
    void expectBox(const QString& text, const QString& title, ui::Answer answer = ui::Answer::Ok)
    {
        m_boxes << Box{text, title, answer, false};
    }
    void expectBoxContaining(const QString& text, const QString& title, ui::Answer answer = ui::Answer::Ok)
    {
        m_boxes << Box{text, title, answer, true};
    }
    void onModal(const QString& objectName, std::function<int(QDialog*)> f) { m_modals << qMakePair(objectName, f); }

    bool allDone() const { return m_boxes.isEmpty() && m_modals.isEmpty() && m_failures.isEmpty(); }
    QString failures() const
    {
        QStringList all = m_failures;
        for (const Box& b : m_boxes)
            all << QStringLiteral("box not shown: ") + b.text;
        for (const auto& m : m_modals)
            all << QStringLiteral("dialog not shown: ") + m.first;
        return all.join(QLatin1Char('\n'));
    }
    QStringList shownBoxes() const { return m_shown; }
    QStringList openedDocuments() const { return m_opened; }

    // Every box text is recorded before matching. With an empty queue it returns Cancel. A box
    // that differs still consumes its expectation and returns the queued answer, so later boxes
    // stay aligned.
    ui::Answer msgBox(const QString& text, ui::Buttons, ui::Icon, const QString& title) override
    {
        m_shown << text;
        if (m_boxes.isEmpty()) {
            m_failures << QStringLiteral("unexpected box: ") + text;
            return ui::Answer::Cancel;
        }
        const Box b = m_boxes.takeFirst();
        const bool ok = b.containing ? text.contains(b.text) : text == b.text;
        if (!ok || b.title != title)
            m_failures << QStringLiteral("box differs: [%1] %2\n  expected [%3] %4").arg(title, text, b.title, b.text);
        return b.answer;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    // An unmatched dialog does not consume the queue and returns Rejected. Its pending expectation
    // then also shows up in failures as not shown.
    int showModal(QDialog* dialog) override
    {
        if (m_modals.isEmpty() || m_modals.first().first != dialog->objectName()) {
            m_failures << QStringLiteral("unexpected dialog: ") + dialog->objectName();
            return QDialog::Rejected;
        }
        const auto f = m_modals.takeFirst().second;
        dialog->show();
        return f(dialog);
    }
    void setWaitCursor(bool) override {}
    void beep() override {}
    void processEvents() override {}
    // The path is only recorded, and the call reports success every time.
    bool openDocument(const QString& p) override
    {
        m_opened << p;
        return true;
    }
    void showHelp(int) override {}
    void showLog(const QString&) override {}

private:
    QList<Box> m_boxes;
    QList<QPair<QString, std::function<int(QDialog*)>>> m_modals;
    QStringList m_failures;
    QStringList m_shown;
    QStringList m_opened;
};

} // namespace prova
