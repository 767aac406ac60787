/*
 * Fills the documents of one course edition: its sheet, its expense table, one sheet per partner
 * and one per subject. Each `SchedeEdizione` method hands a template name and a filler to
 * `MotoreStampa::produci`, so the numbering, header, output and stop checks stay with the engine.
 * The fillers are free functions that take the open document and the rows. `riempiSpese` reports
 * errors through a callback instead of the engine. The heading of the partner and subject sheets
 * is read again from the database for each document by `testataMotore`. A fixed table maps action
 * keys to a short code and a name.
 */
#include "printing/SchedeEdizione.h"
#include "printing/Caratteri.h"

#include "core/AppState.h"
#include "core/VbConv.h"
#include "data/Lookups.h"
#include "platform/doc/Documento.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

// Used both for each expense row's amount and for the total, so the two match in form.
const QString FormatoImporto = u"#,###,###,##0.00"_s;

struct Azione {
    const char16_t* chiave;
    const char16_t* codice;
    const char16_t* nome;
};
// Keys must equal the result of `chiaveAzione` exactly. Any other key gets no code and no name.
constexpr Azione Azioni[] = {{u"3.10IV.12.03.01", u"A1", u"TIROCINIO"},
                             {u"3.10IV.12.03.02", u"A2", u"CORSO FORMAZ. TRANSNAZ."},
                             {u"3.10IV.12.03.03", u"A3", u"VISITA DI STUDIO"}};

// Every value is written in Arial 10; only bold varies.
void metti(doc::Documento& d, const QString& testo, const QString& segnaposto, bool grassetto) {
    d.SostituisciSegnaposto(testo, segnaposto, Arial, 10, grassetto, false, false);
}

// A cell text may not break the row: line breaks become blanks.
QString inCella(QString t) {
    // CRLF is replaced first, so it becomes one blank rather than two.
    t.replace(u"\r\n"_s, u" "_s);
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t;
}

// The heading values of the partner and subject sheets in the full print. A value that cannot
// be read is reported as the other headings' failures are, and printed empty.
TestataEdizione testataMotore(MotoreStampa& m, const Riga& e) {
    const qint32 numDoma = m.state().NumDomaCorrente;
    const std::optional<QString> protocollo = data::RecuperaNumProtocollo(m.db(), numDoma);
    if (!protocollo)
        m.erroreStampa(db::errnum::NoCurrentRow,
                       u"Impossibile leggere il numero di protocollo della domanda %1."_s.arg(numDoma));
    const db::Value id = e[u"IdMacrocorso"];
    // Starts as an empty value rather than `nullopt`. An edition with no macrocourse therefore
    // prints an empty progressive with no message.
    std::optional<QString> progressivo = QString();
    if (!id.isNull()) {
        progressivo = data::RecuperaProgrAttivita(m.db(), qint32(id.toDouble()));
        if (!progressivo)
            m.erroreStampa(db::errnum::NoCurrentRow,
                           u"Impossibile leggere il progressivo del macrocorso %1 dell'edizione %2."_s.arg(
                               TestoCampo(id), TestoCampo(e[u"Corso"])));
    }
    return {TestoCampo(e[u"SedeInteressata"]), protocollo.value_or(QString()),
            progressivo.value_or(QString()), TestoCampo(e[u"Corso"])};
}

void testata(doc::Documento& d, const TestataEdizione& t) {
    metti(d, t.sede, u"<Sede>"_s, true);
    metti(d, t.protocollo, u"<NProtDom>"_s, true);
    metti(d, t.progressivo, u"<progProge>"_s, true);
    metti(d, t.corso, u"<Corso>"_s, true);
}

} // namespace

// The four key columns of the edition select its expense rows. `Posizione` fixes their order in
// the table.
Righe leggiSpeseEdizione(db::Connection& db, const Riga& edizione) {
    return leggiRighe(
        db,
        u"SELECT * FROM CorsiPropSpese WHERE NumDoma=? AND PFA=? AND SedeInteressata=? "
        "AND Corso=? ORDER BY Posizione"_s,
        {edizione[u"NumDoma"], edizione[u"PFA"], edizione[u"SedeInteressata"], edizione[u"Corso"]});
}

// Only the first two characters of the code count. For example, "02" gives the 28–112 day range,
// and any other prefix gives empty text.
QString giorniAmmessi(const QString& codAzione) {
    const QString az = codAzione.left(2);
    if (az == u"01")
        return u"(Min. 14-Max. 365 GIORNI)"_s;
    if (az == u"02")
        return u"(Min. 28-Max. 112 GIORNI)"_s;
    if (az == u"03")
        return u"(Min. 2-Max. 14 GIORNI)"_s;
    return {};
}

// Joins the three code columns with dots. The result is both printed and matched against the
// `Azioni` keys.
QString chiaveAzione(const Riga& e) {
    return TestoCampo(e[u"CodAsse"]) + u'.' + TestoCampo(e[u"CodMisura"]) + u'.' +
           TestoCampo(e[u"CodAzione"]);
}

// Text is returned as is. A whole number below 1e15 prints without decimals, so 5.0 gives "5".
// Anything else prints with up to 15 significant digits and a comma as decimal mark, so 2.5 gives
// "2,5".
QString numeroSemplice(const db::Value& v) {
    if (v.isNull())
        return {};
    if (v.isText())
        return v.toString();
    const double x = v.toDouble();
    if (std::floor(x) == x && std::fabs(x) < 1e15)
        return QString::number(qint64(x));
    return QString::number(x, 'g', 15).replace(u'.', u',');
}

void riempiScheda(doc::Documento& d, const Riga& e, bool intervalloGiorni) {
    auto t = [&e](const char16_t* colonna) { return TestoCampo(e[colonna]); };
    metti(d, t(u"SedeInteressata"), u"<Sede>"_s, true);
    metti(d, t(u"NumProtPiano"), u"<NProtDom>"_s, true);
    metti(d, t(u"ProgrCodMacrocorso") + u'-' + t(u"ProgrAccMacrocorso"), u"<progProge>"_s, true);
    metti(d, t(u"Corso"), u"<Corso>"_s, true);
    metti(d, t(u"DenCorso"), u"<DenCorso>"_s, false);
    metti(d, t(u"DenSottotitolo"), u"<sottotitolo>"_s, false);
    metti(d, t(u"CodAsse") + u" ,  "_s + t(u"CodMisura") + u" ,  "_s + t(u"CodAzione"), u"<asse-azione>"_s,
          false);
    metti(d, CampoInTesto(e[u"DesAzione"]), u"<azioneDesc>"_s, false);
    metti(d, t(u"CodStato"), u"<PaeseSigla>"_s, false);
    metti(d, t(u"DesStato"), u"<PaeseDesc>"_s, false);
    metti(d, t(u"FasciaKM"), u"<FasciaKM>"_s, false);
    metti(d, t(u"CodCert"), u"<CertCod>"_s, false);
    metti(d, CampoInTesto(e[u"DesCert"]), u"<CertDesc>"_s, false);
    metti(d, t(u"CodDest"), u"<DestCod>"_s, false);
    metti(d, t(u"DesDest"), u"<DestDesc>"_s, false);
    // An edition is saved only with the special-needs answer; without it the box stays empty.
    d.SegnaCasella(u"<chkBS>"_s, !e[u"GI"].isNull() && e[u"GI"].toBool());
    metti(d, t(u"NumAll0"), u"<Num1>"_s, false);
    metti(d, t(u"NumAll1"), u"<Num2>"_s, false);
    metti(d, t(u"NumAll2"), u"<Num3>"_s, false);
    metti(d, t(u"NumAll3"), u"<Num4>"_s, false);

    const QString chiave = chiaveAzione(e);
    QString codice;
    QString nome; // an action outside the table gets no code and no name
    // The key is still printed when no entry matches.
    for (const Azione& a : Azioni) {
        if (chiave == QStringView(a.chiave)) {
            codice = QString::fromUtf16(a.codice);
            nome = QString::fromUtf16(a.nome);
            break;
        }
    }
    metti(d, codice, u"<ax>"_s, false);
    metti(d, chiave, u"<codAzione>"_s, false);
    metti(d, nome, u"<TipoPercorso1>"_s, false);
    metti(d, t(u"DurataAnnOre"), u"<numSett1>"_s, false);
    // Only the course-edition sheet shows the allowed days.
    metti(d, intervalloGiorni ? giorniAmmessi(t(u"CodAzione")) : QString(), u"<lblMinMax>"_s, false);
    metti(d, t(u"NumGGviaggio"), u"<numGGviaggio>"_s, false);
    metti(d, t(u"DurataAnnOreFAD"), u"<numGGtot>"_s, false);
    // An exact match is required here, while `giorniAmmessi` checks only a prefix. For example,
    // "01X" gets a day range but not this label.
    const bool tirocinio = t(u"CodAzione") == u"01";
    metti(d,
          tirocinio ? u"N. DESTINATARI CHE EVENTUALMENTE NECESSITANO DI SUPPORTO LINGUISTICO:"_s : QString(),
          u"<lblDestSostLingua>"_s, false);
    metti(d, tirocinio ? t(u"NumAllSostLing") : QString(), u"<numSostLing>"_s, false);
}

void SchedeEdizione::SchedaCorso(MotoreStampa& m, const Riga& e) {
    m.produci(u"_QD52VREL_05.html"_s, [&e](doc::Documento& d) { riempiScheda(d, e, false); });
}

// Errors go through `errore`, so this filler needs no engine.
void riempiSpese(doc::Documento& d, const Riga& e, const Righe& spese,
                 const std::function<void(int, const QString&)>& errore) {
    auto t = [&e](const char16_t* colonna) { return TestoCampo(e[colonna]); };
    const QString chiave = chiaveAzione(e);
    metti(d, t(u"SedeInteressata"), u"<Sede>"_s, true);
    metti(d, t(u"NumProtPiano"), u"<NProtDom>"_s, true);
    metti(d, t(u"ProgrCodMacrocorso") + u'-' + t(u"ProgrAccMacrocorso"), u"<progProge>"_s, true);
    metti(d, t(u"Corso"), u"<Corso>"_s, true);
    QString b1oB3;
    // Only these two exact keys set the mark; any other key leaves it empty.
    if (chiave == u"3.10IV.12.03.04")
        b1oB3 = u"B1"_s;
    else if (chiave == u"1.8II.2.04.12")
        b1oB3 = u"B3"_s;
    metti(d, b1oB3, u"<B1oB3>"_s, false);
    metti(d, chiave, u"<Azione>"_s, true);

    double totale = 0;
    // A failed read is reported, and the table is then filled from whatever rows came back.
    if (!spese.stato.ok())
        errore(spese.stato.number, spese.stato.text);
    // Every cell ends with a line break, so each line fills one row of 11 cells.
    QString celle;
    for (const Riga& r : spese.righe) {
        const db::Value importo = r[u"TotaleSpesa"];
        const QString valori[] = {TestoCampo(r[u"DescrizioneSpesa"]),
                                  TestoCampo(r[u"EtiGG"]),
                                  numeroSemplice(r[u"Giorni"]),
                                  TestoCampo(r[u"EtiORE"]),
                                  numeroSemplice(r[u"Ore"]),
                                  TestoCampo(r[u"EtiTtutorDest"]),
                                  numeroSemplice(r[u"Dest"]),
                                  TestoCampo(r[u"EtiEuro"]),
                                  numeroSemplice(r[u"UCS"]),
                                  TestoCampo(r[u"EtiTotale"]),
                                  importo.isNull() ? QString()
                                                   : core::formatNumber(importo.toDouble(), FormatoImporto)};
        // `inCella` keeps breaks inside a value from shifting the following cells.
        for (const QString& v : valori)
            celle += inCella(v) + u"\r\n"_s;
        // A null amount leaves its cell empty and adds nothing to the total.
        if (!importo.isNull())
            totale += importo.toDouble();
    }
    // With no expense rows, the table is left untouched and the total prints as zero.
    if (!spese.righe.isEmpty()) {
        // Eleven cells per expense row, so 3 rows give 33 cells. No row yields a negative result
        // unless the bookmark or its table is absent from the template.
        const int n = int(spese.righe.size()) * 11;
        if (d.ScriviTestoCelle(celle, u"StartSpesa"_s, std::numeric_limits<int>::max(), n) < 0)
            errore(5941, u"Il segnalibro StartSpesa o la sua tabella non esiste nel modello."_s);
    }
    metti(d, core::formatNumber(totale, FormatoImporto), u"<TotAzione>"_s, true);
}

void SchedeEdizione::SchedaSpese(MotoreStampa& m, const Riga& e) {
    // The expense rows are read inside the filler. The read happens only once the template has
    // loaded and the document is actually being produced.
    m.produci(u"_QD52VREL_06_pre.html"_s, [&m, &e](doc::Documento& d) {
        riempiSpese(d, e, leggiSpeseEdizione(m.db(), e),
                    [&m](int numero, const QString& testo) { m.erroreStampa(numero, testo); });
    });
}

// The edition heading comes first, then eight partner fields, all in bold.
void riempiPartner(doc::Documento& d, const TestataEdizione& t, const Riga& p) {
    testata(d, t);
    const struct {
        const char16_t* segnaposto;
        const char16_t* colonna;
    } campi[] = {{u"<denPartner>", u"Denominazione"}, {u"<denStato>", u"DenomStato"},
                 {u"<denCitta>", u"Citta"},           {u"<IndIntermediario>", u"Indirizzo"},
                 {u"<numTel>", u"Telefono"},          {u"<numFax>", u"Fax"},
                 {u"<mailInterm>", u"Email"},         {u"<persRif>", u"PersonaRif"}};
    for (const auto& c : campi)
        metti(d, TestoCampo(p[c.colonna]), QString::fromUtf16(c.segnaposto), true);
}

// `emailPrima` decides whether the email is placed before or after the role cells;
// `SchedaSoggetto` passes false.
void riempiSoggetto(doc::Documento& d, const TestataEdizione& t, const Riga& s, bool emailPrima) {
    testata(d, t);
    metti(d, TestoCampo(s[u"Denominazione"]), u"<DenSoggetto>"_s, true);
    metti(d, TestoCampo(s[u"Cod_Stato"]) + u'-' + TestoCampo(s[u"DesStato"]), u"<DenStato>"_s, true);
    metti(d, TestoCampo(s[u"Citta"]), u"<denCitta>"_s, true);
    metti(d, TestoCampo(s[u"Indirizzo"]), u"<IndIntermediario>"_s, true);
    if (emailPrima)
        metti(d, TestoCampo(s[u"Email"]), u"<EmailSoggetto>"_s, true);
    // The whole role text, however many rows of 100 characters it takes.
    d.ScriviTestoCelle(TestoCampo(s[u"AttivitaSvolta"]), u"Ruolo_Svolto"_s, 100,
                       std::numeric_limits<int>::max());
    if (!emailPrima)
        metti(d, TestoCampo(s[u"Email"]), u"<EmailSoggetto>"_s, true);
}

void SchedeEdizione::SchedaPartner(MotoreStampa& m, const Riga& e, const Riga& p) {
    // The heading is read inside the filler, so its two reads happen for each partner sheet.
    m.produci(u"_QD52VREL_Partner.html"_s,
              [&m, &e, &p](doc::Documento& d) { riempiPartner(d, testataMotore(m, e), p); });
}

void SchedeEdizione::SchedaSoggetto(MotoreStampa& m, const Riga& e, const Riga& s) {
    m.produci(u"_QD52VREL_Soggetto.html"_s,
              [&m, &e, &s](doc::Documento& d) { riempiSoggetto(d, testataMotore(m, e), s, false); });
}

} // namespace printing
