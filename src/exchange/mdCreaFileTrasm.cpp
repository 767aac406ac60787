/*
 * Writes the transmission file for one application, NumDoma. NomeFile reads the application's
 * group and operator and builds the file name. Nomina_e_Crea then sets CodiceFile, AnnoFile and
 * DataFile and runs the record writers in order; each one adds lines to m_righe through aggiungi,
 * inside esegui. The first writer that fails ends the chain: its lines are already gone, the rest
 * are dropped, and the file is removed. After a trailer line, the lines are encoded and written
 * under a temporary name, and the file is renamed into place only after a size check. Each error
 * is shown once, in a message box titled with the step's name.
 */
#include "exchange/mdCreaFileTrasm.h"
#include "exchange/mdCreaFileTrasmInterno.h"

#include "core/AppState.h"
#include "core/Cancelletto.h"
#include "core/Services.h"
#include "core/VbConv.h"
#include "data/DE.h"
#include "data/Lookups.h"
#include "platform/db/Connection.h"
#include "platform/files/ScritturaSicura.h"
#include "platform/files/TextFile.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/Ui.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

// Prefix of every file name built by NomeFile.
const QString Programma = u"QD58VREL"_s;
const QString TitoloBase = u"Creazione file di trasmissione - "_s;
// The last line of every finished file.
const QString Trailer = u"#Z#,#EOF#"_s;

// The classic number and text of a file that cannot be written.
constexpr int ErrFile = 75;
const QString TestoFile = u"Errore di accesso al percorso/file"_s;

} // namespace

using trasm::campo;
using trasm::campoData;
using trasm::leggi;
using trasm::mancante;
using trasm::testoMancante;

// Adds a separator to a folder that lacks one, e.g. "C:/Prog" becomes "C:/Prog/"; an empty folder
// stays empty.
mdCreaFileTrasm::mdCreaFileTrasm(ui::Ui& ui, db::Connection& db, QString percorsoProgramma, bool debug)
    : m_ui(ui)
    , m_db(db)
    , m_cartella(std::move(percorsoProgramma))
    , m_debug(debug) {
    if (!m_cartella.isEmpty() && !m_cartella.endsWith(u'/') && !m_cartella.endsWith(u'\\'))
        m_cartella += u'/';
}

// Uses the course database and the program folder and debug flag from the application state.
mdCreaFileTrasm::mdCreaFileTrasm(core::Services& servizi, const core::AppState& stato)
    : mdCreaFileTrasm(*servizi.ui, servizi.de->CorsiDB(), stato.PercorsoProgramma, stato.Debug) {}

// Returns true exactly when Nomina_e_Crea produced a name; on failure NomeFileTrasmissione is left
// empty.
bool mdCreaFileTrasm::CreaFile(qint32 NumDoma) {
    NomeFileTrasmissione.clear();
    NomeFileTrasmissione = Nomina_e_Crea(NumDoma);
    return !NomeFileTrasmissione.isEmpty();
}

QString mdCreaFileTrasm::Nomina_e_Crea(qint32 NumDoma) {
    const QString nome = NomeFile(NumDoma);
    if (nome.isEmpty())
        return {};
    CodiceFile = u"25"_s;
    AnnoFile = u"2019"_s;
    // The date is m_data when that is valid, otherwise today's date.
    DataFile = core::formatDate(m_data.isValid() ? m_data : QDate::currentDate(), u"yyyymmdd");
    m_righe.clear();

    const QString percorso = percorsoFile(nome);
    // scarta returns an empty string, so each failure path can simply return its result; the
    // lambda holds percorso by reference.
    const auto scarta = [&] {
        m_righe.clear();
        // Nothing of this creation may be taken for a finished file.
        if (!files::removeFile(percorso))
            qWarning("Impossibile rimuovere %s", qPrintable(percorso));
        return QString();
    };

    // The && chain stops at the first writer that returns false. ScriviRec_Z uses GrupOpeFile and
    // OperatoreFile, which NomeFile set just before.
    const bool scritti = ScriviRec_Z(NumDoma) && ScriviRec_A(NumDoma) && ScriviRec_B(NumDoma) &&
                         ScriviRec_E(NumDoma) && ScriviRec_F(NumDoma) && ScriviRec_G(NumDoma);
    // A writer stops only after its own box has said what went wrong: an "Errore 0" with no text
    // after it would say nothing.
    if (!scritti)
        return scarta();
    m_righe << Trailer;
    const QByteArray contenuto = trasm::codificaRighe(m_righe);
    // Written under a temporary name, checked and renamed into place once complete.
    files::rimuoviScrittureInterrotte(m_cartella);
    // The check compares the temporary file's size with the number of encoded bytes; any text it
    // returns marks the write as failed.
    const qsizetype dimensione = contenuto.size();
    const QString errore = files::scriviFileSicuro(percorso, contenuto, [dimensione](const QString& t) {
        return QFileInfo(t).size() == dimensione ? QString() : u"file incompleto"_s;
    });
    if (!errore.isEmpty()) {
        mostraErrore(u"Nomina_e_Crea"_s, ErrFile, TestoFile + u": "_s + errore);
        return scarta();
    }
    m_righe.clear();
    return nome;
}

// Both fields are reset first, so a query that finds no row leaves GrupOpeFile empty, and the test
// below catches it.
QString mdCreaFileTrasm::NomeFile(qint32 NumDoma) {
    GrupOpeFile.clear();
    OperatoreFile = 0;
    bool senzaOperatore = false;
    const db::Status st = leggi(m_db, u"SELECT GrupOpe, Operatore FROM Domande WHERE NumDoma=?"_s, {NumDoma},
                                [&](const trasm::Riga& q) {
                                    GrupOpeFile = q.valore(0).toString();
                                    OperatoreFile = q.valore(1).toInt();
                                    senzaOperatore = mancante(q.valore(1));
                                });
    if (!st.ok()) {
        mostraErrore(u"NomeFile"_s, st.number, st.text);
        return {};
    }
    if (GrupOpeFile.isEmpty()) {
        anomalia(u"NomeFile"_s,
                 u"ANOMALIA: domanda non trovata nella tavola delle domande. Impossibile continuare"_s);
        return {};
    }
    // Without the applicant's number the file would be named after applicant 0.
    if (senzaOperatore) {
        anomalia(u"NomeFile"_s, testoMancante(u"nome del file (domanda %1)"_s.arg(NumDoma), u"Operatore"_s));
        return {};
    }
    // For example, NumDoma 42, group "A" and operator 123 give "QD58VREL_42.A123"; in debug mode
    // this becomes "DEBUG_QD58VREL_42.A123".
    QString nome =
        Programma + u'_' + QString::number(NumDoma) + u'.' + GrupOpeFile + QString::number(OperatoreFile);
    if (m_debug) {
        m_ui.msgBox(
            u"Modifico il nome perchè il file non venga acquisito se mi dimentico di rimuoverlo dal server."_s,
            ui::Buttons::Ok, ui::Icon::None);
        nome.prepend(u"DEBUG_"_s);
    }
    return nome;
}

QString mdCreaFileTrasm::campoDomanda(qint32 numDoma) const {
    // Widened to 64 bits before adding, so a NumDoma near the int32 limit cannot overflow; 42
    // becomes "1000042".
    return QString::number(qint64(numDoma) + 1000000);
}

// Wraps the fixed description in a lambda, so both overloads share one body.
mdCreaFileTrasm::Esito mdCreaFileTrasm::aggiungi(const QString& record, const QList<Campo>& campi) {
    return aggiungi([&record] { return record; }, campi);
}

// Builds one line in the form #a#,#b#,#c#; for example, fields "Z" and "RP" give "#Z#,#RP#". The
// reserve of 2 plus 3 per field, plus the text lengths, is an upper bound on that length. The
// description lambda is called only when a field is refused. The first character outside
// Windows-1252 refuses the whole record before anything is appended; the comeCambiarlo hint
// replaces the generic one only for the field at index fisso.
mdCreaFileTrasm::Esito mdCreaFileTrasm::aggiungi(const std::function<QString()>& record,
                                                 const QList<Campo>& campi, qsizetype fisso,
                                                 const QString& comeCambiarlo) {
    qsizetype lunghezza = 2 + 3 * campi.size();
    for (const Campo& c : campi)
        lunghezza += c.testo.size();
    QString riga;
    riga.reserve(lunghezza);
    riga += u'#';
    for (qsizetype i = 0; i < campi.size(); ++i) {
        const Campo& c = campi.at(i);
        const qsizetype pos = files::firstNonCp1252(c.testo);
        if (pos >= 0) {
            return Esito::rifiutato(
                u"Il file di trasmissione non può essere creato: nel "_s + record() + u" il campo "_s +
                c.nome + u" contiene il carattere "_s + files::nomeCarattere(c.testo, pos) +
                u", che il file non può contenere (codifica Windows-1252).\r\n"_s +
                (i == fisso ? comeCambiarlo : u"Sostituirlo nel dato e ripetere l'operazione."_s));
        }
        if (i > 0)
            riga += u"#,#"_s;
        riga += c.testo;
    }
    riga += u'#';
    m_righe.append(std::move(riga));
    return Esito::ok();
}

bool mdCreaFileTrasm::ScriviRec_Z(qint32 NumDoma) {
    return esegui(u"ScriviRec_Z"_s, false, [&] {
        // The header record carries the group and operator read by NomeFile, plus the file's code,
        // year and date set in Nomina_e_Crea.
        return aggiungi(u"record Z (intestazione)"_s,
                        {{u"Tipo"_s, u"Z"_s},
                         {u"Programma"_s, u"VRK_ALLEGATO_PROPOSTA_CORSI_EDIZIONI_TESSIRA_VREL_2019"_s},
                         {u"CodiceFile"_s, CodiceFile},
                         {u"AnnoFile"_s, AnnoFile},
                         {u"GrupOpe"_s, core::PulisciTesto(GrupOpeFile)},
                         {u"Operatore"_s, QString::number(OperatoreFile)},
                         {u"Tipo"_s, u"RP"_s},
                         {u"NumDoma"_s, campoDomanda(NumDoma)},
                         {u"DataFile"_s, DataFile}});
    });
}

bool mdCreaFileTrasm::ScriviRec_A(qint32 NumDoma) {
    return esegui(u"ScriviRec_A"_s, false, [&]() -> Esito {
        std::optional<QList<db::Value>> riga;
        const db::Status st = leggi(
            m_db,
            u"SELECT GrupOpe, Operatore, IdProgetto, SottoFase, NumDetermina, DataDetermina, NumProtocollo, "
            u"DATA_PROTOCOLLO FROM QryDomande WHERE NumDoma=?"_s,
            {NumDoma}, [&](const trasm::Riga& q) {
                // Only the first row returned is kept; any further rows are ignored.
                if (riga)
                    return;
                riga.emplace();
                for (int i = 0; i < 8; ++i)
                    riga->append(q.valore(i));
            });
        if (!st.ok())
            return Esito::errore(st);
        if (!riga) {
            anomalia(u"ScriviRec_A"_s,
                     u"ANOMALIA: Soggetto Attuatore della Domanda non trovato. Impossibile continuare"_s);
            return Esito::segnalato();
        }
        const std::optional<QString> dataDetermina = campoData(riga->at(5));
        const std::optional<QString> dataProtocollo = campoData(riga->at(7));
        // A date that campoData cannot turn into text becomes an error numbered 13, shown through
        // mostraErrore.
        if (!dataDetermina || !dataProtocollo)
            return Esito::errore(db::Status::error(db::ErrorCode::BadValue, 13,
                                                   u"Tipo non corrispondente (data non valida)"_s));
        // The total of the application being written, whatever application is current.
        const data::Totale<double> costo = data::TotaleCostoCorsi(m_db, NumDoma);
        // A BadValue total is reported once as a refusal; any other database failure goes to the
        // error box.
        if (!costo.ok())
            return costo.stato.code == db::ErrorCode::BadValue
                       ? Esito::rifiutato(u"Il file di trasmissione non può essere creato: "_s +
                                          costo.stato.text)
                       : Esito::errore(costo.stato);
        const QString totale = TestoImporto(costo.valore);
        return aggiungi(u"record A (domanda %1)"_s.arg(NumDoma),
                        {{u"Tipo"_s, u"A"_s},
                         {u"NumDoma"_s, campoDomanda(NumDoma)},
                         {u"CodiceFile"_s, CodiceFile},
                         {u"AnnoFile"_s, AnnoFile},
                         {u"GrupOpe"_s, campo(riga->at(0))},
                         {u"Operatore"_s, campo(riga->at(1))},
                         {u"E-Mail del mittente"_s, core::PulisciTesto(EmailMittente)},
                         {u"IdProgetto"_s, campo(riga->at(2))},
                         {u"SottoFase"_s, campo(riga->at(3))},
                         {u"NumDetermina"_s, campo(riga->at(4))},
                         {u"DataDetermina"_s, *dataDetermina},
                         {u"NumProtocollo"_s, campo(riga->at(6))},
                         {u"DATA_PROTOCOLLO"_s, *dataProtocollo},
                         {u"Totale"_s, totale},
                         {u"DataFile"_s, DataFile}});
    });
}

// This step writes records of type "C": four leading fields, the twelve query columns in order,
// then DataFile, which makes 17 fields.
bool mdCreaFileTrasm::ScriviRec_B(qint32 NumDoma) {
    return esegui(u"ScriviRec_B"_s, false, [&]() -> Esito {
        static const QString colonne =
            u"SELECT GrupOpe, Operatore, Componente, TipoCompo, CorsiCompo_Denominazione, "
            u"CodComune, Cap, Indirizzo, Tel, Fax, Email, Riferimento FROM "_s;
        std::optional<QList<db::Value>> riga;
        const auto prima = [&](const trasm::Riga& q) {
            if (riga)
                return;
            riga.emplace();
            for (int i = 0; i < 12; ++i)
                riga->append(q.valore(i));
        };
        // The legal seat among the sites holding editions; when it holds none, the applicant's own.
        db::Status st =
            leggi(m_db, colonne + u"QryCompoCorsi WHERE NumDoma=? AND TipoCompo='SL' ORDER BY Componente"_s,
                  {NumDoma}, prima);
        // The applicant's own seat is looked up only when the first query succeeded but found no
        // row.
        if (st.ok() && !riga)
            st = leggi(
                m_db,
                colonne +
                    u"QryCompo WHERE GrupOpe=? AND Operatore=? AND TipoCompo='SL' ORDER BY Componente"_s,
                {GrupOpeFile, OperatoreFile}, prima);
        if (!st.ok())
            return Esito::errore(st);
        if (!riga) {
            anomalia(u"ScriviRec_B"_s,
                     u"ANOMALIA: Sede Legale del Soggetto Attuatore non trovata. Impossibile continuare"_s);
            return Esito::segnalato();
        }
        const QString sede = u"record C (sede legale "_s + riga->at(2).toString() + u')';
        // A null group or operator refuses the record and names the missing field.
        if (riga->at(0).isNull())
            return Esito::rifiutato(testoMancante(sede, u"GrupOpe"_s));
        if (riga->at(1).isNull())
            return Esito::rifiutato(testoMancante(sede, u"Operatore"_s));
        // The seat's group and operator are kept in the object's members.
        GrupOpeRecord = riga->at(0).toString();
        OperatoreRecord = riga->at(1).toInt();
        static const char16_t* const nomi[] = {u"GrupOpe",       u"Operatore", u"Componente", u"TipoCompo",
                                               u"Denominazione", u"CodComune", u"Cap",        u"Indirizzo",
                                               u"Tel",           u"Fax",       u"Email",      u"Riferimento"};
        QList<Campo> campi{{u"Tipo"_s, u"C"_s},
                           {u"NumDoma"_s, campoDomanda(NumDoma)},
                           {u"CodiceFile"_s, CodiceFile},
                           {u"AnnoFile"_s, AnnoFile}};
        // riga holds exactly the twelve values read above, matching the twelve names in nomi.
        for (qsizetype i = 0; i < riga->size(); ++i)
            campi.append({QString::fromUtf16(nomi[i]), campo(riga->at(i))});
        campi.append({u"DataFile"_s, DataFile});
        return aggiungi(sede, campi);
    });
}

bool mdCreaFileTrasm::ScriviRec_F(qint32 NumDoma) {
    // Partners are the only records passed as retriable, so in debug mode a failed F step can be
    // run again.
    return scriviSoggetti(
        u"ScriviRec_F"_s, true, NumDoma, u"F"_s, u"I"_s,
        u"SELECT GrupOpe, Operatore, SedeInteressata, Corso, Denominazione, CodStato, Citta, "
        u"Indirizzo, Telefono, Fax, Email, PersonaRif FROM CorsiPartnerEstero WHERE NumDoma=? "
        u"ORDER BY SedeInteressata, Corso, Denominazione"_s);
}

bool mdCreaFileTrasm::ScriviRec_G(qint32 NumDoma) {
    // Subject records (type G) carry the kind "A" and are not retriable.
    return scriviSoggetti(
        u"ScriviRec_G"_s, false, NumDoma, u"G"_s, u"A"_s,
        u"SELECT GrupOpe, Operatore, SedeInteressata, Corso, Denominazione, Cod_Stato, Citta, "
        u"Indirizzo, AttivitaSvolta, Email FROM QrySoggettiInteressati WHERE NumDoma=? "
        u"ORDER BY SedeInteressata, Corso, Denominazione"_s);
}

namespace {
// The fields every F and G record begins with, before the query's columns.
constexpr qsizetype ColonneIniziali = 4;
const QString CambiaNomePartner =
    u"Il nome di un partner non si può modificare: nella scheda \"Sez. 2.3\" dell'edizione aggiungere il "
    u"partner con il nome corretto (\"Aggiungi riga\"), poi eliminare la riga con il nome attuale (\"Elimina "
    u"riga\") e ripetere l'operazione."_s;
} // namespace

// F and G: one record per partner or subject, every column of the query in its order, then the
// subject's kind and the file's date.
bool mdCreaFileTrasm::scriviSoggetti(const QString& procedura, bool riprovabile, qint32 NumDoma,
                                     const QString& record, const QString& tipo, const QString& sql) {
    return esegui(procedura, riprovabile, [&]() -> Esito {
        const QString applicazione = campoDomanda(NumDoma);
        Esito rifiuto;
        QStringList colonne; // the query's column names, read with its first row
        const bool partner = record == u"F"_s;
        const db::Status st = leggi(m_db, sql, {NumDoma}, [&](const trasm::Riga& q) {
            // leggi keeps delivering rows, so once a row has been refused or rejected, every later
            // row is skipped.
            if (rifiuto.tipo != Esito::Tipo::Ok)
                return;
            // The column names are read once, from the first row, and are used both as field names
            // and in the missing-value messages.
            if (colonne.isEmpty()) {
                for (int i = 0; i < q.colonne(); ++i)
                    colonne << q.nome(i);
            }
            // Columns 2 to 4: the edition's site and code, the partner's or subject's name.
            const auto descrizione = [&] {
                return u"record "_s + record + u" ("_s + (partner ? u"partner "_s : u"soggetto "_s) + u'"' +
                       campo(q.valore(4)) + u"\" dell'edizione "_s + q.valore(3).toString() +
                       u" della sede "_s + q.valore(2).toString() + u')';
            };
            // A partner with no name (column 4) is refused, and the message names that column.
            if (partner && mancante(q.valore(4))) {
                rifiuto = Esito::rifiutato(testoMancante(u"record F (partner dell'edizione "_s +
                                                             q.valore(3).toString() + u" della sede "_s +
                                                             q.valore(2).toString() + u')',
                                                         colonne.at(4)));
                return;
            }
            // The partner's country is chosen in its window; a subject's name is not refused, as
            // no window opens a subject without one (it is found by its name).
            if (partner && mancante(q.valore(5))) {
                rifiuto = Esito::rifiutato(testoMancante(descrizione(), colonne.at(5)));
                return;
            }
            QList<Campo> campi{{u"Tipo"_s, record},
                               {u"NumDoma"_s, applicazione},
                               {u"CodiceFile"_s, CodiceFile},
                               {u"AnnoFile"_s, AnnoFile}};
            for (qsizetype i = 0; i < colonne.size(); ++i)
                campi.append({colonne.at(i), campo(q.valore(i))});
            campi.append({u"Tipo"_s, tipo});
            campi.append({u"DataFile"_s, DataFile});
            // A partner's name is its key: the partner's window does not change it, and an edition's
            // only partner cannot be deleted first.
            rifiuto = partner ? aggiungi(descrizione, campi, ColonneIniziali + 4, CambiaNomePartner)
                              : aggiungi(descrizione, campi);
        });
        if (!st.ok())
            return Esito::errore(st);
        return rifiuto;
    });
}

// The line count is noted before the step, so any lines the step added are cut away before it is
// retried or abandoned. For example, three lines added and then a failure bring m_righe back to
// its earlier size.
bool mdCreaFileTrasm::esegui(const QString& procedura, bool riprovabile,
                             const std::function<Esito()>& passo) {
    const qsizetype inizio = m_righe.size();
    for (;;) {
        const Esito e = passo();
        if (e.tipo == Esito::Tipo::Ok)
            return true;
        m_righe.resize(inizio); // a retried or failed step leaves none of its lines
        // Segnalato means the step has already shown its own message, so nothing more is said.
        if (e.tipo == Esito::Tipo::Segnalato)
            return false;
        // A refused value is said once, with its record, field and character: no retry can mend it.
        if (e.tipo == Esito::Tipo::Rifiutato) {
            anomalia(procedura, e.stato.text);
            return false;
        }
        // Retrying is offered only in debug mode and only for retriable steps; otherwise the error
        // is shown once, and the chain stops.
        if (m_debug && riprovabile) {
            if (ui::chiediRiprova(m_ui, e.stato, TitoloBase + procedura))
                continue;
            return false;
        }
        mostraErrore(procedura, e.stato.number, e.stato.text);
        return false;
    }
}

void mdCreaFileTrasm::mostraErrore(const QString& procedura, int numero, const QString& descrizione) {
    // A non-negative number gets a leading blank in the place a minus sign would take, so 75 is
    // shown as " 75" and -1 as "-1".
    const QString n = numero < 0 ? QString::number(numero) : u' ' + QString::number(numero);
    m_ui.msgBox(u"Errore "_s + n + u" --> "_s + descrizione + u"\n\r"_s +
                    u"durante la creazione del file di trasmissione con i dati della domanda"_s,
                ui::Buttons::Ok, ui::Icon::Critical, TitoloBase + procedura);
}

void mdCreaFileTrasm::anomalia(const QString& procedura, const QString& testo) {
    // Shows the text as it is, with no error number, under the step's title.
    m_ui.msgBox(testo, ui::Buttons::Ok, ui::Icon::Critical, TitoloBase + procedura);
}

} // namespace exchange
