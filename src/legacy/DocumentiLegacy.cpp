/*
 * Fills the older print templates, one function per document. Each function hands its Modello to
 * the frame's documento call along with a lambda. The lambda receives the opened doc::Documento
 * and replaces placeholders, ticks boxes or types rows into the tables after bookmarks. Values
 * come from the edition row passed in, or from the database read through the frame using the
 * current application number and province. Read failures and missing bookmarks are reported
 * through erroreStampa, and the document goes on with empty text in their place. The helpers in
 * the anonymous namespace turn database values into cell text and share one bookmark error number.
 */
#include "legacy/DocumentiLegacy.h"

#include "core/AppState.h"
#include "core/VbConv.h"
#include "data/Lookups.h"
#include "legacy/DocumentiCornice.h"
#include "platform/doc/Documento.h"
#include "platform/ui/Ui.h"
#include "printing/SchedeEdizione.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace legacy {

namespace {

using printing::TestoCampo;

// Font name passed to every placeholder replacement made through metti.
const QString Arial = u"Arial"_s;
// Grouped format with two decimals, used for each expense amount and for the action total.
const QString FormatoImporto = u"#,###,###,##0.00"_s;
// Error number given to erroreStampa whenever ScriviTestoCelle returns a negative result.
constexpr int ErroreSegnalibro = 5941;

// Each Modello pairs a template file with a second string. The optional bool and Uscita arguments
// are passed on to the frame as they stand.
const Modello Frontespizio{u"_QD52VREL_01b.html"_s, u"_QD52VREL_"_s};
const Modello SchedaATS{u"_QD52VREL_RT.html"_s, u"_HW31TQ_"_s};
const Modello Checklist{u"_QD52VREL_check.html"_s, u"_QD52VREL_"_s};
const Modello Caratteristiche{u"_QD52VREL_07.html"_s, u"_QD52VREL_"_s};
const Modello Descrizione{u"_QD52VREL_08.html"_s, u"_QD52VREL_"_s, true};
const Modello Contenuti{u"_QD52VREL_09.html"_s, u"_QD52VREL_"_s, true};
const Modello DescrizioneP10{u"_HW43NB_10.html"_s, u"ModHW43NB_p10_"_s, true, Uscita::Documento};
const Modello ContenutiP11{u"_HW43NB_11.html"_s, u"ModHW43NB_p11_"_s, true, Uscita::Documento};
const Modello Spese06{u"_QD52VREL_06.html"_s, u"_QD52VREL_"_s};
const Modello CorsoPrecedente{u"_HW52VREL_05.html"_s, u"_QD52VREL_"_s};
const Modello PaginaProva{u"CippaLippa.html"_s, u"_QD52VREL_"_s};

// Every placeholder replacement goes through here with Arial and 10 and a fixed false between bold
// and underline, so callers choose only bold and underline.
void metti(doc::Documento& d, const QString& testo, const QString& segnaposto, bool grassetto,
           bool sottolineato = false) {
    d.SostituisciSegnaposto(testo, segnaposto, Arial, 10, grassetto, false, sottolineato);
}

// Returns a ballot box character, crossed when segnata. It is used for marks written as table cell
// text rather than through SegnaCasella.
QString casella(bool segnata) {
    return segnata ? u"\u2612"_s : u"\u2610"_s;
}

// A cell may not break its row: line breaks become blanks.
QString inCella(QString t) {
    // CRLF is replaced first so that it becomes one blank rather than two.
    t.replace(u"\r\n"_s, u" "_s);
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t;
}

// A number as typed in a cell: no grouping, its own decimals, Italian comma; Null is empty.
QString testoNumero(const db::Value& v) {
    return printing::numeroSemplice(v);
}

// Hours of a topic: none is written "---".
QString ore(const db::Value& v) {
    // Only an exact "0" becomes "---"; an empty text from Null stays empty.
    const QString t = testoNumero(v);
    return t == u"0" ? u"---"_s : t;
}

// Types the cells row after row into the table after the bookmark; the table grows a row for
// each row of cells and keeps no empty row after the last.
void scriviTabella(CorniceLegacy& c, doc::Documento& d, const QStringList& celle, const QString& segnalibro) {
    // With no cells the table is left as it is, and no error is raised even when the bookmark is
    // missing.
    if (celle.isEmpty())
        return;
    QString testo;
    // Each cell ends with CRLF as the separator to the next one, which is why inCella removes line
    // breaks from the values first.
    for (const QString& v : celle)
        testo += inCella(v) + u"\r\n"_s;
    // The third argument is the largest int and the fourth is the number of cells. A negative
    // return is reported as a missing bookmark or table.
    if (d.ScriviTestoCelle(testo, segnalibro, std::numeric_limits<int>::max(), int(celle.size())) < 0)
        c.erroreStampa(ErroreSegnalibro,
                       u"Il segnalibro "_s + segnalibro + u" o la sua tabella non esiste nel modello."_s);
}

// A long text typed in pieces into the table after the bookmark.
void scriviTesto(CorniceLegacy& c, doc::Documento& d, const QString& testo, const QString& segnalibro,
                 int pezzi) {
    // Here the third argument is 100 and the fourth is the caller's piece count, which is 12 or 7
    // in this file.
    if (d.ScriviTestoCelle(testo, segnalibro, 100, pezzi) < 0)
        c.erroreStampa(ErroreSegnalibro,
                       u"Il segnalibro "_s + segnalibro + u" o la sua tabella non esiste nel modello."_s);
}

// Rows that could not be read are said once; the document goes on without them.
QList<Riga> righe(CorniceLegacy& c, const Righe& r) {
    // The error is reported once, and r.righe is returned either way.
    if (!r.stato.ok())
        c.erroreStampa(r.stato.number, r.stato.text);
    return r.righe;
}

// Four cells per topic: the Argomento text, then Ore_Teo, Ore_Pra and Ore_FAD through ore, so zero
// hours print as "---".
QStringList celleArgomenti(CorniceLegacy& c, const Righe& r) {
    QStringList celle;
    for (const Riga& a : righe(c, r)) {
        celle << TestoCampo(a[u"Argomento"]) << ore(a[u"Ore_Teo"]) << ore(a[u"Ore_Pra"])
              << ore(a[u"Ore_FAD"]);
        // Events are processed after each topic so that a long list does not block the interface.
        c.ui().processEvents();
    }
    return celle;
}

// Two cells per item: the description and the quantity as a plain number.
QStringList celleStrumenti(CorniceLegacy& c, const Righe& r) {
    QStringList celle;
    for (const Riga& s : righe(c, r))
        celle << TestoCampo(s[u"Descrizione"]) << testoNumero(s[u"Quant"]);
    return celle;
}

} // namespace

// Produces no document.
void StampaSezione03(CorniceLegacy&) {}

void StampaSezione04(CorniceLegacy& c) {
    // Only shows a message when Debug is set; nothing is printed in either case.
    if (c.state().Debug)
        c.ui().msgBox(u"esco da pag4"_s, ui::Buttons::Ok, ui::Icon::Information,
                      u"Messaggio visibile solo in debug"_s);
}

void StampaFrontespizioB(CorniceLegacy& c) {
    c.documento(Frontespizio, [&c](doc::Documento& d) {
        metti(d, u"REGIONE LORVENIA"_s, u"<n1>"_s, false);
        // The office is read for the current province. A read error and an empty result are
        // reported separately, and in both cases u stays default-constructed.
        const Righe ufficio = printing::leggiUfficio(c.db(), c.state().ProvCorrente);
        Riga u;
        if (!ufficio.stato.ok())
            c.erroreStampa(ufficio.stato.number, ufficio.stato.text);
        else if (ufficio.righe.isEmpty())
            c.erroreStampa(db::errnum::NoCurrentRow,
                           u"Nessun ufficio regionale per la provincia "_s + c.state().ProvCorrente + u"."_s);
        else
            u = ufficio.righe.first();
        // The address is built only from a found office, otherwise its placeholder is cleared. For
        // example, street S, CAP 12345 and town T give "S - 12345 T".
        const bool haUfficio = ufficio.stato.ok() && !ufficio.righe.isEmpty();
        metti(d, TestoCampo(u[u"Settore"]), u"<Settore>"_s, true);
        metti(d, TestoCampo(u[u"SottoSettore"]), u"<SottoSettore>"_s, true);
        metti(d,
              haUfficio ? TestoCampo(u[u"Indirizzo"]) + u" - "_s + TestoCampo(u[u"CAP"]) + u' ' +
                              TestoCampo(u[u"Comune"])
                        : QString(),
              u"<Indirizzo>"_s, false, true);

        // The applicant's name has the same three outcomes as the office; on any failure its
        // placeholder gets an empty string.
        const Righe domanda = printing::leggiDomanda(c.db(), c.state().NumDomaCorrente);
        QString denominazione;
        if (!domanda.stato.ok())
            c.erroreStampa(domanda.stato.number, domanda.stato.text);
        else if (domanda.righe.isEmpty())
            c.erroreStampa(db::errnum::NoCurrentRow, u"Domanda non trovata."_s);
        else
            denominazione = TestoCampo(domanda.righe.first()[u"DenominazioneOp"]);
        metti(d, denominazione, u"<DenominazioneImpresa>"_s, false);
    });
}

void StampaSchedaATS(CorniceLegacy& c) {
    c.documento(SchedaATS, [&c](doc::Documento& d) {
        QStringList celle;
        // Five cells per member: GrupOpe and Operatore joined by " - ", Denominazione, a box for
        // Capofila, a box for the seat and the seat value.
        for (const Riga& m : righe(c, leggiMembriATS(c.db(), c.state().NumDomaCorrente))) {
            QString sede = TestoCampo(m[u"Componente"]);
            // A Componente of "0" counts as no value, so its cell stays empty and its box stays
            // unticked.
            if (sede == u"0")
                sede.clear();
            celle << TestoCampo(m[u"GrupOpe"]) + u" - "_s + TestoCampo(m[u"Operatore"])
                  << TestoCampo(m[u"Denominazione"]) << casella(m[u"Capofila"].toBool())
                  << casella(!sede.isEmpty()) << sede;
        }
        scriviTabella(c, d, celle, u"SezATS"_s);
    });
}

void StampaChecklist(CorniceLegacy& c) {
    c.documento(Checklist, [](doc::Documento& d) {
        // The boxes are fixed for every application: the first and third are ticked and the second
        // is cleared.
        d.SegnaCasella(u"<chk1>"_s, true);
        d.SegnaCasella(u"<chk2>"_s, false);
        d.SegnaCasella(u"<chk3>"_s, true);
    });
}

void StampaCaratteristicheCorso(CorniceLegacy& c, const Riga& e) {
    c.documento(Caratteristiche, [&e](doc::Documento& d) {
        metti(d, TestoCampo(e[u"Corso"]), u"<Corso>"_s, true);
        // Ten boxes, <chk0> to <chk9>, each ticked from the edition column with the same index.
        for (int i = 0; i <= 9; ++i)
            d.SegnaCasella(u"<chk%1>"_s.arg(i), e[u"CHKPOC_%1"_s.arg(i)].toBool());
    });
}

void StampaDescrizioneCorso(CorniceLegacy& c, const Riga& e) {
    c.documento(Descrizione, [&c, &e](doc::Documento& d) {
        metti(d, TestoCampo(e[u"Corso"]), u"<ProgCorso>"_s, true);
        metti(d, TestoCampo(e[u"DenCorso"]), u"<DenCorso>"_s, false);
        // Long texts are trimmed and typed in 12 pieces (7 for Profilo_In) into the table after
        // the bookmark of the same name.
        scriviTesto(c, d, TestoCampo(e[u"Motivaz_Corso"]).trimmed(), u"Motivaz_Corso"_s, 12);
        // Each column name is also its placeholder name inside angle brackets; for example, column
        // chkB2_3 ticks <chkB2_3>.
        for (const char16_t* colonna :
             {u"chkB1_1", u"chkB1_2", u"chkB2_1", u"chkB2_2", u"chkB2_3", u"chkB2_4", u"chkB2_5", u"chkB3_1",
              u"chkB3_2", u"chkB3_3", u"chkB3_4", u"chkB3_5", u"chkB4_1", u"chkB4_2", u"chkB4_3"}) {
            const QString nome = QString::fromUtf16(colonna);
            d.SegnaCasella(u'<' + nome + u'>', e[nome].toBool());
        }
        scriviTesto(c, d, TestoCampo(e[u"Cont_Azio"]).trimmed() + u' ', u"Cont_Azio"_s, 12);
        // <Corso> takes the same value as <ProgCorso> above and is replaced after the boxes.
        metti(d, TestoCampo(e[u"Corso"]), u"<Corso>"_s, true);
        scriviTesto(c, d, TestoCampo(e[u"Profilo_In"]).trimmed(), u"Profilo_In"_s, 7);
    });
}

void StampaContenutiCorso(CorniceLegacy& c, const Riga& e) {
    c.documento(Contenuti, [&c, &e](doc::Documento& d) {
        metti(d, TestoCampo(e[u"Corso"]), u"<Corso>"_s, true);
        const qint32 n = c.state().NumDomaCorrente;
        // Both tables are read for the current application and this edition with an empty
        // db::Value as the third argument; the P11 document passes the edition's PFA instead.
        scriviTabella(c, d, celleArgomenti(c, leggiArgomenti(c.db(), n, {}, e)), u"D_Riga_Vuota"_s);
        scriviTabella(c, d, celleStrumenti(c, leggiStrumenti(c.db(), n, {}, e)), u"F_Riga_Vuota"_s);
    });
}

// The same texts as the _08 document, without its boxes and without the trailing blank on
// Cont_Azio.
void StampaDescrizioneCorsoP10(CorniceLegacy& c, const Riga& e) {
    c.documento(DescrizioneP10, [&c, &e](doc::Documento& d) {
        metti(d, TestoCampo(e[u"Corso"]), u"<Corso>"_s, true);
        metti(d, TestoCampo(e[u"DenCorso"]), u"<DenCorso>"_s, false);
        scriviTesto(c, d, TestoCampo(e[u"Motivaz_Corso"]).trimmed(), u"Motivaz_Corso"_s, 12);
        scriviTesto(c, d, TestoCampo(e[u"Cont_Azio"]).trimmed(), u"Cont_Azio"_s, 12);
        scriviTesto(c, d, TestoCampo(e[u"Profilo_In"]).trimmed(), u"Profilo_In"_s, 7);
    });
}

void StampaContenutiCorsoP11(CorniceLegacy& c, const Riga& e) {
    c.documento(ContenutiP11, [&c, &e](doc::Documento& d) {
        metti(d, TestoCampo(e[u"Corso"]), u"<Corso>"_s, true);
        const qint32 n = c.state().NumDomaCorrente;
        // The edition's PFA is passed to both the topic read and the instrument read.
        const db::Value pfa = e[u"PFA"];
        scriviTabella(c, d, celleArgomenti(c, leggiArgomenti(c.db(), n, pfa, e)), u"D_Riga_Vuota"_s);
        scriviTabella(c, d, celleStrumenti(c, leggiStrumenti(c.db(), n, pfa, e)), u"E_Riga_Vuota"_s);
    });
}

void StampaSpeseCorso06(CorniceLegacy& c, const Riga& e) {
    c.documento(Spese06, [&c, &e](doc::Documento& d) {
        const qint32 n = c.state().NumDomaCorrente;
        metti(d, TestoCampo(e[u"SedeInteressata"]), u"<Sede>"_s, true);
        // A missing protocol number is reported, and the placeholder is cleared rather than
        // stopping the document.
        const std::optional<QString> protocollo = data::RecuperaNumProtocollo(c.db(), n);
        if (!protocollo)
            c.erroreStampa(db::errnum::NoCurrentRow, u"Protocollo della domanda non trovato."_s);
        metti(d, protocollo.value_or(QString()), u"<NProtDom>"_s, true);
        const db::Value id = e[u"IdMacrocorso"];
        std::optional<QString> progressivo;
        // Without an IdMacrocorso no lookup is made, and <progProge> is cleared without an error.
        if (!id.isNull()) {
            progressivo = data::RecuperaProgrAttivita(c.db(), qint32(id.toInt()));
            if (!progressivo)
                c.erroreStampa(db::errnum::NoCurrentRow,
                               u"Macrocorso "_s + QString::number(id.toInt()) + u" non trovato."_s);
        }
        metti(d, progressivo.value_or(QString()), u"<progProge>"_s, true);
        metti(d, TestoCampo(e[u"Corso"]), u"<Corso>"_s, true);
        metti(d, printing::chiaveAzione(e), u"<Azione>"_s, true);

        double totale = 0;
        QStringList celle;
        for (const Riga& r : righe(c, leggiSpeseAzione(c.db(), n, e))) {
            // A Null amount counts as 0 in both its cell and the total. For example, rows of
            // 100.5, Null and 20 sum to 120.5.
            const double importo = r[u"TotaleSpesa"].isNull() ? 0.0 : r[u"TotaleSpesa"].toDouble();
            celle << TestoCampo(r[u"DescrSpesa"]) << testoNumero(r[u"Sett"]) << testoNumero(r[u"Ore"])
                  << testoNumero(r[u"Dest"]) << testoNumero(r[u"UCS"])
                  << core::formatNumber(importo, FormatoImporto);
            totale += importo;
        }
        // Six cells per expense row, with the formatted amount last.
        scriviTabella(c, d, celle, u"StartSpesa"_s);
        // The total is summed from the unformatted amounts and formatted once.
        metti(d, core::formatNumber(totale, FormatoImporto), u"<TotAzione>"_s, true);
    });
}

void StampaSchedaCorsoPrecedente(CorniceLegacy& c, const Riga& e) {
    c.documento(CorsoPrecedente, [&c, &e](doc::Documento& d) {
        // Reads one column of the edition row as text.
        auto t = [&e](const char16_t* colonna) { return TestoCampo(e[colonna]); };
        const QString azione = t(u"CodAzione");
        metti(d, t(u"Corso"), u"<Corso>"_s, true);
        metti(d, t(u"DenCorso"), u"<DenCorso>"_s, false);
        // For example, CodAsse A, CodMisura 2, CodAzione 01 and DesAzione X give "A ,  2 ,  01 -
        // X".
        metti(d,
              t(u"CodAsse") + u" ,  "_s + t(u"CodMisura") + u" ,  "_s + azione + u" - "_s + t(u"DesAzione"),
              u"<asse-azione>"_s, false);
        metti(d, t(u"CodStato"), u"<PaeseSigla>"_s, true);
        metti(d, t(u"DesStato"), u"<PaeseDesc>"_s, true);
        metti(d, t(u"FasciaKM"), u"<FasciaKM>"_s, true);
        metti(d, t(u"CodCert"), u"<CertCod>"_s, false);
        metti(d, t(u"DesCert"), u"<CertDesc>"_s, false);
        metti(d, t(u"CodDest"), u"<DestCod>"_s, false);
        metti(d, t(u"DesDest"), u"<DestDesc>"_s, false);
        d.SegnaCasella(u"<chkBS>"_s, e[u"GI"].toBool());
        metti(d, t(u"NumAll0"), u"<Num1>"_s, false);
        metti(d, t(u"NumAll1"), u"<Num2>"_s, false);
        metti(d, t(u"NumAll2"), u"<Num3>"_s, false);
        metti(d, t(u"NumAll3"), u"<Num4>"_s, false);
        // The last character of the action with an A in front: action "01" gives "A1".
        metti(d, u'A' + azione.right(1), u"<ax>"_s, false);
        metti(d, printing::chiaveAzione(e), u"<codAzione>"_s, false);
        // The lookup is by CodAsse, CodMisura and action. On failure the error is reported and
        // percorso.valore is still written.
        const Testo percorso = RecuperaPercorso(c.db(), t(u"CodAsse"), t(u"CodMisura"), azione);
        if (!percorso.ok())
            c.erroreStampa(percorso.stato.number, percorso.stato.text);
        metti(d, percorso.valore, u"<TipoPercorso1>"_s, false);
        metti(d, t(u"DurataAnnOre"), u"<numSett1>"_s, false);
        metti(d, printing::giorniAmmessi(azione), u"<lblMinMax>"_s, false);
        metti(d, t(u"NumGGviaggio"), u"<numGGviaggio>"_s, false);
        metti(d, t(u"DurataAnnOreFAD"), u"<numGGtot>"_s, false);
        // Only action "01" fills the three language-support placeholders; for any other action all
        // three are cleared.
        const bool tirocinio = azione == u"01";
        metti(d,
              tirocinio ? u"N. DESTINATARI CHE EVENTUALMENTE NECESSITANO DI SOSTEGNO LINGUISTICO:"_s
                        : QString(),
              u"<lblDestSostLingua>"_s, false);
        metti(d, tirocinio ? t(u"NumAllSostLing") : QString(), u"<numSostLing>"_s, false);
        metti(d, tirocinio ? u"(solo per tirocini oltre i 30 gg)"_s : QString(), u"<lblNotaSostLingua>"_s,
              false);
    });
}

void StampaPaginaProva(CorniceLegacy& c) {
    // The template is opened with no replacements.
    c.documento(PaginaProva, [](doc::Documento&) {});
}

} // namespace legacy
