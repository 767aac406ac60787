// Recomputes one edition's expense lines 10,000 times, in memory and through the database
// (read the work lines, compute, write back in one transaction), and prints the time of one.
#include "TestDb.h"
#include "courses/CalcoloSpese.h"
#include "data/Schema.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

// Builds a small rate fixture, then times two loops of 10,000 rounds each: the calculation alone
// on lines read once, and the whole CalcolaSpese round trip. Each figure is printed in
// microseconds per round.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testsupport::TestDb t;
    if (!t.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(t.error()));
        return 1;
    }
    // Tables B and C get an average of 6 and 4 hours over days 1 to 56. The km band row carries
    // the same text that in.fasciaKm is given below.
    t.insert(u"dbVrelMediaOre"_s,
             {{u"Tabella"_s, u"B"_s}, {u"GiornoDa"_s, 1}, {u"GiornoA"_s, 56}, {u"MediaOre"_s, 6.0}});
    t.insert(u"dbVrelMediaOre"_s,
             {{u"Tabella"_s, u"C"_s}, {u"GiornoDa"_s, 1}, {u"GiornoA"_s, 56}, {u"MediaOre"_s, 4.0}});
    t.insert(u"dbVrelViaggiE3"_s, {{u"FasciaKM"_s, u"da 500 a 1999 km"_s}, {u"Importo"_s, 275.0}});
    t.insert(u"dbVrelSostegniE1"_s,
             {{u"Paese"_s, u"FR"_s}, {u"UCSda1a14"_s, 100.0}, {u"UCSda15a367"_s, 50.0}});
    db::Connection cn;
    if (!cn.open(t.path(), db::Connection::Mode::Exclusive).ok())
        return 1;
    // The work lines live in this connection's own temporary table, as on the sheet.
    QSqlDatabase handle = cn.database();
    if (!data::schema::createTempWorkTables(handle))
        return 1;
    int pos = 0;
    for (int s : {14, 15, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35})
        if (!cn.execute(
                   u"INSERT INTO CorsiPropSpeseApp (NumDoma, SedeInteressata, Corso, CodCentro, CodSpesa, "
                   u"UCS, posizione) VALUES (7, 1, '0001', 42, ?, 2.0, ?)"_s,
                   {db::Value(s), db::Value(++pos)})
                 .ok())
            return 1;
    // These keys match the inserted lines: NumDoma 7, site 1, course "0001".
    const courses::EdizioneSpese ed{7, 1, u"0001"_s};
    courses::IngressiSpesa in;
    in.giorniViaggio = u"2"_s;
    in.destinatari = u"15"_s;
    in.tutor = u"1"_s;
    in.accompagnatori = u"1"_s;
    in.fasciaKm = u"da 500 a 1999 km"_s;
    in.paese = u"FR  FRANCIA"_s;
    in.chiaveAzione = u"0400.02.02"_s;

    constexpr int volte = 10000;
    std::vector<courses::RigaSpesa> righe;
    // The lines are read once before the timer starts, so the first loop times only the
    // calculation and its rate lookups.
    if (!courses::leggiRigheLavoro(cn, ed, righe).ok())
        return 1;
    courses::TariffeDb tariffe(cn);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < volte; ++i) {
        // i % 40 runs from 0 to 39, so durata cycles from 10 to 49 hours instead of repeating one
        // input.
        in.durata = QString::number(10 + i % 40);
        // A fresh copy each round, so every calculation starts from the lines as read rather than
        // from the previous round's results.
        std::vector<courses::RigaSpesa> copia = righe;
        if (!courses::calcolaRighe(courses::RegoleSpesa::Standard, in, copia, tariffe).ok())
            return 1;
    }
    // Nanoseconds divided by rounds, then by 1000, gives microseconds per round: 2e9 ns over 10000
    // rounds is 200 us.
    const double soloCalcolo = double(timer.nsecsElapsed()) / volte / 1000.0;
    timer.restart();
    for (int i = 0; i < volte; ++i) {
        in.durata = QString::number(10 + i % 40);
        // Each call reads the work lines, computes them and writes them back, so this loop
        // includes the database round trip.
        if (!courses::CalcolaSpese(cn, ed, in).ok())
            return 1;
    }
    const double completo = double(timer.nsecsElapsed()) / volte / 1000.0;
    std::printf("Ricalcolo di 12 righe di spesa, %d volte\n", volte);
    std::printf("  calcolo (tariffe lette dal database): %8.1f us per ricalcolo\n", soloCalcolo);
    std::printf("  lettura + calcolo + scrittura:        %8.1f us per ricalcolo\n", completo);
    return 0;
}
