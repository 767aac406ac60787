// The transmission file of an application of 1,000 editions: each with expense lines in every
// block, one foreign partner and one other subject.
#include "ScriptedUi.h"
#include "TestDb.h"
#include "exchange/mdCreaFileTrasm.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// NumDoma 12 is the application that riempi fills and that CreaFile is asked to write.
constexpr int Edizioni = 1000;
constexpr int Ripetizioni = 5;
constexpr qint32 NumDoma = 12;

// Fills everything in one transaction: application 12 for operator A/345, one component, then per
// edition one course, one expense line per block code, one foreign partner and one other subject.
// Commit is always attempted; the result is true only if both the commit and every insert
// succeeded.
bool riempi(testsupport::TestDb& t) {
    QSqlDatabase d = t.database();
    if (!d.transaction())
        return false;
    bool ok = t.insert(u"Domande", {{u"NumDoma", NumDoma},
                                    {u"GrupOpe", u"A"},
                                    {u"Operatore", 345},
                                    {u"Prov", u"BO"},
                                    {u"Domanda", 1},
                                    {u"IdProgetto", 7001}});
    ok = ok && t.insert(u"CorsiCompo", {{u"GrupOpe", u"A"},
                                        {u"Operatore", 345},
                                        {u"Componente", 1},
                                        {u"TipoCompo", u"SL"},
                                        {u"Denominazione", u"Formazione Estera Srl"}});
    // The four statements are prepared once and rebound for each edition. Each addBindValue fills
    // the next ? placeholder in order, so the bind calls must follow the column order.
    QSqlQuery corso(d), spesa(d), partner(d), soggetto(d);
    ok = ok &&
         corso.prepare(
             u"INSERT INTO CorsiProp (NumDoma, PFA, GrupOpe, Operatore, SedeInteressata, Corso, "
             u"idMacrocorso, DenCorso, DenSottotitolo, CodAsse, CodMisura, CodAzione, CodStato, CodDest, "
             u"CodCert, GI, NumAll3, CostoTotale) VALUES (?, 1, 'A', 345, 1, ?, ?, ?, ?, 'IV', '12', '02', "
             u"'DE', 1, 3, -1, 14, ?)"_s) &&
         spesa.prepare(
             u"INSERT INTO CorsiPropSpese (NumDoma, PFA, SedeInteressata, Corso, CodCentro, CodSpesa, "
             u"Giorni, Ore, Dest, UCS, TotaleSpesa) VALUES (?, 1, 1, ?, 42, ?, 10, 37.5, 12, ?, ?)"_s) &&
         partner.prepare(
             u"INSERT INTO CorsiPartnerEstero (NumDoma, PFA, GrupOpe, Operatore, SedeInteressata, "
             u"Corso, Denominazione, CodStato, Citta, Indirizzo, Telefono, Fax, Email, PersonaRif) "
             u"VALUES (?, 1, 'A', 345, 1, ?, ?, 'DE', 'München', 'Hauptstraße 1', '0049891234', "
             u"NULL, 'info@schweiss.de', 'Hans Müller')"_s) &&
         soggetto.prepare(
             u"INSERT INTO SoggettiInteressati (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, "
             u"Denominazione, Cod_Stato, Citta, Indirizzo, EMail, AttivitaSvolta) VALUES (?, 'A', 345, "
             u"1, ?, ?, 'DE', 'Berlino', 'Unter den Linden 5', 'info@ahk.de', ?)"_s);
    // The loop guard ensures ok is true here, so assigning corso.exec() to it loses nothing.
    for (int i = 1; ok && i <= Edizioni; ++i) {
        // Codes are zero-padded to four digits: i = 12 gives "0012". Cost is 1500 + i * 0.25, so i
        // = 4 gives 1501.0.
        const QString codice = QString::number(i).rightJustified(4, u'0');
        corso.addBindValue(NumDoma);
        corso.addBindValue(codice);
        corso.addBindValue(8000 + i);
        corso.addBindValue(u"Corso di formazione all'estero numero %1"_s.arg(i));
        corso.addBindValue(u"Edizione %1"_s.arg(i));
        corso.addBindValue(1500.0 + i * 0.25);
        ok = corso.exec();
        // One expense line per code in exchange::CodiciBlocchi, so every block has a line. UCS is
        // 13.4 + cod * 0.1: cod 20 gives 15.4.
        for (int cod : exchange::CodiciBlocchi) {
            spesa.addBindValue(NumDoma);
            spesa.addBindValue(codice);
            spesa.addBindValue(cod);
            spesa.addBindValue(13.4 + cod * 0.1);
            spesa.addBindValue(5025.0 + i);
            ok = ok && spesa.exec();
        }
        partner.addBindValue(NumDoma);
        partner.addBindValue(codice);
        partner.addBindValue(u"Partner %1 GmbH"_s.arg(i));
        ok = ok && partner.exec();
        soggetto.addBindValue(NumDoma);
        soggetto.addBindValue(codice);
        soggetto.addBindValue(u"Soggetto %1"_s.arg(i));
        // The activity text holds a CR LF inside one field.
        soggetto.addBindValue(u"Ospitalità\r\ne tutoraggio"_s);
        ok = ok && soggetto.exec();
    }
    // Prints any statement's last error, so a failed insert is named even though riempi only
    // returns false.
    for (const QSqlQuery* q : {&corso, &spesa, &partner, &soggetto})
        if (q->lastError().isValid())
            std::fprintf(stderr, "%s\n", qPrintable(q->lastError().text()));
    return d.commit() && ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv); // the scripted Ui lives in the widgets library
    testsupport::TestDb t;
    if (!t.isValid() || !riempi(t)) {
        // When the database is valid the failure came from filling, so the last query error is
        // shown; otherwise the creation error is shown.
        std::fprintf(stderr, "fixture: %s\n", qPrintable(t.isValid() ? t.lastError() : t.error()));
        return 1;
    }
    db::Connection cn;
    if (!cn.open(t.path(), db::Connection::Mode::Shared).ok()) {
        std::fprintf(stderr, "cannot open the database\n");
        return 1;
    }
    testsupport::ScriptedUi ui;
    exchange::mdCreaFileTrasm scrittore(ui, cn, t.folder(), false);
    scrittore.EmailMittente = u"m.rossi@ditta.it"_s;

    qint64 migliore = -1, totale = 0;
    double cpuMigliore = -1;
    // Each run takes wall-clock time and processor time; the best of each and the wall-clock total
    // for the mean are kept.
    for (int r = 0; r < Ripetizioni; ++r) {
        QElapsedTimer timer;
        const std::clock_t cpu = std::clock();
        timer.start();
        if (!scrittore.CreaFile(NumDoma)) {
            std::fprintf(stderr, "creation failed: %s\n", qPrintable(ui.failures()));
            return 1;
        }
        const qint64 ms = timer.elapsed();
        // Clock ticks become milliseconds: 30000 ticks at a CLOCKS_PER_SEC of 1000000 is 30.0 ms.
        const double cpuMs = double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC;
        cpuMigliore = cpuMigliore < 0 ? cpuMs : std::min(cpuMigliore, cpuMs);
        totale += ms;
        migliore = migliore < 0 ? ms : std::min(migliore, ms);
    }
    // The fingerprint and the copy come from the file left by the last run.
    const QFileInfo fi(scrittore.percorsoFile(scrittore.NomeFileTrasmissione));
    // The file's fingerprint, so that a change of the writer shows whether its bytes stayed the same;
    // a folder given as argument receives a copy of the file.
    QFile file(fi.filePath());
    QCryptographicHash impronta(QCryptographicHash::Sha256);
    // addData reads the whole open file through the device and hashes it as it goes.
    if (!file.open(QIODevice::ReadOnly) || !impronta.addData(&file)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(fi.filePath()));
        return 1;
    }
    if (argc > 1) {
        const QString copia = QString::fromLocal8Bit(argv[1]) + u'/' + fi.fileName();
        // QFile::copy does not overwrite an existing target, so any earlier copy is removed first.
        QFile::remove(copia);
        if (!QFile::copy(fi.filePath(), copia)) {
            std::fprintf(stderr, "cannot copy the file to %s\n", qPrintable(copia));
            return 1;
        }
    }
    // The mean is the wall-clock total divided by the 5 runs.
    std::printf("transmission file, %d editions (%lld bytes): best %lld ms, mean %.1f ms over %d runs, "
                "best processor time %.1f ms (aim: < 40 ms)\n",
                Edizioni, qint64(fi.size()), migliore, double(totale) / Ripetizioni, Ripetizioni,
                cpuMigliore);
    std::printf("file SHA-256: %s\n", impronta.result().toHex().constData());
    return 0;
}
