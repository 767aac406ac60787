/*
 * Checks an edition sheet's values in a fixed order and turns the outcome into the message boxes
 * to show. Most checks stop at their first failure through `fallita`, which builds a failed result
 * holding that one Critical box. Each box names a control to focus and a tab to bring forward,
 * using the `scheda` indexes. For an edition that already has its row, the last checks can gather
 * several boxes instead: warnings leave `ok` true, and the expense check sets it false but lets
 * the later warning follow. `bloccante` then picks out the first box that is not a plain warning.
 */
#include "courses/VerificaCorso.h"

#include "platform/ui/MaskedDateEdit.h"

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

// Two titles that differ only in case: the checks up to the escorts use this one, and the
// duration, language-support, prior-request and date checks use the next.
const QString kVd = u"Verifica dati"_s;
const QString kVD = u"Verifica Dati"_s;
const QString kAvviso = u"Avviso non bloccante."_s;

// A blocking box: always the Critical icon, with the title wrapped in ui::Title.
MessaggioVerifica blocco(QString testo, QString titolo, QString campo, int pagina) {
    return {std::move(testo), ui::Title(titolo), ui::Icon::Critical, std::move(campo), pagina};
}

// A failed result with exactly one box, so `bloccante` returns that box.
EsitoVerificaCorso fallita(MessaggioVerifica m) {
    EsitoVerificaCorso e;
    e.ok = false;
    e.messaggi.push_back(std::move(m));
    return e;
}

// How the checks name a list.
struct NomeLista {
    // The object name that `VoceNonAmmessa::campo` is compared against.
    const char16_t* campo;
    // The phrase placed after "per" in the not-admitted message.
    const char16_t* nome;
    int pagina;
};
// Maps a list's object name to its wording and tab, for lists that show a code they no longer
// offer.
const NomeLista kListe[] = {
    {u"cmbMacrocorso", u"il MACROCORSO", scheda::Classificazione},
    {u"cmbAsse", u"la MISURA", scheda::Classificazione},
    {u"cmbMisura", u"la LINEA DI INTERVENTO", scheda::Classificazione},
    {u"cmbAzione", u"l'AZIONE", scheda::Classificazione},
    {u"cmbSpeseViaggi", u"il PAESE DI DESTINAZIONE", scheda::Classificazione},
    {u"cmbFasciaKm", u"la fascia chilometrica", scheda::Classificazione},
    {u"cmbDest", u"la tipologia dei DESTINATARI", scheda::Partecipanti},
    {u"cmbCert", u"la CERTIFICAZIONE", scheda::Partecipanti},
};

MessaggioVerifica nonAmmessa(const VoceNonAmmessa& v) {
    // A list that is not in kListe keeps its object name as the wording and gets no tab (-1).
    QString nome = v.campo;
    int pagina = -1;
    // The loop does not stop at a match, so if a name appeared twice, the last entry would win.
    for (const NomeLista& l : kListe)
        if (v.campo == QStringView(l.campo)) {
            nome = QString::fromUtf16(l.nome);
            pagina = l.pagina;
        }
    return blocco(u"Il codice \""_s + v.codice + u"\" indicato per "_s + nome +
                      u" non è più tra quelli ammessi.\r\nSceglierne uno dall'elenco."_s,
                  kVd, v.campo, pagina);
}

// A field whose focus is asked only when it is enabled.
QString seAbilitato(bool abilitato, const QString& campo) {
    // A disabled control gets an empty name, so the box moves the focus nowhere.
    return abilitato ? campo : QString();
}

} // namespace

// With `ok` true there is never a blocking box, even though warnings may be present.
const MessaggioVerifica* EsitoVerificaCorso::bloccante() const {
    if (ok)
        return nullptr;
    // Icon::None counts as blocking here, so the partner box at the end of the checks is returned
    // too.
    for (const MessaggioVerifica& m : messaggi)
        if (m.icona != ui::Icon::Information)
            return &m;
    return nullptr;
}

EsitoVerificaCorso VerifCorso(const DatiVerificaCorso& d) {
    const Edizione& e = d.ed;

    // A failed read outranks every other check, because the edition values cannot be trusted.
    if (!d.lettura.ok())
        return fallita(blocco(u"Non è stato possibile leggere i dati dell'edizione da verificare:\r\n"_s +
                                  d.lettura.text +
                                  u"\r\n\r\nNulla è stato scritto. Riprovare tra qualche istante."_s,
                              kVd, QString(), -1));

    // The boxes that must not be empty, as the empty-field check reports them.
    struct Vuoto {
        bool vuoto;
        const char16_t* messaggio;
        const char16_t* campo;
        int pagina;
    };
    // The order of these rows is the order of the report: only the first empty field is named.
    const Vuoto primi[] = {
        {e.idMacrocorso == 0, u"Selezionare il macrocorso", u"cmbMacrocorso", scheda::Classificazione},
        {e.denCorso.isEmpty(), u"Inserire la DENOMINAZIONE del corso", u"txtDenCorso",
         scheda::Classificazione},
        {e.codAsse.isEmpty(), u"Inserire la MISURA", u"cmbAsse", scheda::Classificazione},
        {e.codMisura.isEmpty(), u"Inserire la LINEA DI INTERVENTO", u"cmbMisura", scheda::Classificazione},
        {e.codAzione.isEmpty(), u"Inserire l'AZIONE", u"cmbAzione", scheda::Classificazione},
        {e.codStato.isEmpty(), u"Inserire il PAESE DI DESTINAZIONE", u"cmbSpeseViaggi",
         scheda::Classificazione},
        {e.fasciaKM.isEmpty(), u"Selezionare la fascia chilometrica", u"cmbFasciaKm",
         scheda::Classificazione},
    };
    for (const Vuoto& v : primi)
        if (v.vuoto)
            return fallita(
                blocco(QString::fromUtf16(v.messaggio), kVd, QString::fromUtf16(v.campo), v.pagina));
    // Only the first not-admitted list is reported; the vector holds them in sheet order.
    if (!d.nonAmmesse.empty())
        return fallita(nonAmmessa(d.nonAmmesse.front()));

    // Only 0, 1 and 2 pass; for example, 3 fails and the focus goes to the travel-days box if it
    // is enabled.
    if (e.numGGviaggio < 0 || e.numGGviaggio > 2)
        return fallita(blocco(u"Il numero di giorni di viaggio massimo è 2."_s, kVd,
                              seAbilitato(d.txtNumGGviaggioAbilitato, u"txtNumGGviaggio"_s), scheda::Durata));
    if (e.codCert.isEmpty())
        return fallita(blocco(u"Inserire la CERTIFICAZIONE"_s, kVd, u"cmbCert"_s, scheda::Partecipanti));
    if (e.codDest.isEmpty())
        return fallita(blocco(u"Inserire i DESTINATARI"_s, kVd, u"cmbDest"_s, scheda::Partecipanti));

    // Exactly one of the two ticks must be set: neither fails here, and both fail on the next
    // check.
    if (!d.chkGISI && !d.chkGINO)
        return fallita(blocco(u"Occorre indicare se l'intervento prevede persone con bisogni speciali."_s,
                              kVd, u"chkGISI"_s, scheda::Partecipanti));
    if (d.chkGISI && d.chkGINO)
        return fallita(blocco(
            u"Selezionare SI o NO per indicare se l'intervento prevede persone con bisogni speciali."_s, kVd,
            u"chkGISI"_s, scheda::Partecipanti));

    // The three counts are, in turn, recipients, tutor and escorts, matching txtNumAll_0..2.
    const int R = e.numAll[0];
    const int U = e.numAll[1];
    const int E = e.numAll[2];
    const QString campoR = seAbilitato(d.txtNumAllAbilitato[0], u"txtNumAll_0"_s);
    const QString campoU = seAbilitato(d.txtNumAllAbilitato[1], u"txtNumAll_1"_s);
    const QString campoE = seAbilitato(d.txtNumAllAbilitato[2], u"txtNumAll_2"_s);

    // The escorts are compared as a number: "00" is no escort.
    if (d.chkGISI && E <= 0)
        return fallita(blocco(u"Inserire almeno 1 accompagnatore per disabili o minori."_s, kVd, campoE,
                              scheda::Partecipanti));
    // For example, R=2 or R=15 fails, while R=3 through R=14 passes.
    if (R < 3 || R > 14)
        return fallita(blocco(u"Il numero di DESTINATARI deve essere compreso tra 3 e 14."_s, kVd, campoR,
                              scheda::Partecipanti));
    // The message asks for one tutor, but a count of 0 also passes this check.
    if (U != 0 && U != 1)
        return fallita(blocco(u"Inserire 1 e uno solo TUTOR"_s, kVd, campoU, scheda::Partecipanti));
    // When the template admits escorts, at most one may be given; otherwise none may be given.
    if (d.accompagnatoriPrevisti && E > 1)
        return fallita(
            blocco(u"Puo' essere indicato un solo accompagnatore"_s, kVd, campoE, scheda::Partecipanti));
    if (!d.accompagnatoriPrevisti && E > 0)
        return fallita(
            blocco(u"Non puo' essere indicato alcun accompagnatore"_s, kVd, campoE, scheda::Partecipanti));

    const int D = e.durataAnnOre;
    const int L = e.numAllSostLing;
    // A duration of zero or less counts as missing.
    if (D <= 0)
        return fallita(
            blocco(u"Indicare la DURATA in settimane del corso"_s, kVD, u"txtDurataOre_0"_s, scheda::Durata));
    if (!d.sostLingNumerico)
        return fallita(blocco(u"Il numero di destinatari che necessitano di sostegno linguistico deve essere "
                              u"un numero intero: correggerlo o lasciare la casella vuota."_s,
                              kVD, u"txtNumAllSostLing"_s, scheda::Durata));
    // For example, D=30 with L=1 fails, while D=31 with L=1 passes if R is at least 1.
    if (D < 31 && L > 0)
        return fallita(blocco(u"Attenzione il numero di allievi con Sostegno Linguistico possono essere "
                              u"indicati solo se l'attività ha una durata superiore ai 30 gg."_s,
                              kVD, u"txtNumAllSostLing"_s, scheda::Durata));
    if (R < L)
        return fallita(blocco(u"Attenzione il numero di allievi con Sostegno Linguistico non puo' superare "
                              u"il numero complessivo dei destinatari."_s,
                              kVD, u"txtNumAllSostLing"_s, scheda::Durata));

    // An unanswered pair would be stored as "yes": the user must answer it.
    if (!d.chkPreSI && !d.chkPreNo)
        return fallita(blocco(u"Occorre indicare se per questo intervento è già stata presentata richiesta "
                              u"di finanziamento ad altre autorità pubbliche."_s,
                              kVD, u"chkPreSI"_s, scheda::Durata));

    // Each pair holds a reference to a date's text and the mask control that shows it.
    const std::pair<const QString&, const char16_t*> date[] = {{e.dataPresentazione, u"mskDataPresentazione"},
                                                               {e.dataScadenza, u"mskDataScadenza"}};
    // A transmitted application skips both date checks, so stored dates are never refused.
    for (const auto& [testo, campo] : date)
        if (!d.domandaBloccata && !ui::dataAccettabile(testo))
            return fallita(blocco(u"La data indicata non esiste o non è completa: scriverla come gg/mm/aaaa "
                                  u"(ad esempio 28/02/2026) oppure cancellarla del tutto."_s,
                                  kVD, QString::fromUtf16(campo), scheda::Durata));

    // Starts as ok with no boxes; this is what an edition without its row returns.
    EsitoVerificaCorso esito;
    // The partner, expense and subject checks run only for an edition that already has its row.
    if (!d.edizioneRegistrata)
        return esito;

    // Has no title and icon None, yet it still stops the checks, and `bloccante` treats it as
    // blocking.
    if (d.partner == 0)
        return fallita({u"Deve essere inserito almeno un Partner Intermediario nella sezione 2.4.1."_s,
                        ui::Title(), ui::Icon::None, QString(), scheda::Priorita});
    // More than one partner is only a warning: `ok` stays as it is.
    if (d.partner > 1)
        esito.messaggi.push_back({u"E' presente più di un Partner Intermediario nella sezione 2.3\r\n"
                                  u"Ciò potrebbe rappresentare una anomalia. Accertarsi che siano presento "
                                  u"solo quelli pertinenti con l'edizione."_s,
                                  ui::Title(kAvviso), ui::Icon::Information, QString(), -1});
    // Written as a negated comparison, so a NaN total fails as well as zero or a negative one; the
    // checks go on afterwards.
    if (!(d.totaleSpese > 0)) {
        esito.ok = false;
        esito.messaggi.push_back(blocco(u"Occorre indicare il preventivo di spesa del corso."_s, kVd,
                                        QString(), scheda::Preventivo));
    }
    // With no subjects a warning is added even after an expense failure, so `messaggi` can hold a
    // blocking box followed by warnings.
    if (d.soggetti == 0)
        esito.messaggi.push_back(
            {u"Si evidenzia che non è stato inserito alcun soggetto nella sezione 2.4\r\n"
             u"'Altri Soggetti Interessati all'organizzazione dell'Edizione'\r\n"
             u"\r\n"
             u"La compilazione di tale sezione non è obbligatoria, tuttavia ciò potrebbe "
             u"rappresentare una dimenticanza."_s,
             ui::Title(kAvviso), ui::Icon::Information, QString(), -1});
    return esito;
}

} // namespace courses
