#pragma once

#include "ScriptedUi.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <algorithm>
#include <functional>

// The user who tries everything on every window: changes every text field, picks the first
// entry of every list, presses every command the window offers (those that leave it last) and
// answers every box with Sì, OK or Riprova. The windows it opens get the same treatment, up to
// a depth, so that a picker hands a choice back and a dialog opened from a grid saves.
class UtentePeggiore {
public:
    explicit UtentePeggiore(testsupport::ScriptedUi& ui, int profonditaMassima = 3)
        : m_massima(profonditaMassima) {
        ui.answerBoldly([this](QDialog* d) { return percorri(d); });
    }

    int comandiPremuti() const { return m_premuti; }

    // With a digest of the stored data, each command pressed is noted as "window/command" with
    // whether the data changed across it (a command that opens a window counts what that window
    // wrote too).
    void osserva(std::function<QStringList()> impronta) { m_impronta = std::move(impronta); }
    QStringList premuti() const { return m_nomiPremuti; }
    QStringList scriventi() const { return m_scriventi; }

    // Presses a command the walk cannot reach by itself (a hidden one), noted as the others.
    void premi(const QString& nome, const std::function<void()>& azione) {
        ++m_premuti;
        m_nomiPremuti << nome;
        const QStringList prima = m_impronta ? m_impronta() : QStringList();
        azione();
        QCoreApplication::processEvents();
        if (m_impronta && m_impronta() != prima && !m_scriventi.contains(nome))
            m_scriventi << nome;
    }

    int percorri(QDialog* d) {
        if (m_profondita >= m_massima)
            return QDialog::Rejected;
        ++m_profondita;
        QPointer<QDialog> finestra(d);
        cambiaTesti(d);
        scegliPrimi(d);
        for (QAbstractButton* b : comandi(d)) {
            if (!finestra || !finestra->isVisible())
                break;
            if (!b)
                continue;
            mostraPagina(b, d);
            if (!b->isEnabled() || !b->isVisibleTo(d))
                continue;
            premi(nome(d, b), [b] { b->click(); });
        }
        if (finestra && finestra->isVisible())
            for (QAction* a : d->findChildren<QAction*>()) {
                if (!finestra || !finestra->isVisible())
                    break;
                if (a->objectName().isEmpty() || !a->isEnabled() || !a->isVisible() ||
                    esclusa(a->objectName()))
                    continue;
                premi(nome(d, a), [a] { a->trigger(); });
            }
        --m_profondita;
        return testsupport::ScriptedUi::OwnResult;
    }

private:
    static QString nome(QDialog* d, QObject* comando) {
        const QString finestra =
            d->objectName().isEmpty() ? QString::fromLatin1(d->metaObject()->className()) : d->objectName();
        return finestra + u'/' + comando->objectName();
    }

    // Brings forward the tab pages that hold the control, as a user must before pressing it.
    static void mostraPagina(QWidget* w, QDialog* d) {
        for (QWidget* p = w; p && p != d; p = p->parentWidget()) {
            auto* pile = qobject_cast<QStackedWidget*>(p->parentWidget());
            auto* schede = pile ? qobject_cast<QTabWidget*>(pile->parentWidget()) : nullptr;
            if (schede && schede->isEnabled() && schede->indexOf(p) >= 0 &&
                schede->isTabEnabled(schede->indexOf(p)))
                schede->setCurrentWidget(p);
        }
        QCoreApplication::processEvents();
    }

    static bool esclusa(const QString& nome) {
        // Help shows a page; the print runs the document engine and is no write of its own.
        return nome.contains(u"Aiuto") || nome.contains(u"Stampa") || nome.contains(u"Help");
    }

    // 0 a command, 1 one that confirms and leaves, 2 one that leaves.
    static int ordine(const QString& nome) {
        static const QRegularExpression esce(QStringLiteral("Esci|Chiudi|Annul|Cancel"),
                                             QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression conferma(QStringLiteral("Conferm|Confer|OK$|Seleziona"),
                                                 QRegularExpression::CaseInsensitiveOption);
        if (esce.match(nome).hasMatch())
            return 2;
        if (conferma.match(nome).hasMatch())
            return 1;
        return 0;
    }

    static QList<QAbstractButton*> comandi(QDialog* d) {
        QList<QAbstractButton*> out;
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (!b->objectName().isEmpty() && !esclusa(b->objectName()))
                out << b;
        std::stable_sort(out.begin(), out.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return ordine(a->objectName()) < ordine(b->objectName());
        });
        return out;
    }

    static void cambiaTesti(QDialog* d) {
        for (QLineEdit* t : d->findChildren<QLineEdit*>()) {
            if (t->window() != d || !t->isEnabled() || t->isReadOnly() || !t->inputMask().isEmpty() ||
                qobject_cast<QComboBox*>(t->parentWidget()))
                continue;
            const QString nome = t->objectName();
            QString testo = t->text();
            if (nome.contains(u"mail", Qt::CaseInsensitive) || nome.contains(u"PEC"))
                testo = QStringLiteral("nuovo@esempio.it");
            else if (testo.isEmpty())
                testo = QStringLiteral("1");
            else
                testo = testo.left(testo.size() - 1) + (testo.back() == u'1' ? u'2' : u'1');
            t->setText(testo);
            emit t->textEdited(testo);
        }
    }

    static void scegliPrimi(QDialog* d) {
        for (QComboBox* c : d->findChildren<QComboBox*>())
            if (c->isEnabled() && c->count() > 1 && c->currentIndex() <= 0)
                c->setCurrentIndex(1);
        for (QAbstractItemView* v : d->findChildren<QAbstractItemView*>()) {
            // A list's popup is a window of its own: only the window's own views.
            if (v->window() != d || !v->isEnabled() || !v->model() || v->model()->rowCount() == 0)
                continue;
            v->setCurrentIndex(v->model()->index(0, 0));
        }
        QCoreApplication::processEvents();
    }

    int m_massima;
    int m_profondita = 0;
    int m_premuti = 0;
    std::function<QStringList()> m_impronta;
    QStringList m_nomiPremuti;
    QStringList m_scriventi;
};
