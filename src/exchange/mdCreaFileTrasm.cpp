#include "exchange/mdCreaFileTrasm.h"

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
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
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

// The refusal of a required value that is missing.
QString testoMancante(const QString& record, const QString& campo) {
    return u"Il file di trasmissione non può essere creato: nel "_s + record + u" il campo "_s + campo +
           u" non è compilato.\r\nCompilarlo e ripetere l'operazione."_s;
}

// Null or blank: a value the administration needs cannot be written empty.
bool mancante(const db::Value& v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

QString descriviCorso(const QString& tipo, const db::Value& sede, const db::Value& corso) {
    return tipo + u" (edizione "_s + corso.toString() + u" della sede "_s + sede.toString() + u')';
}

// An edition's site and code as one key, equal where the database finds them equal: the code's
// column compares without regard to ASCII case.
QString chiaveCorso(const db::Value& sede, const db::Value& corso) {
    QString codice = corso.toString();
    if (std::any_of(codice.cbegin(), codice.cend(), [](QChar c) { return c >= u'a' && c <= u'z'; })) {
        for (QChar& c : codice)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return QString::number(sede.toInt()) + u'|' + codice;
}

// The SELECT list of an edition's expense lines.
const QString SqlSpeseCorso = u"SELECT CodSpesa, Giorni, Ore, Dest, UCS, TotaleSpesa FROM CorsiPropSpese "
                              u"WHERE NumDoma=? AND SedeInteressata=? AND Corso=? AND CodCentro=42"_s;

// The file's bytes: each line in Windows-1252 followed by CR LF. The characters Latin-1 and
// Windows-1252 share are copied as they are; any other goes through the common encoder.
QByteArray codificaRighe(const QStringList& righe) {
    qsizetype n = 0;
    for (const QString& r : righe)
        n += r.size() + 2;
    QByteArray out(n, Qt::Uninitialized);
    char* p = out.data();
    for (const QString& r : righe) {
        const auto* c = reinterpret_cast<const char16_t*>(r.constData());
        const char16_t* const fine = c + r.size();
        while (c < fine) {
            if (*c < 0x80 || (*c >= 0xA0 && *c <= 0xFF)) {
                *p++ = char(*c++);
                continue;
            }
            // A pair of surrogates is one character, and becomes one byte.
            const qsizetype k =
                QChar::isHighSurrogate(*c) && c + 1 < fine && QChar::isLowSurrogate(c[1]) ? 2 : 1;
            const QByteArray b = files::toCp1252(QStringView(c, k));
            std::memcpy(p, b.constData(), size_t(b.size()));
            p += b.size();
            c += k;
        }
        *p++ = '\r';
        *p++ = '\n';
    }
    out.truncate(p - out.constData());
    return out;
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
    // Whole numbers need no rounding.
    if (std::fabs(valore) < 1e15 && valore == std::trunc(valore))
        return QString::number(qint64(valore));
    // The shortest digits that read back as the value: with 15 significant digits or fewer they are
    // the value rounded to 15 digits. Longer ones are rounded below (a tie goes away from zero).
    char breve[48];
    const std::to_chars_result r =
        std::to_chars(breve, breve + sizeof breve, valore, std::chars_format::fixed);
    if (r.ec == std::errc()) {
        const char* const prima = std::find_if(breve, r.ptr, [](char c) { return c >= '1' && c <= '9'; });
        const auto cifre = std::count_if(prima, static_cast<const char*>(r.ptr),
                                         [](char c) { return c >= '0' && c <= '9'; });
        if (cifre <= 15)
            return QString::fromLatin1(breve, r.ptr - breve);
    }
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

bool aggiungiBloccoSpesa(QString& out, const RigaSpesa* riga, int codSpesa, db::Status* errore) {
    const Layout layout = layoutDi(codSpesa);
    if (layout == Layout::Nessuno)
        return true;
    if (!riga) {
        switch (layout) {
        case Layout::Cinque:
            out += u"#0#,#0#,#0#,#0#,#0.00#,"_s;
            break;
        case Layout::Tre:
            out += u"#0#,#0#,#0.00#,"_s;
            break;
        case Layout::Quattro:
            out += u"#0#,#0#,#0#,#0.00#,"_s;
            break;
        case Layout::Nessuno:
            break;
        }
        return true;
    }
    const auto nullo = [&](const QString& colonna) {
        if (errore)
            *errore = db::Status::error(db::ErrorCode::BadValue, ErrNull,
                                        TestoNull + u" ("_s + colonna + u", spesa 42-"_s +
                                            QString::number(codSpesa) + u')');
        return false;
    };
    if (layout == Layout::Cinque && riga->Ore.isNull())
        return nullo(u"Ore"_s);
    if (riga->UCS.isNull())
        return nullo(u"UCS"_s);
    if (riga->TotaleSpesa.isNull())
        return nullo(u"TotaleSpesa"_s);

    const auto aggiungiCampo = [&out](const QString& testo) {
        out += u'#';
        out += testo;
        out += u"#,"_s;
    };
    if (layout != Layout::Tre)
        aggiungiCampo(campo(riga->Giorni));
    if (layout == Layout::Cinque)
        aggiungiCampo(TestoQuantita(riga->Ore.toDouble()));
    aggiungiCampo(campo(riga->Dest));
    aggiungiCampo(TestoQuantita(riga->UCS.toDouble()));
    aggiungiCampo(TestoImporto(riga->TotaleSpesa.toDouble()));
    return true;
}

std::optional<QString> ScriviBloccoSpesa(const std::optional<RigaSpesa>& riga, int codSpesa,
                                         db::Status* errore) {
    QString out;
    if (!aggiungiBloccoSpesa(out, riga ? &*riga : nullptr, codSpesa, errore))
        return std::nullopt;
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
    m_rifiutato = false;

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
    if (!scritti) {
        if (!m_rifiutato)
            return fallisci(0, QString());
        // The refusal has said what and where; an empty "Errore 0" would add nothing.
        m_righe.clear();
        if (!files::removeFile(percorso))
            qWarning("Impossibile rimuovere %s", qPrintable(percorso));
        return {};
    }
    m_righe << Trailer;
    const QByteArray contenuto = codificaRighe(m_righe);
    // Written under a temporary name, checked and renamed into place once complete.
    files::rimuoviScrittureInterrotte(m_cartella);
    const qsizetype dimensione = contenuto.size();
    const QString errore = files::scriviFileSicuro(percorso, contenuto, [dimensione](const QString& t) {
        return QFileInfo(t).size() == dimensione ? QString() : u"file incompleto"_s;
    });
    if (!errore.isEmpty())
        return fallisci(ErrFile, TestoFile + u": "_s + errore);
    m_righe.clear();
    return nome;
}

QString mdCreaFileTrasm::NomeFile(qint32 NumDoma) {
    GrupOpeFile.clear();
    OperatoreFile = 0;
    bool senzaOperatore = false;
    const db::Status st = leggi(m_db, u"SELECT GrupOpe, Operatore FROM Domande WHERE NumDoma=?"_s, {NumDoma},
                                [&](const QSqlQuery& q) {
                                    GrupOpeFile = valore(q, 0).toString();
                                    OperatoreFile = valore(q, 1).toInt();
                                    senzaOperatore = mancante(valore(q, 1));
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

mdCreaFileTrasm::Esito mdCreaFileTrasm::aggiungi(const QString& record, const QList<Campo>& campi) {
    QString riga = u"#"_s;
    for (qsizetype i = 0; i < campi.size(); ++i) {
        const Campo& c = campi.at(i);
        const qsizetype pos = files::firstNonCp1252(c.testo);
        if (pos >= 0) {
            const char32_t cp = QStringView(c.testo).mid(pos).toUcs4().value(0);
            return Esito::rifiutato(u"Il file di trasmissione non può essere creato: nel "_s + record +
                                    u" il campo "_s + c.nome + u" contiene il carattere \""_s +
                                    QString::fromUcs4(&cp, 1) + u"\" (U+"_s +
                                    QString::number(uint(cp), 16).toUpper().rightJustified(4, u'0') +
                                    u"), che il file non può contenere (codifica Windows-1252).\r\n"_s
                                    u"Sostituirlo nel dato e ripetere l'operazione."_s);
        }
        if (i > 0)
            riga += u"#,#"_s;
        riga += c.testo;
    }
    m_righe << riga + u'#';
    return Esito::ok();
}

bool mdCreaFileTrasm::ScriviRec_Z(qint32 NumDoma) {
    return esegui(u"ScriviRec_Z"_s, false, [&] {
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
        const QString sede = u"record C (sede legale "_s + riga->at(2).toString() + u')';
        if (riga->at(0).isNull())
            return Esito::rifiutato(testoMancante(sede, u"GrupOpe"_s));
        if (riga->at(1).isNull())
            return Esito::rifiutato(testoMancante(sede, u"Operatore"_s));
        GrupOpeRecord = riga->at(0).toString();
        OperatoreRecord = riga->at(1).toInt();
        static const char16_t* const nomi[] = {u"GrupOpe",       u"Operatore", u"Componente", u"TipoCompo",
                                               u"Denominazione", u"CodComune", u"Cap",        u"Indirizzo",
                                               u"Tel",           u"Fax",       u"Email",      u"Riferimento"};
        QList<Campo> campi{{u"Tipo"_s, u"C"_s},
                           {u"NumDoma"_s, campoDomanda(NumDoma)},
                           {u"CodiceFile"_s, CodiceFile},
                           {u"AnnoFile"_s, AnnoFile}};
        for (qsizetype i = 0; i < riga->size(); ++i)
            campi.append({QString::fromUtf16(nomi[i]), campo(riga->at(i))});
        campi.append({u"DataFile"_s, DataFile});
        return aggiungi(sede, campi);
    });
}

mdCreaFileTrasm::Esito mdCreaFileTrasm::blocchiSpesa(qint32 numDoma, const db::Value& sede,
                                                     const db::Value& corso, const SpeseCorso& lette,
                                                     QString& blocchi) {
    const SpeseCorso* righe = &lette;
    SpeseCorso rilette;
    db::Status st;
    for (;;) {
        blocchi.clear();
        for (int i = 0; st.ok() && i < 12; ++i) {
            const int cod = CodiciBlocchi[i];
            const auto it = righe->constFind(cod);
            if (!aggiungiBloccoSpesa(blocchi, it == righe->constEnd() ? nullptr : &*it, cod, &st))
                break;
        }
        if (st.ok())
            return Esito::ok();
        if (m_debug) {
            if (ui::chiediRiprova(m_ui, st, u"Errore Bloccante"_s)) {
                // The retry reads the edition's lines again; a failed read is asked about in turn.
                rilette.clear();
                st = leggi(m_db, SqlSpeseCorso, {numDoma, sede, corso}, [&](const QSqlQuery& q) {
                    const int cod = int(valore(q, 0).toInt());
                    if (!rilette.contains(cod))
                        rilette.insert(cod, RigaSpesa{valore(q, 1), valore(q, 2), valore(q, 3), valore(q, 4),
                                                      valore(q, 5)});
                });
                righe = &rilette;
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
            const QString record = descriviCorso(u"record E"_s, c.at(0), c.at(1));
            if (mancante(c.at(3)))
                return Esito::rifiutato(testoMancante(record, u"CodStato"_s));
            if (mancante(c.at(4)))
                return Esito::rifiutato(testoMancante(record, u"DenCorso"_s));
            const QString azione = c.at(8).toString();
            const QString tipoAzione = azione.isEmpty() ? u"0"_s : azione.right(1) + u'0';
            static const char16_t* const nomi[] = {u"SedeInteressata", u"Corso",     u"IdMacrocorso",
                                                   u"CodStato",        u"DenCorso",  u"DenSottotitolo",
                                                   u"CodAsse",         u"CodMisura", u"CodAzione",
                                                   u"CodCert",         u"CodDest"};
            QStringList testa{applicazione, CodiceFile, AnnoFile, gruppo, operatore};
            for (int i = 0; i < 11; ++i) {
                const QString t = campo(c.at(i));
                const qsizetype pos = files::firstNonCp1252(t);
                if (pos >= 0) {
                    // The same refusal as every other record's.
                    return aggiungi(record, {{QString::fromUtf16(nomi[i]), t}});
                }
                testa << t;
            }
            testa << BoolToSN(c.at(11).toBool()) << campo(c.at(12));
            QString riga = u"#E#,#"_s;
            riga.reserve(512);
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
        Esito rifiuto;
        QStringList colonne; // the query's column names, read with its first row
        const db::Status st = leggi(m_db, sql, {NumDoma}, [&](const QSqlQuery& q) {
            if (rifiuto.tipo != Esito::Tipo::Ok)
                return;
            if (colonne.isEmpty()) {
                const QSqlRecord r = q.record();
                for (int i = 0; i < r.count(); ++i)
                    colonne << r.fieldName(i);
            }
            // Columns 2 to 4: the edition's site and code, the partner's or subject's name.
            const QString chi = (record == u"F"_s ? u"partner "_s : u"soggetto "_s) + u'"' +
                                campo(valore(q, 4)) + u"\" dell'edizione "_s + valore(q, 3).toString() +
                                u" della sede "_s + valore(q, 2).toString();
            const QString descrizione = u"record "_s + record + u" ("_s + chi + u')';
            if (record == u"F"_s && mancante(valore(q, 4))) {
                rifiuto = Esito::rifiutato(testoMancante(u"record F (partner dell'edizione "_s +
                                                             valore(q, 3).toString() + u" della sede "_s +
                                                             valore(q, 2).toString() + u')',
                                                         colonne.at(4)));
                return;
            }
            QList<Campo> campi{{u"Tipo"_s, record},
                               {u"NumDoma"_s, applicazione},
                               {u"CodiceFile"_s, CodiceFile},
                               {u"AnnoFile"_s, AnnoFile}};
            for (qsizetype i = 0; i < colonne.size(); ++i)
                campi.append({colonne.at(i), campo(valore(q, i))});
            campi.append({u"Tipo"_s, tipo});
            campi.append({u"DataFile"_s, DataFile});
            rifiuto = aggiungi(descrizione, campi);
        });
        if (!st.ok())
            return Esito::errore(st);
        return rifiuto;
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
        // A refused value is said once, with its record, field and character: no retry can mend it.
        if (e.tipo == Esito::Tipo::Rifiutato) {
            anomalia(procedura, e.stato.text);
            m_rifiutato = true;
            return false;
        }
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
