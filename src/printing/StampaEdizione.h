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

namespace printing {

// The page cycle of the course-edition sheet's own print of one edition: every page is
// made from its template straight into a PDF page, and the pages are joined into
// QD58VREL-<G><Op>-<SigProv>-Domanda<n>Corso<c>.pdf in the program folder.
class StampaEdizione final {
public:
    StampaEdizione(core::AppState& state, ui::Ui& ui, db::Connection& db);
    ~StampaEdizione();
    StampaEdizione(const StampaEdizione&) = delete;
    StampaEdizione& operator=(const StampaEdizione&) = delete;

    // Starts a print: the counter from zero, no pages yet, "BOZZA INTERVENTO" as print type.
    void inizia();
    // Raises ContatorePagine and makes one page: template, page header, `riempi`, PDF page.
    // False when the page could not be made (its reason has been shown).
    bool pagina(const QString& modello, const std::function<void(doc::Documento&)>& riempi);
    // Joins the pages; "E' stato creato il file ..." only when the file was written,
    // otherwise a message that says why. True when the file was written.
    bool concludi();

    // The page header and the footer "( n)" of a page of this print.
    void StampaIntestazione(doc::Documento& d, const QString& tipoStampa);
    // The same cell typing as the engine's documents.
    static int ScriviCella(doc::Documento& d, const QString& testo, const QString& segnalibro,
                           int lunghezzaCella, int limiteCelle);

    QString nomePdf() const;
    int ContatorePagine() const { return m_contatore; }
    const QStringList& pagineScritte() const { return m_pagine; }

    // The box of an error a page passes over: the number, a line break, the description.
    void errore(int numero, const QString& descrizione);

private:
    core::AppState& m_state;
    ui::Ui& m_ui;
    db::Connection& m_db;
    int m_contatore = 0;
    std::unique_ptr<QTemporaryDir> m_cartella;
    QStringList m_pagine;
};

} // namespace printing
