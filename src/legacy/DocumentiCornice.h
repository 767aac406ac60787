#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QTemporaryDir;

namespace core {
struct AppState;
}
namespace db {
class Connection;
}
namespace doc {
class Documento;
}
namespace ui {
class Ui;
}

namespace legacy {

// How a document leaves the frame.
enum class Uscita {
    // A PDF page (StampaPDF), else a saved document (command line STAMPA_SU_FILE), else printed.
    Completa,
    // Never a PDF page: saved under STAMPA_SU_FILE or DEBUG, else printed.
    Documento,
};

struct Modello {
    QString file;              // the template
    QString nome;              // the saved file's name between the time and the number
    bool numeraPagine = false; // footer numbered from ContatorePagine, which moves to the last page
    Uscita uscita = Uscita::Completa;
};

// The print-run state and the steps every older document runs around its content: page
// counter, header and footer, output to a PDF page, a document file or the printer, pause.
class CorniceLegacy final {
public:
    CorniceLegacy(core::AppState& state, ui::Ui& ui, db::Connection& db);
    ~CorniceLegacy();
    CorniceLegacy(const CorniceLegacy&) = delete;
    CorniceLegacy& operator=(const CorniceLegacy&) = delete;

    // Shows the page number while a document is built (the window's label).
    void setAvanzamento(std::function<void(int)> f) { m_avanzamento = std::move(f); }
    // Asked before each document: the user cancelled the run.
    void setAnnullato(std::function<bool()> f) { m_annullato = std::move(f); }

    // One document: the template, the header, `contenuto`, page numbers when asked, the output
    // and the pause. False when it was not made: the run was cancelled, or the template is
    // missing (said in a box; the run stops).
    bool documento(const Modello& modello, const std::function<void(doc::Documento&)>& contenuto);

    // The header placeholders and the footer "( n)" of the open document.
    void CompilaIntestazione(doc::Documento& d, const QString& tipoStampa);
    // The box of a failure a document passes over: the number, a line break, the description.
    void erroreStampa(int numero, const QString& descrizione);

    int ContatorePagine = 0;
    bool StampaInterrotta = false;
    const QString& DataStampa() const { return m_dataStampa; }

    // The PDF pages of this run, in order, in a private folder; `svuotaPagine` removes them.
    const QStringList& pagineScritte() const { return m_pagine; }
    QString cartellaPagine() const;
    void svuotaPagine();
    // The documents saved as files by this run.
    const QStringList& fileSalvati() const { return m_salvati; }

    bool annullato() const { return m_annullato && m_annullato(); }
    QString percorsoModello(const QString& nome) const;
    core::AppState& state() { return m_state; }
    db::Connection& db() { return m_db; }
    ui::Ui& ui() { return m_ui; }

private:
    void uscita(doc::Documento& d, const Modello& modello, int primaPagina);
    QString paginaPdf(doc::Documento& d, int primaPagina);
    QString salva(doc::Documento& d, const QString& nome, int numero);
    void pausa();

    core::AppState& m_state;
    ui::Ui& m_ui;
    db::Connection& m_db;
    QString m_dataStampa;
    std::function<void(int)> m_avanzamento;
    std::function<bool()> m_annullato;
    std::unique_ptr<QTemporaryDir> m_cartella;
    QStringList m_pagine;
    QStringList m_salvati;
};

} // namespace legacy
