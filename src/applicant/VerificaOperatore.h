#pragma once

#include <QString>

namespace applicant {

// What the checks of the applicant sheet read: the texts of its fields, and whether the
// province box is enabled (it is disabled for a birth place abroad).
struct CampiOperatore {
    QString txtDenomi;
    QString txtIBAN;
    QString cmbCorrispondenza;
    QString txtLegNome;
    QString txtcomleg;
    QString txtProvLeg;
    bool txtProvLegAbilitato = true;
    QString txtProvCC;
    QString txtCodCC;
    QString txtAnnCC;
    QString txtGGLeg;
    QString txtMMLeg;
    QString txtAAAALeg;
    QString cmbAEco;
};

// The first failing check: its message, title, the object name of the field that takes the
// focus and the tab that holds it. ok() when every check passed.
struct EsitoVerificaOperatore {
    QString messaggio;
    QString titolo;
    QString campo;
    int scheda = 0;

    bool ok() const { return messaggio.isEmpty(); }
};

// The checks before the applicant sheet is saved, in their fixed order; stops at the first
// that fails. Reads only the fields, never the database.
EsitoVerificaOperatore VerificaDatiOperatore(const CampiOperatore& c);

// True when day, month and year (texts as typed) form a calendar date.
bool DataNascitaValida(const QString& gg, const QString& mm, const QString& aaaa);

} // namespace applicant
