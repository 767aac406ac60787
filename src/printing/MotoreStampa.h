#pragma once

#include "printing/DatiStampa.h"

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
class FilePdfParti;
class Modelli;
} // namespace doc
namespace ui {
class Ui;
}

namespace printing {

class MotoreStampa;

// The documents of one course edition (its sheet, its expenses, one sheet per foreign partner
// and per other subject). The engine calls them in the course loop; without an implementation
// the loop produces nothing per edition. Each raises the engine's counter through `produci`.
class DocumentiEdizione {
public:
    virtual ~DocumentiEdizione() = default;
    virtual void SchedaCorso(MotoreStampa& motore, const Riga& edizione) = 0;
    virtual void SchedaSpese(MotoreStampa& motore, const Riga& edizione) = 0;
    virtual void SchedaPartner(MotoreStampa& motore, const Riga& edizione, const Riga& partner) = 0;
    virtual void SchedaSoggetto(MotoreStampa& motore, const Riga& edizione, const Riga& soggetto) = 0;
};

// The print engine without its window: the document cycle, the full print and the documents
// of the application as a whole. Output by the print state: PDF pages joined into one file
// (StampaPDF), document files (command line STAMPA_SU_FILE), or the printer.
class MotoreStampa final {
public:
    MotoreStampa(core::AppState& state, ui::Ui& ui, db::Connection& db,
                 DocumentiEdizione* edizioni = nullptr);
    ~MotoreStampa();
    MotoreStampa(const MotoreStampa&) = delete;
    MotoreStampa& operator=(const MotoreStampa&) = delete;

    // Shown at the start of each document (the window's page counter).
    void setAvanzamento(std::function<void(int)> f) { m_avanzamento = std::move(f); }
    // "Annulla": the run stops before the next document.
    void annulla() { m_annullato = true; }
    bool annullato() const { return m_annullato; }
    // Set when the run cannot go on (a template that cannot be read); nothing is joined.
    bool fermato() const { return m_fermato || m_annullato; }

    // The full print of the current application. True when it ran to its end.
    bool StampaApplicazione();

    // The print type "BOZZA CORSO": the draft of the edition CorsoCorrente of the current site
    // (its sheet, its expenses, one sheet per partner intermediary and per other subject), not
    // joined. True when every document was produced. In PDF mode nothing is made (no PDF would
    // remain), and the user is told.
    bool StampaCorsoBozza();

    // The print type "CippaLippa" runs a driver lent from outside the engine (the PDF test
    // pages); false when none was lent.
    void setStampaProvaPdf(std::function<void(MotoreStampa&)> driver) { m_stampaProva = std::move(driver); }
    bool StampaProvaPdf();

    // The document cycle: raises the counter, opens the template, fills the header and footer,
    // lets `riempi` fill the rest, and outputs the document. False when the document was not
    // produced (run cancelled or stopped).
    bool produci(const QString& modello, const std::function<void(doc::Documento&)>& riempi);

    // The header placeholders and the footer "( n)" of the open document.
    void CompilaIntestazione(doc::Documento& d, const QString& tipoStampa);
    // The box of an error a document passes over: the number, a line break, the description.
    void erroreStampa(int numero, const QString& descrizione);

    int contatore() const { return m_contatore; }
    const QString& filePdf() const { return m_filePdf; }
    const QString& dataStampa() const { return m_dataStampa; }
    const QStringList& pagineScritte() const { return m_pagine; }
    // The private folder of the last run's page files (removed at the end of the run).
    const QString& cartellaPagine() const { return m_percorsoCartella; }
    core::AppState& state() { return m_state; }
    db::Connection& db() { return m_db; }
    ui::Ui& ui() { return m_ui; }
    void mostraAvanzamento(int n) const {
        if (m_avanzamento)
            m_avanzamento(n);
    }

    // The documents of the application as a whole.
    void StampaFrontespizio();
    void StampaRiepilogo();
    void StampaSede(const Riga& sede);

    // Where a template is looked for: the folder "templates" of the program folder, then the
    // program folder itself.
    QString percorsoModello(const QString& nome) const;
    // The name of the joined PDF: QD58VREL-<G><Op>-<SigProv>-Domanda<n>.pdf in the program folder.
    QString nomePdf() const;

private:
    void StampaCorsiDomanda();
    void uscita(doc::Documento& d);
    void pausa();
    bool erroreLettura(const db::Status& stato);
    void chiudiCartella();

    core::AppState& m_state;
    ui::Ui& m_ui;
    db::Connection& m_db;
    DocumentiEdizione* m_edizioni;
    std::function<void(int)> m_avanzamento;
    std::function<void(MotoreStampa&)> m_stampaProva;
    int m_contatore = 0;
    bool m_annullato = false;
    bool m_fermato = false;
    bool m_uscitaFallita = false; // a document could not be written or printed
    QString m_dataStampa;
    QString m_filePdf;
    std::unique_ptr<QTemporaryDir> m_cartella; // this run's page files
    QStringList m_pagine;                      // the page files this run wrote, in order
    // During the full print the documents are drawn by worker threads into parts of one file,
    // joined in order at the end (outside it, one file each).
    std::unique_ptr<doc::FilePdfParti> m_filePagine;
    bool m_unFile = false;
    std::unique_ptr<doc::Modelli> m_modelli; // each template parsed once
    QString m_percorsoCartella;
};

} // namespace printing
