// Opens the course-edition sheet on a site of 200 editions (each with a partner, a subject and 13 expense
// lines) and moves through all of them with "next": every move checks, writes the shown edition with its
// lines, reads the set again and loads the next one. Prints the opening time, the time per move and the
// memory held. Run with QT_QPA_PLATFORM=offscreen.
#include "AmbienteCorsi.h"
#include "courses/Corsi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Resident memory of this process in KiB, from /proc.
long memoriaKiB() {
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (riga.startsWith("VmRSS:"))
            return riga.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Adds editions 0004 onwards at site 1 (besides the environment's 0001 and 0003) until the site
// has `edizioni`, each with a dozen expense lines more.
bool riempi(AmbienteCorsi& a, int edizioni) {
    bool ok = a.ok && a.db.exec(u"BEGIN"_s);
    for (int i = 4; ok && i <= edizioni + 1; ++i) {
        const QString corso = u"%1"_s.arg(i, 4, 10, QLatin1Char('0'));
        a.edizione(1, corso, u"EDIZIONE "_s + corso);
        for (int s = 1; s <= 12; ++s)
            a.ins(u"CorsiPropSpese", {{u"NumDoma", 7},
                                      {u"SedeInteressata", 1},
                                      {u"Corso", corso},
                                      {u"CodCentro", 42},
                                      {u"CodSpesa", s},
                                      {u"UCS", 10.0},
                                      {u"TotaleSpesa", 100.0 + s},
                                      {u"posizione", s}});
        ok = a.ok;
    }
    return ok && a.db.exec(u"COMMIT"_s);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    constexpr int edizioni = 200;
    AmbienteCorsi a;
    if (!riempi(a, edizioni)) {
        std::fprintf(stderr, "fixture: %s\n", qPrintable(a.db.error() + a.db.lastError()));
        return 1;
    }
    core::AppState& stato = a.stato;
    testsupport::ScriptedUi& ui = a.ui;
    core::Services& servizi = a.servizi;

    const long prima = memoriaKiB();
    QElapsedTimer timer;
    timer.start();
    courses::Corsi w(stato, servizi);
    const double apertura = double(timer.nsecsElapsed()) / 1e6;
    const long aperta = memoriaKiB();

    std::vector<double> mosse;
    for (int i = 1; i < edizioni; ++i) {
        timer.restart();
        w.Naviga(u"Successivo"_s);
        mosse.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const long dopo = memoriaKiB();
    if (stato.CorsoCorrente != u"%1"_s.arg(edizioni + 1, 4, 10, QLatin1Char('0')) || !ui.allDone()) {
        std::fprintf(stderr, "navigation stopped at %s: %s\n", qPrintable(stato.CorsoCorrente),
                     qPrintable(ui.failures()));
        return 1;
    }
    timer.restart();
    for (int i = 0; i < 50; ++i)
        w.AggQuery();
    std::printf("write of the shown edition alone (one transaction, synced): %.2f ms\n",
                double(timer.nsecsElapsed()) / 1e6 / 50);
    std::sort(mosse.begin(), mosse.end());
    double somma = 0;
    for (double m : mosse)
        somma += m;
    std::printf("sheet opening on %d editions: %.1f ms\n", edizioni, apertura);
    std::printf("move (check, write with 13 lines, reload): mean %.2f ms, median %.2f ms, max %.2f ms over "
                "%zu moves\n",
                somma / double(mosse.size()), mosse[mosse.size() / 2], mosse.back(), mosse.size());
    std::printf("memory: %ld KiB before opening, %ld KiB open (+%ld), %ld KiB after all moves (+%ld)\n",
                prima, aperta, aperta - prima, dopo, dopo - aperta);
    return 0;
}
