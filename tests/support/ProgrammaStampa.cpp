/*
 * Provides helpers for print tests: copying the shipped templates into the program folder,
 * checking that texts appear in order in an output, and the ProgrammaStampa fixture. The fixture's
 * constructor points the state at the test database's folder and makes application 4711 current.
 * Each riga method writes one row (rigaProvincia writes two) with the key columns of that
 * application and operator filled in, appends the caller's extra columns through conAltre, and
 * returns whether the insert succeeded. Rows are written before apri() opens the data designer on
 * the file.
 */
#include "ProgrammaStampa.h"

#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

using namespace Qt::StringLiterals;

namespace {

// Returns the fixed columns followed by the extra ones, in that order; taking the list by value
// leaves the caller's list untouched.
Colonne conAltre(Colonne colonne, const Colonne& altre) {
    colonne += altre;
    return colonne;
}

} // namespace

// The source is QD_SOURCE_DIR when set, otherwise two folders above the folder this file was
// compiled from, with /templates appended. cartella must end in "/" because "templates" is
// appended to it directly.
bool copiaModelli(const QString& cartella) {
    const QString sorgente =
        qEnvironmentVariable("QD_SOURCE_DIR",
                             QFileInfo(QStringLiteral(__FILE__)).absolutePath() + u"/../.."_s) +
        u"/templates"_s;
    QDir().mkpath(cartella + u"templates"_s);
    const QStringList modelli = QDir(sorgente).entryList({u"*.html"_s}, QDir::Files);
    // Finding no .html template counts as a failure, so a wrong source folder is reported instead
    // of producing an empty copy.
    if (modelli.isEmpty())
        return false;
    // QFile::copy does not overwrite, so a second call into the same folder fails. The first
    // failure returns at once and leaves the files copied before it in place.
    for (const QString& f : modelli) {
        if (!QFile::copy(sorgente + u'/' + f, cartella + u"templates/"_s + f))
            return false;
    }
    return true;
}

bool contieneInOrdine(const QString& testo, const QStringList& voci) {
    qsizetype da = 0;
    for (const QString& v : voci) {
        // Each text is searched from the end of the previous match, so matches never overlap. In
        // "abcabc" the list {"c","a"} finds c at 2, searches from 3, finds a at 3 and returns
        // true. An empty list returns true.
        da = testo.indexOf(v, da);
        if (da < 0)
            return false;
        da += v.size();
    }
    return true;
}

ProgrammaStampa::ProgrammaStampa() {
    cartella = db.folder() + u'/';
    // The program folder is the database's own folder, so the templates from copiaModelli() and
    // the file named by pdf() sit beside the database file.
    state.PercorsoProgramma = cartella;
    state.NumDomaCorrente = 4711;
    state.GrupOpeCorrente = u"A"_s;
    state.OperatoreCorrente = u"123"_s;
    state.ProvCorrente = u"015"_s;
    state.StampaPDF = true;
    // The services point at this fixture's own members and stay valid only while the fixture
    // lives.
    services.ui = &ui;
    services.de = &de;
}

bool ProgrammaStampa::apri() {
    return de.apri(db.path(), db::Connection::Mode::Shared).ok();
}

bool ProgrammaStampa::rigaDomanda(const Colonne& altre) {
    return db.insert(u"Domande", conAltre({{u"NumDoma"_s, 4711},
                                           {u"GrupOpe"_s, u"A"_s},
                                           {u"Operatore"_s, 123},
                                           {u"Prov"_s, u"015"_s},
                                           {u"IdProgetto"_s, 77},
                                           {u"DenominazioneOp"_s, u"Ente Formazione Prova"_s}},
                                          altre));
}

bool ProgrammaStampa::rigaMacrocorso(const Colonne& altre) {
    return db.insert(u"MacrocorsiProp", conAltre({{u"GrupOpe"_s, u"A"_s},
                                                  {u"Operatore"_s, 123},
                                                  {u"IdAttivita"_s, 77},
                                                  {u"NumProtocollo"_s, u"PR-889"_s}},
                                                 altre));
}

bool ProgrammaStampa::rigaProvincia(const Colonne& altreUfficio) {
    // The province row goes first, and && skips the office row when it fails. The extra columns go
    // only to the office row, whose key column is spelled PROV.
    return db.insert(u"Province", {{u"Prov", u"015"_s}, {u"DesProv", u"Milano"_s}, {u"SigProv", u"MI"_s}}) &&
           db.insert(u"ProvinceLoghiIndir", conAltre({{u"PROV"_s, u"015"_s},
                                                      {u"Settore"_s, u"Settore Formazione"_s},
                                                      {u"Indirizzo"_s, u"Via Roma 1"_s},
                                                      {u"Comune"_s, u"Milano"_s}},
                                                     altreUfficio));
}

bool ProgrammaStampa::rigaSede(int componente, const QString& tipo, const QString& denominazione,
                               const Colonne& altre) {
    return db.insert(u"CorsiCompo", conAltre({{u"GrupOpe"_s, u"A"_s},
                                              {u"Operatore"_s, 123},
                                              {u"Componente"_s, componente},
                                              {u"TipoCompo"_s, tipo},
                                              {u"Denominazione"_s, denominazione}},
                                             altre));
}

bool ProgrammaStampa::rigaEdizione(int sede, const QString& corso, const Colonne& altre) {
    // Keyed by application 4711, PFA 1, operator A 123, the site and the course code. rigaSpesa
    // and rigaPartner repeat the same NumDoma, PFA, site and course, so their rows match an
    // edition written here.
    return db.insert(u"CorsiProp", conAltre({{u"NumDoma"_s, 4711},
                                             {u"PFA"_s, 1},
                                             {u"GrupOpe"_s, u"A"_s},
                                             {u"Operatore"_s, 123},
                                             {u"SedeInteressata"_s, sede},
                                             {u"Corso"_s, corso}},
                                            altre));
}

bool ProgrammaStampa::rigaSpesa(int sede, const QString& corso, int codCentro, int codSpesa,
                                const Colonne& altre) {
    return db.insert(u"CorsiPropSpese", conAltre({{u"NumDoma"_s, 4711},
                                                  {u"PFA"_s, 1},
                                                  {u"SedeInteressata"_s, sede},
                                                  {u"Corso"_s, corso},
                                                  {u"CodCentro"_s, codCentro},
                                                  {u"CodSpesa"_s, codSpesa}},
                                                 altre));
}

bool ProgrammaStampa::rigaPartner(int sede, const QString& corso, const QString& nome, const Colonne& altre) {
    return db.insert(u"CorsiPartnerEstero", conAltre({{u"NumDoma"_s, 4711},
                                                      {u"PFA"_s, 1},
                                                      {u"GrupOpe"_s, u"A"_s},
                                                      {u"Operatore"_s, 123},
                                                      {u"SedeInteressata"_s, sede},
                                                      {u"Corso"_s, corso},
                                                      {u"Denominazione"_s, nome}},
                                                     altre));
}

} // namespace testsupport
