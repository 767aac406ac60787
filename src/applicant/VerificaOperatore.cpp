/*
 * Checks the applicant sheet's field texts in a fixed order and returns the first failure with its
 * message, title, focus field and tab. parteData and DataNascitaValida validate the legal
 * representative's birth date as typed. Nothing is read beyond the CampiOperatore passed in.
 */
#include "applicant/VerificaOperatore.h"

#include <QDate>
#include <optional>

using namespace Qt::StringLiterals;

namespace applicant {

namespace {

// A day, month or year part: digits only, at least one.
std::optional<int> parteData(const QString& s, int maxLen) {
    // The length limit caps the digits before toInt, so no part can overflow an int; "0" passes
    // here and is refused by QDate.
    if (s.isEmpty() || s.size() > maxLen)
        return std::nullopt;
    for (QChar ch : s)
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    return s.toInt();
}

EsitoVerificaOperatore fallita(QString messaggio, QString titolo, QString campo, int scheda) {
    return {std::move(messaggio), std::move(titolo), std::move(campo), scheda};
}

} // namespace

bool DataNascitaValida(const QString& gg, const QString& mm, const QString& aaaa) {
    const auto g = parteData(gg, 2);
    const auto m = parteData(mm, 2);
    const auto a = parteData(aaaa, 4);
    if (!g || !m || !a)
        return false;
    // QDate refuses impossible days: 29/02/2023 fails and 29/02/2024 passes.
    return QDate(*a, *m, *g).isValid();
}

EsitoVerificaOperatore VerificaDatiOperatore(const CampiOperatore& c) {
    // The two titles differ only in case, and each check keeps its own.
    const QString vd = u"Verifica dati"_s;
    const QString vD = u"Verifica Dati"_s;

    if (c.txtDenomi.isEmpty())
        return fallita(u"Inserire denominazione operatore"_s, vd, u"txtDenomi"_s, 0);
    if (c.txtIBAN.isEmpty())
        return fallita(u"Inserire il codice IBAN"_s, vd, u"txtIBAN"_s, 1);
    // Only the length of the IBAN is checked here, not its characters.
    if (c.txtIBAN.size() != 27)
        return fallita(u"Il codice IBAN deve essere di 27 caratteri"_s, vD, u"txtIBAN"_s, 1);
    if (c.cmbCorrispondenza.isEmpty())
        return fallita(u"Inserire il componente responsabile della corrispondenza"_s, vd,
                       u"cmbCorrispondenza"_s, 0);
    if (c.txtLegNome.isEmpty())
        return fallita(u"Inserire il legale rappresentante"_s, vd, u"txtLegNome"_s, 0);
    // A disabled province box (birth abroad) needs no province. The check that follows asks for
    // the town whenever a province was typed.
    if (!c.txtcomleg.isEmpty() && c.txtProvLegAbilitato && c.txtProvLeg.isEmpty())
        return fallita(u"Inserire la provincia di nascita del legale rappresentante"_s, vD, u"txtProvLeg"_s,
                       0);
    if (!c.txtProvLeg.isEmpty() && c.txtcomleg.isEmpty())
        return fallita(u"Inserire il comune di nascita del legale rappresentante"_s, vD, u"txtcomleg"_s, 0);

    // The three CCIAA fields go together. Province and number with no year count 2 and fail; none
    // or all three pass.
    const int cciaaPiene =
        int(!c.txtProvCC.isEmpty()) + int(!c.txtCodCC.isEmpty()) + int(!c.txtAnnCC.isEmpty());
    if (cciaaPiene != 0 && cciaaPiene != 3)
        return fallita(u"Inserire tutti i dati relativi alla CCIAA"_s, vd, u"txtProvCC"_s, 1);
    if (cciaaPiene == 3 && c.txtAnnCC.size() != 4)
        return fallita(u"L'anno di iscrizione alla CCIAA non è valido"_s, vd, u"txtAnnCC"_s, 1);

    // The date is checked only when any of its parts is typed. A year that is not four characters
    // focuses the year box; any other invalid date focuses the day box.
    const bool dataData = !(c.txtGGLeg.isEmpty() && c.txtMMLeg.isEmpty() && c.txtAAAALeg.isEmpty());
    if (dataData) {
        const QString msg = u"Data di nascita del legale\r\nrappresentante non valida"_s;
        if (c.txtAAAALeg.size() != 4)
            return fallita(msg, vd, u"txtAAAALeg"_s, 0);
        if (!DataNascitaValida(c.txtGGLeg, c.txtMMLeg, c.txtAAAALeg))
            return fallita(msg, vd, u"txtGGLeg"_s, 0);
    }

    if (c.cmbAEco.isEmpty())
        return fallita(u"Bisogna selezionare l'attività economica"_s, vd, u"cmbAEco"_s, 1);
    return {};
}

} // namespace applicant
