#include "exchange/mdCreaFileTrasm.h"

#include "core/AppState.h"
#include "core/Cancelletto.h"
#include "core/Services.h"
#include "core/VbConv.h"
#include "data/DE.h"
#include "data/Lookups.h"
#include "platform/db/Connection.h"
#include "platform/files/TextFile.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/Ui.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace exchange {

namespace {

const QString Programma = u"QD58VREL"_s;
const QString TitoloBase = u"Creazione file di trasmissione - "_s;
const QString Trailer = u"#Z#,#EOF#"_s;

// The classic numbers and texts of the failures the writer can meet outside the database.
constexpr int ErrNull = 94;
const QString TestoNull = u"Utilizzo non valido di Null"_s;
constexpr int ErrFile = 75;
const QString TestoFile = u"Errore di accesso al percorso/file"_s;

// Runs a SELECT with bound values and calls perRiga on each row.
db::Status leggi(db::Connection& db, const QString& sql, const QList<db::Value>& params,
                 const std::function<void(const QSqlQuery&)>& perRiga) {
    db::Status st;
    const std::shared_ptr<QSqlQuery> q = db.prepared(sql, &st);
    if (!q)
        return st.ok() ? db::Status::error(db::ErrorCode::Sql, sql) : st;
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, params.at(i).toSql());
    if (!q->exec()) {
        st = db::Connection::statusFromError(q->lastError());
        q->finish();
        return st;
    }
    while (q->next())
        perRiga(*q);
    if (q->lastError().isValid())
        st = db::Connection::statusFromError(q->lastError());
    q->finish(); // no read lock outlives the step
    return st;
}

db::Value valore(const QSqlQuery& q, int i) {
    return db::Value::fromVariant(q.value(i));
}

// A column's plain text form. Text has "#", CR and LF turned into blanks, so that every field
// stays one field on one line.
QString campo(const db::Value& v) {
    switch (v.type()) {
    case db::Value::Type::Null:
        return {};
    case db::Value::Type::Text:
        return core::PulisciTesto(v.toString());
    case db::Value::Type::Int:
        return QString::number(v.toInt());
    case db::Value::Type::Double:
        return TestoQuantita(v.toDouble());
    case db::Value::Type::Bool:
        return v.toBool() ? u"-1"_s : u"0"_s;
    case db::Value::Type::Date:
        return v.toDate().toString(u"yyyyMMdd"_s);
    }
    return {};
}

// A date column as "yyyymmdd"; Null gives the empty text, a text that is no date an error.
std::optional<QString> campoData(const db::Value& v) {
    if (v.isNull())
        return QString();
    QDate d;
    if (v.isText()) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return QString();
        d = QDate::fromString(t.left(10), Qt::ISODate);
    }
    if (!d.isValid())
        d = v.toDate();
    if (!d.isValid())
        return std::nullopt;
    return core::formatDate(d, u"yyyymmdd");
}

// An edition's seat and code as one key.
QString chiaveCorso(const db::Value& sede, const db::Value& corso) {
    return QString::number(sede.toInt()) + u'|' + corso.toString();
}

enum class Layout { Nessuno, Cinque, Tre, Quattro };

Layout layoutDi(int codSpesa) {
    switch (codSpesa) {
    case 32:
    case 33:
    case 34:
    case 35:
    case 26:
        return Layout::Cinque;
    case 14:
    case 15:
    case 27:
    case 30:
    case 31:
        return Layout::Tre;
    case 8:
    case 28:
    case 29:
        return Layout::Quattro;
    default:
        return Layout::Nessuno;
    }
}

} // namespace

QString VirgolaInPunto(const QString& testo) {
    if (testo.size() < 2)
        return testo;
    const qsizetype i = QStringView(testo).first(testo.size() - 1).indexOf(u',');
    if (i < 0)
        return testo;
    QString out = testo;
    out[i] = u'.';
    return out;
}

QString TestoImporto(double valore) {
    // Whole cents (the usual case) need no rounding.
    const double centesimi = valore * 100.0;
    if (std::fabs(valore) < 1e12 && centesimi == std::trunc(centesimi)) {
        const qint64 c = qint64(std::fabs(centesimi));
        const QString testo =
            QString::number(c / 100) + u'.' + QString::number(c % 100).rightJustified(2, u'0');
        return c != 0 && valore < 0 ? u'-' + testo : testo;
    }
    return VirgolaInPunto(core::formatNumber(valore, u"###########0.00"));
}

QString TestoQuantita(double valore) {
    if (!std::isfinite(valore))
        return {};
    if (valore == 0.0)
        return u"0"_s;
    // Whole numbers and most others print the same in Qt's general form; only an exponent is rewritten.
    if (std::fabs(valore) < 1e15 && valore == std::trunc(valore))
        return QString::number(qint64(valore));
    const QString g = QString::number(valore, 'g', 15);
    if (!g.contains(u'e'))
        return g;
    // "d.dddddddddddddde[+-]x": the 15 significant digits and the exponent, in the C locale.
    const QString e = QString::number(std::fabs(valore), 'e', 14);
    const qsizetype posE = e.indexOf(u'e');
    QString cifre = e.left(1) + e.mid(2, posE - 2);
    const int esponente = e.mid(posE + 1).toInt();
    while (cifre.size() > 1 && cifre.endsWith(u'0'))
        cifre.chop(1);
    QString out;
    if (esponente < 0) {
        out = u"0."_s + QString(-esponente - 1, u'0') + cifre;
    } else if (cifre.size() <= esponente + 1) {
        out = cifre + QString(esponente + 1 - cifre.size(), u'0');
    } else {
        out = cifre.left(esponente + 1) + u'.' + cifre.mid(esponente + 1);
    }
    return valore < 0 ? u'-' + out : out;
}

QString BoolToSN(bool valore) {
    return valore ? u"S"_s : u"N"_s;
}

std::optional<QString> ScriviBloccoSpesa(const std::optional<RigaSpesa>& riga, int codSpesa,
                                         db::Status* errore) {
    const Layout layout = layoutDi(codSpesa);
    if (layout == Layout::Nessuno)
        return QString();
    if (!riga) {
        switch (layout) {
        case Layout::Cinque:
            return u"#0#,#0#,#0#,#0#,#0.00#,"_s;
        case Layout::Tre:
            return u"#0#,#0#,#0.00#,"_s;
        case Layout::Quattro:
            return u"#0#,#0#,#0#,#0.00#,"_s;
        case Layout::Nessuno:
            break;
        }
        return QString();
    }
    const auto nullo = [&](const QString& colonna) -> std::optional<QString> {
        if (errore)
            *errore = db::Status::error(db::ErrorCode::BadValue, ErrNull,
                                        TestoNull + u" ("_s + colonna + u", spesa 42-"_s +
                                            QString::number(codSpesa) + u')');
        return std::nullopt;
    };
    if (layout == Layout::Cinque && riga->Ore.isNull())
        return nullo(u"Ore"_s);
    if (riga->UCS.isNull())
        return nullo(u"UCS"_s);
    if (riga->TotaleSpesa.isNull())
        return nullo(u"TotaleSpesa"_s);

    QStringList campi;
    if (layout != Layout::Tre)
        campi << campo(riga->Giorni);
    if (layout == Layout::Cinque)
        campi << TestoQuantita(riga->Ore.toDouble());
    campi << campo(riga->Dest) << TestoQuantita(riga->UCS.toDouble())
          << TestoImporto(riga->TotaleSpesa.toDouble());
    QString out;
    for (const QString& c : campi)
        out += u'#' + c + u"#,"_s;
    return out;
}

mdCreaFileTrasm::mdCreaFileTrasm(ui::Ui& ui, db::Connection& db, QString percorsoProgramma, bool debug)
    : m_ui(ui)
    , m_db(db)
    , m_cartella(std::move(percorsoProgramma))
    , m_debug(debug) {
    if (!m_cartella.isEmpty() && !m_cartella.endsWith(u'/') && !m_cartella.endsWith(u'\\'))
        m_cartella += u'/';
}

mdCreaFileTrasm::mdCreaFileTrasm(core::Services& servizi, const core::AppState& stato)
    : mdCreaFileTrasm(*servizi.ui, servizi.de->CorsiDB(), stato.PercorsoProgramma, stato.Debug) {}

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
    DataFile = core::formatDate(m_data.isValid() ? m_data : QDate::currentDate(), u"yyyymmdd");
    m_righe.clear();

    const QString percorso = percorsoFile(nome);
    const auto fallisci = [&](int numero, const QString& descrizione) {
        mostraErrore(u"Nomina_e_Crea"_s, numero, descrizione);
        m_righe.clear();
        // Nothing of this creation may be taken for a finished file.
        if (!files::removeFile(percorso))
            qWarning("Impossibile rimuovere %s", qPrintable(percorso));
        return QString();
    };

    const bool scritti = ScriviRec_Z(NumDoma) && ScriviRec_A(NumDoma) && ScriviRec_B(NumDoma) &&
                         ScriviRec_E(NumDoma) && ScriviRec_F(NumDoma) && ScriviRec_G(NumDoma);
    if (!scritti)
        return fallisci(0, QString());
    m_righe << Trailer;
    // Written under a temporary name and renamed into place once complete.
    if (!files::writeLines(percorso, m_righe))
        return fallisci(ErrFile, TestoFile);
    m_righe.clear();
    return nome;
}

QString mdCreaFileTrasm::NomeFile(qint32 NumDoma) {
    GrupOpeFile.clear();
    OperatoreFile = 0;
    const db::Status st = leggi(m_db, u"SELECT GrupOpe, Operatore FROM Domande WHERE NumDoma=?"_s, {NumDoma},
                                [&](const QSqlQuery& q) {
                                    GrupOpeFile = valore(q, 0).toString();
                                    OperatoreFile = valore(q, 1).toInt();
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
    return QString::number(qint64(numDoma) + 1000000);
}

void mdCreaFileTrasm::aggiungi(const QStringList& campi) {
    m_righe << u'#' + campi.join(u"#,#"_s) + u'#';
}

bool mdCreaFileTrasm::ScriviRec_Z(qint32 NumDoma) {
    return esegui(u"ScriviRec_Z"_s, false, [&] {
        aggiungi({u"Z"_s, u"VRK_ALLEGATO_PROPOSTA_CORSI_EDIZIONI_TESSIRA_VREL_2019"_s, CodiceFile, AnnoFile,
                  core::PulisciTesto(GrupOpeFile), QString::number(OperatoreFile), u"RP"_s,
                  campoDomanda(NumDoma), DataFile});
        return Esito::ok();
    });
}

bool mdCreaFileTrasm::ScriviRec_A(qint32 NumDoma) {
    return esegui(u"ScriviRec_A"_s, false, [&]() -> Esito {
        std::optional<QList<db::Value>> riga;
        const db::Status st = leggi(
            m_db,
            u"SELECT GrupOpe, Operatore, IdProgetto, SottoFase, NumDetermina, DataDetermina, NumProtocollo, "
            u"DATA_PROTOCOLLO FROM QryDomande WHERE NumDoma=?"_s,
            {NumDoma}, [&](const QSqlQuery& q) {
                if (riga)
                    return;
                riga.emplace();
                for (int i = 0; i < 8; ++i)
                    riga->append(valore(q, i));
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
        if (!dataDetermina || !dataProtocollo)
            return Esito::errore(db::Status::error(db::ErrorCode::BadValue, 13,
                                                   u"Tipo non corrispondente (data non valida)"_s));
        // The total of the application being written, whatever application is current.
        const data::Totale<double> costo = data::TotaleCostoCorsi(m_db, NumDoma);
        if (!costo.ok())
            return Esito::errore(costo.stato);
        const QString totale = TestoImporto(costo.valore);
        aggiungi({u"A"_s, campoDomanda(NumDoma), CodiceFile, AnnoFile, campo(riga->at(0)), campo(riga->at(1)),
                  core::PulisciTesto(EmailMittente), campo(riga->at(2)), campo(riga->at(3)),
                  campo(riga->at(4)), *dataDetermina, campo(riga->at(6)), *dataProtocollo, totale, DataFile});
        return Esito::ok();
    });
}

bool mdCreaFileTrasm::ScriviRec_B(qint32 NumDoma) {
    return esegui(u"ScriviRec_B"_s, false, [&]() -> Esito {
        static const QString colonne =
            u"SELECT GrupOpe, Operatore, Componente, TipoCompo, CorsiCompo_Denominazione, "
            u"CodComune, Cap, Indirizzo, Tel, Fax, Email, Riferimento FROM "_s;
        std::optional<QList<db::Value>> riga;
        const auto prima = [&](const QSqlQuery& q) {
            if (riga)
                return;
            riga.emplace();
            for (int i = 0; i < 12; ++i)
                riga->append(valore(q, i));
        };
        // The legal seat among the sites holding editions; when it holds none, the applicant's own.
        db::Status st =
            leggi(m_db, colonne + u"QryCompoCorsi WHERE NumDoma=? AND TipoCompo='SL' ORDER BY Componente"_s,
                  {NumDoma}, prima);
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
        if (riga->at(0).isNull() || riga->at(1).isNull())
            return Esito::errore(db::Status::error(db::ErrorCode::BadValue, ErrNull, TestoNull));
        GrupOpeRecord = riga->at(0).toString();
        OperatoreRecord = riga->at(1).toInt();
        QStringList campi{u"C"_s, campoDomanda(NumDoma), CodiceFile, AnnoFile};
        for (const db::Value& v : *riga)
            campi << campo(v);
        campi << DataFile;
        aggiungi(campi);
        return Esito::ok();
    });
}

mdCreaFileTrasm::Esito mdCreaFileTrasm::blocchiSpesa(qint32 numDoma, const db::Value& sede,
                                                     const db::Value& corso, const SpeseCorso& lette,
                                                     QString& blocchi) {
    SpeseCorso righe = lette;
    db::Status st;
    for (;;) {
        db::Status st = leggi(m_db,
                              u"SELECT CodSpesa, Giorni, Ore, Dest, UCS, TotaleSpesa FROM CorsiPropSpese "
                              u"WHERE NumDoma=? AND SedeInteressata=? AND Corso=? AND CodCentro=42"_s,
                              {numDoma, sede, corso}, [&](const QSqlQuery& q) {
                                  const int cod = int(valore(q, 0).toInt());
                                  if (!righe.contains(cod))
                                      righe.insert(cod, RigaSpesa{valore(q, 1), valore(q, 2), valore(q, 3),
                                                                  valore(q, 4), valore(q, 5)});
                              });
        blocchi.clear();
        for (int i = 0; st.ok() && i < 12; ++i) {
            const int cod = CodiciBlocchi[i];
            const auto it = righe.constFind(cod);
            const std::optional<QString> b = ScriviBloccoSpesa(
                it == righe.constEnd() ? std::nullopt : std::optional<RigaSpesa>(*it), cod, &st);
            if (b)
                blocchi += *b;
        }
        if (st.ok())
            return Esito::ok();
        if (m_debug) {
            if (ui::chiediRiprova(m_ui, st, u"Errore Bloccante"_s)) {
                // The retry reads the edition's lines again.
                righe.clear();
                st = leggi(m_db,
                           u"SELECT CodSpesa, Giorni, Ore, Dest, UCS, TotaleSpesa FROM CorsiPropSpese "
                           u"WHERE NumDoma=? AND SedeInteressata=? AND Corso=? AND CodCentro=42"_s,
                           {numDoma, sede, corso}, [&](const QSqlQuery& q) {
                               const int cod = int(valore(q, 0).toInt());
                               if (!righe.contains(cod))
                                   righe.insert(cod, RigaSpesa{valore(q, 1), valore(q, 2), valore(q, 3),
                                                               valore(q, 4), valore(q, 5)});
                           });
                continue;
            }
        } else {
            m_ui.msgBox(u"Errore durante la creazione del file da trasmettere"_s, ui::Buttons::Ok,
                        ui::Icon::Critical, u"Errore Bloccante"_s);
        }
        return Esito::segnalato();
    }
}

bool mdCreaFileTrasm::ScriviRec_E(qint32 NumDoma) {
    return esegui(u"ScriviRec_E"_s, false, [&]() -> Esito {
        // Read whole first, so no cursor stays open while a box waits for the user.
        std::vector<QList<db::Value>> corsi;
        const db::Status st =
            leggi(m_db,
                  u"SELECT SedeInteressata, Corso, IdMacrocorso, codStato, DenCorso, DenSottotitolo, "
                  u"CodAsse, CodMisura, "
                  u"CodAzione, CodCert, CodDest, GI, NumAll3 FROM CorsiProp WHERE NumDoma=? "
                  u"ORDER BY SedeInteressata, Corso"_s,
                  {NumDoma}, [&](const QSqlQuery& q) {
                      QList<db::Value> r;
                      r.reserve(13);
                      for (int i = 0; i < 13; ++i)
                          r.append(valore(q, i));
                      corsi.push_back(std::move(r));
                  });
        if (!st.ok())
            return Esito::errore(st);
        if (corsi.empty()) {
            anomalia(u"ScriviRec_E"_s, u"ANOMALIA: nessun corso trovato. Impossibile continuare"_s);
            return Esito::segnalato();
        }
        // Every expense line of centre 42 of the application, by edition.
        QHash<QString, SpeseCorso> spese;
        const db::Status stSpese =
            leggi(m_db,
                  u"SELECT SedeInteressata, Corso, CodSpesa, Giorni, Ore, Dest, UCS, TotaleSpesa FROM "
                  u"CorsiPropSpese "
                  u"WHERE NumDoma=? AND CodCentro=42"_s,
                  {NumDoma}, [&](const QSqlQuery& q) {
                      SpeseCorso& righe = spese[chiaveCorso(valore(q, 0), valore(q, 1))];
                      const int cod = int(valore(q, 2).toInt());
                      if (!righe.contains(cod))
                          righe.insert(cod, RigaSpesa{valore(q, 3), valore(q, 4), valore(q, 5), valore(q, 6),
                                                      valore(q, 7)});
                  });
        if (!stSpese.ok())
            return Esito::errore(stSpese);
        const SpeseCorso nessuna;
        const QString applicazione = campoDomanda(NumDoma);
        const QString gruppo = core::PulisciTesto(GrupOpeRecord);
        const QString operatore = QString::number(OperatoreRecord);
        QString blocchi;
        for (const QList<db::Value>& c : corsi) {
            const auto lette = spese.constFind(chiaveCorso(c.at(0), c.at(1)));
            const Esito e = blocchiSpesa(NumDoma, c.at(0), c.at(1),
                                         lette == spese.constEnd() ? nessuna : *lette, blocchi);
            if (e.tipo != Esito::Tipo::Ok)
                return e;
            const QString azione = c.at(8).toString();
            const QString tipoAzione = azione.isEmpty() ? u"0"_s : azione.right(1) + u'0';
            QString riga = u"#E#,#"_s;
            riga.reserve(512);
            const QStringList testa{applicazione,
                                    CodiceFile,
                                    AnnoFile,
                                    gruppo,
                                    operatore,
                                    campo(c.at(0)),
                                    campo(c.at(1)),
                                    campo(c.at(2)),
                                    campo(c.at(3)),
                                    campo(c.at(4)),
                                    campo(c.at(5)),
                                    campo(c.at(6)),
                                    campo(c.at(7)),
                                    campo(c.at(8)),
                                    campo(c.at(9)),
                                    campo(c.at(10)),
                                    BoolToSN(c.at(11).toBool()),
                                    campo(c.at(12))};
            riga += testa.join(u"#,#"_s);
            riga += u"#,"_s + blocchi + u'#' + tipoAzione + u"#,#"_s + DataFile + u'#';
            m_righe << riga;
        }
        return Esito::ok();
    });
}

bool mdCreaFileTrasm::ScriviRec_F(qint32 NumDoma) {
    return scriviSoggetti(
        u"ScriviRec_F"_s, true, NumDoma, u"F"_s, u"I"_s,
        u"SELECT GrupOpe, Operatore, SedeInteressata, Corso, Denominazione, CodStato, Citta, "
        u"Indirizzo, Telefono, Fax, Email, PersonaRif FROM CorsiPartnerEstero WHERE NumDoma=? "
        u"ORDER BY SedeInteressata, Corso, Denominazione"_s);
}

bool mdCreaFileTrasm::ScriviRec_G(qint32 NumDoma) {
    return scriviSoggetti(
        u"ScriviRec_G"_s, false, NumDoma, u"G"_s, u"A"_s,
        u"SELECT GrupOpe, Operatore, SedeInteressata, Corso, Denominazione, Cod_Stato, Citta, "
        u"Indirizzo, AttivitaSvolta, Email FROM QrySoggettiInteressati WHERE NumDoma=? "
        u"ORDER BY SedeInteressata, Corso, Denominazione"_s);
}

// F and G: one record per partner or subject, every column of the query in its order, then the
// subject's kind and the file's date.
bool mdCreaFileTrasm::scriviSoggetti(const QString& procedura, bool riprovabile, qint32 NumDoma,
                                     const QString& record, const QString& tipo, const QString& sql) {
    return esegui(procedura, riprovabile, [&]() -> Esito {
        const QString applicazione = campoDomanda(NumDoma);
        const db::Status st = leggi(m_db, sql, {NumDoma}, [&](const QSqlQuery& q) {
            QStringList campi{record, applicazione, CodiceFile, AnnoFile};
            const int n = q.record().count();
            for (int i = 0; i < n; ++i)
                campi << campo(valore(q, i));
            campi << tipo << DataFile;
            aggiungi(campi);
        });
        return st.ok() ? Esito::ok() : Esito::errore(st);
    });
}

bool mdCreaFileTrasm::esegui(const QString& procedura, bool riprovabile,
                             const std::function<Esito()>& passo) {
    const qsizetype inizio = m_righe.size();
    for (;;) {
        const Esito e = passo();
        if (e.tipo == Esito::Tipo::Ok)
            return true;
        m_righe.resize(inizio); // a retried or failed step leaves none of its lines
        if (e.tipo == Esito::Tipo::Segnalato)
            return false;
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
    const QString n = numero < 0 ? QString::number(numero) : u' ' + QString::number(numero);
    m_ui.msgBox(u"Errore "_s + n + u" --> "_s + descrizione + u"\n\r"_s +
                    u"durante la creazione del file di trasmissione con i dati della domanda"_s,
                ui::Buttons::Ok, ui::Icon::Critical, TitoloBase + procedura);
}

void mdCreaFileTrasm::anomalia(const QString& procedura, const QString& testo) {
    m_ui.msgBox(testo, ui::Buttons::Ok, ui::Icon::Critical, TitoloBase + procedura);
}

} // namespace exchange
