/*
 * Checks the earlier course-edition sheet's data in a fixed order. Most faults return at once with
 * one critical message that names the control to focus and the sheet page. The order is the three
 * required choices, the recipient and tutor counts, the training-activity pair and its duration,
 * and the prior-funding pair. Then come partners and subjects for a course that is not new, and
 * the recipient range and total for an inserted one. The last two checks, the total and the
 * framework agreement, add to the result instead of returning, so both can be reported together.
 */
#include "legacy/VerificaCorso13.h"

#include "courses/CicloCorso.h"

using namespace Qt::Literals::StringLiterals;

namespace legacy {

using courses::EsitoVerificaCorso;
using courses::MessaggioVerifica;

namespace {

// Two titles that differ only in case; each message uses the one shown beside it.
const QString kVd = u"Verifica dati"_s;
const QString kVD = u"Verifica Dati"_s;

// An empty campo leaves the message naming no control to focus.
MessaggioVerifica blocco(QString testo, const QString& titolo, QString campo, int pagina) {
    return {std::move(testo), ui::Title(titolo), ui::Icon::Critical, std::move(campo), pagina};
}

EsitoVerificaCorso fallita(MessaggioVerifica m) {
    EsitoVerificaCorso e;
    e.ok = false;
    e.messaggi.push_back(std::move(m));
    return e;
}

// A disabled control gives an empty field name, so the message points at no control.
QString seAbilitato(bool abilitato, const QString& campo) {
    return abilitato ? campo : QString();
}

// The earlier sheet refuses a box that is no number, and says so.
std::optional<int> NumeroCasella13(const QString& testo) {
    return courses::NumeroCasella(testo, courses::NonNumero::Rifiuto);
}

MessaggioVerifica nonNumero(const QString& didascalia, const QString& campo, int pagina) {
    return blocco(u"Il campo \"%1\" deve contenere un numero."_s.arg(didascalia), kVD, campo, pagina);
}

} // namespace

EsitoVerificaCorso VerifCorso13(const DatiVerificaCorso13& d) {
    // The required texts are checked in the table's order, and the first empty one fails. Each
    // entry refers into d rather than copying it.
    const struct {
        const QString& testo;
        const char16_t* messaggio;
        const char16_t* campo;
        int pagina;
    } vuoti[] = {
        {d.macrocorso, u"Selezionare il macrocorso", u"cmbMacrocorso", courses::scheda::Classificazione},
        {d.cert, u"Inserire la CERTIFICAZIONE", u"cmbCert", courses::scheda::Partecipanti},
        {d.dest, u"Inserire i DESTINATARI", u"cmbDest", courses::scheda::Partecipanti},
    };
    for (const auto& v : vuoti)
        if (v.testo.isEmpty())
            return fallita(
                blocco(QString::fromUtf16(v.messaggio), kVd, QString::fromUtf16(v.campo), v.pagina));

    const QString campoR = seAbilitato(d.txtNumAll0Abilitato, u"txtNumAll_0"_s);
    const QString campoU = seAbilitato(d.txtNumAll1Abilitato, u"txtNumAll_1"_s);
    // The recipients must be a number from 1 to 14, and the tutors a number below 2. The upper
    // limit on recipients is checked after the tutor checks, so 20 recipients with 3 tutors
    // reports the tutors.
    const std::optional<int> R = NumeroCasella13(d.numAll0);
    if (!R)
        return fallita(nonNumero(u"n. Complessivo destinatari"_s, campoR, courses::scheda::Partecipanti));
    if (*R <= 0)
        return fallita(
            blocco(u"Inserire il numero dei DESTINATARI"_s, kVd, campoR, courses::scheda::Partecipanti));
    const std::optional<int> U = NumeroCasella13(d.numAll1);
    if (!U)
        return fallita(nonNumero(u"n. Complessivo tutor"_s, campoU, courses::scheda::Partecipanti));
    if (*U >= 2)
        return fallita(
            blocco(u"il numero dei TUTOR massimo è 1"_s, kVd, campoU, courses::scheda::Partecipanti));
    if (*R > 14)
        return fallita(blocco(u"Il numero dei DESTINATARI massimo è pari a 14"_s, kVd, campoR,
                              courses::scheda::Partecipanti));

    // The SI/NO pair counts only while enabled. Exactly one box must be ticked, and SI also needs
    // a duration in weeks greater than 0.
    if (d.chkSLSIAbilitato) {
        if (!d.chkSLSI && !d.chkSLNO)
            return fallita(blocco(u"Occorre indicare se è prevista l'ATTIVITA' FORMATIVA."_s, kVd,
                                  u"chkSLSI"_s, courses::scheda::Durata));
        if (d.chkSLSI && d.chkSLNO)
            return fallita(blocco(u"Selezionare SI o NO per indicare se è prevista l'ATTIVITA' FORMATIVA."_s,
                                  kVd, u"chkSLSI"_s, courses::scheda::Durata));
        if (d.chkSLSI) {
            const QString campoD = seAbilitato(d.txtDurata1Abilitato, u"txtDurataOre_1"_s);
            const std::optional<int> D = NumeroCasella13(d.durata1);
            if (!D)
                return fallita(nonNumero(u"Durata (in settimane)"_s, campoD, courses::scheda::Durata));
            if (*D <= 0)
                return fallita(
                    blocco(u"Indicare la DURATA in settimane del corso per l'ATTIVITA' FORMATIVA."_s, kVD,
                           campoD, courses::scheda::Durata));
        }
    }
    // An unanswered pair would be stored as "yes": the user must answer it.
    if (!d.chkPreSI && !d.chkPreNo)
        return fallita(blocco(u"Occorre indicare se per questo intervento è già stata presentata richiesta "
                              u"di finanziamento ad altre autorità pubbliche."_s,
                              kVD, u"chkPreSI"_s, courses::scheda::Durata));

    // These counts matter only for an edition that is not new; a count of 0 in either table fails.
    if (!d.nuovoCorso) {
        if (d.partner == 0)
            return fallita(blocco(u"Indicare almeno un partner intermediario nella sezione 2.3."_s, kVD,
                                  QString(), courses::scheda::Priorita));
        if (d.soggetti == 0)
            return fallita(blocco(u"Indicare almeno un soggetto interessato nella sezione 2.4."_s, kVD,
                                  QString(), courses::scheda::Soggetti));
    }
    EsitoVerificaCorso esito;
    // A non-empty fuoriIntervallo holds the out-of-range lines, one per line. Its message carries
    // no title, no icon, no field and page -1.
    if (d.corsoInserito) {
        if (!d.fuoriIntervallo.isEmpty())
            return fallita({u"Il numero di destinatari non rientra nell'intervallo previsto per l'azione "
                            u"selezionata\r\n"_s +
                                d.fuoriIntervallo,
                            ui::Title(), ui::Icon::None, QString(), -1});
        // Written as a negated comparison, so a total of 0, a negative total or NaN all fail.
        if (!(d.totale > 0)) {
            esito.ok = false;
            esito.messaggi.push_back(blocco(u"Occorre indicare il preventivo di spesa del corso."_s, kVd,
                                            QString(), courses::scheda::Preventivo));
        }
    }
    // The agreement details are required exactly when chkPOC4 is ticked and refused when it is
    // not.
    if (d.chkPOC4 && d.estremiAccordo.isEmpty()) {
        esito.ok = false;
        esito.messaggi.push_back(blocco(u"Occorre indicare gli estremi dell’accordo quadro."_s, kVd,
                                        u"txtEstremiAccordo"_s, courses::scheda::Priorita));
    } else if (!d.chkPOC4 && !d.estremiAccordo.isEmpty()) {
        esito.ok = false;
        esito.messaggi.push_back(blocco(u"Gli estremi dell’accordo quadro possono essere indicati solo se "
                                        u"l'opzione omonima viene attivata."_s,
                                        kVd, u"txtEstremiAccordo"_s, courses::scheda::Priorita));
    }
    return esito;
}

} // namespace legacy
