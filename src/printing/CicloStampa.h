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

// The pieces of the document cycle that the print engine and the older documents' frame share.

// "(ver. M.m.p)" of this build, as the page header shows it.
QString versioneStampa();
// Where a template is looked for: the folder "templates" of the program folder, then the
// program folder itself.
QString percorsoModello(const QString& percorsoProgramma, const QString& nome);

// QD58VREL-<G><Op>-<SigProv>-Domanda<n><coda>.pdf in the program folder.
QString nomePdfDomanda(ui::Ui& ui, db::Connection& db, const core::AppState& state, const QString& coda = {});
// Joins the page files into `file` with the program's author and title; the failure as text,
// empty when the file was written.
QString unisciPagine(const QStringList& pagine, const QString& file);
// "E' stato creato il file <file>." and the box of a joined file that could not be written.
void mostraPdfCreato(ui::Ui& ui, const QString& file);
void mostraPdfNonCreato(ui::Ui& ui, const QString& file, const QString& errore);

// The box of a failure a document passes over: the number, a line break, the description.
void mostraErroreStampa(ui::Ui& ui, int numero, const QString& descrizione);
// The box of a template that cannot be read: the run stops.
void mostraModelloIlleggibile(ui::Ui& ui, const QString& percorso, const QString& motivo);

// The header placeholders <NumDoma>, <Data>, <ver> and <TIPOSTAMPA>, and the footer "( n)".
void compilaIntestazione(doc::Documento& d, qint32 numDoma, const QString& data, const QString& versione,
                         const QString& tipoStampa, int pagina);

// The run's private folder of page files (<temp>/qd58vrel-<nome>-<process>-XXXXXX), made when
// `cartella` has none yet; the failure as text, empty when the folder is there.
QString apriCartellaPagine(std::unique_ptr<QTemporaryDir>& cartella, const QString& nome);

// Removes what killed runs left: page folders in the temporary folder whose process has ended,
// and unfinished PDFs beside the joined ones in `cartellaPdf` (never those of a print still
// running, in this program or another). How many were removed.
int rimuoviResiduiStampa(const QString& cartellaPdf);

// The document on the printer chosen (empty: the default one); the failure as text, empty
// when it was printed.
QString stampaSuStampante(doc::Documento& d, const QString& stampanteScelta);

// The pause between documents (milliseconds); it lets "Annulla" act and ends as soon as
// `annullato` says so.
void pausaStampa(ui::Ui& ui, int millisecondi, const std::function<bool()>& annullato);

} // namespace printing
