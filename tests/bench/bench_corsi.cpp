// Opens the course-edition sheet on a site of 200 editions (each with a dozen expense lines)
// and moves through all of them with "next": every move checks, writes the shown edition with
// its lines, reads the set again and loads the next one. Prints the opening time, the time per
// move and the memory held. Run with QT_QPA_PLATFORM=offscreen.
#include "ScriptedUi.h"
#include "TestDb.h"
#include "core/AppState.h"
#include "core/Services.h"
#include "courses/Corsi.h"
#include "data/DE.h"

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

bool riempi(testsupport::TestDb& t, int edizioni) {
    bool ok = true;
    const auto ins = [&](QStringView tab, testsupport::TestDb::Row r) { ok = ok && t.insert(tab, r); };
    ins(u"Asse", {{u"CodAsse", u"3.10IV.12"}, {u"DesAsse", u"ASSE"}});
    ins(u"Misura", {{u"CodAsse", u"3.10IV.12"}, {u"CodMisura", u"03"}, {u"DesMisura", u"MISURA"}});
    for (auto az : {u"01", u"02", u"03"})
        ins(u"Azione",
            {{u"CodAsse", u"3.10IV.12"}, {u"CodMisura", u"03"}, {u"CodAzione", az}, {u"DesAzione", az}});
    ins(u"Destin", {{u"CodDest", 8}, {u"DesDest", u"ADULTI"}});
    ins(u"AzioneDestin",
        {{u"CodAsse", u"3.10IV.12"}, {u"CodMisura", u"03"}, {u"CodAzione", u"02"}, {u"CodDest", 8}});
    ins(u"dbVrelSostegniE1", {{u"Paese", u"FR"}, {u"Denom", u"FRANCIA"}});
    ins(u"dbVrelViaggiE3", {{u"FasciaKM", u"100-499"}, {u"Importo", 275.0}});
    ins(u"MacrocorsiProp", {{u"IdAttivita", 44}, {u"TipoAttivita", u"P"}});
    ins(u"MacrocorsiProp", {{u"IdAttivita", 5},
                            {u"TipoAttivita", u"M"},
                            {u"IdCorsoPrincipale", 44},
                            {u"ProgrAttivita", 1},
                            {u"ProgrAccorp", 1},
                            {u"DenCorso", u"MECCANICA"}});
    ok = ok && t.exec(u"BEGIN"_s);
    for (int i = 1; ok && i <= edizioni; ++i) {
        const QString corso = u"%1"_s.arg(i, 4, 10, QLatin1Char('0'));
        ins(u"CorsiProp", {{u"NumDoma", 7},
                           {u"PFA", 1},
                           {u"GrupOpe", u"A"},
                           {u"Operatore", 123},
                           {u"SedeInteressata", 1},
                           {u"Corso", corso},
                           {u"idMacrocorso", 5},
                           {u"DenCorso", u"EDIZIONE "_s + corso},
                           {u"CodAsse", u"3.10IV.12"},
                           {u"CodMisura", u"03"},
                           {u"CodAzione", u"02"},
                           {u"CodStato", u"FR"},
                           {u"FasciaKM", u"100-499"},
                           {u"NumGGviaggio", 2},
                           {u"CodDest", 8},
                           {u"GI", false},
                           {u"SL", true},
                           {u"pre", false},
                           {u"NumAll0", 10},
                           {u"NumAll1", 1},
                           {u"NumAll2", 0},
                           {u"NumAll3", 11},
                           {u"DurataAnnOre", 30},
                           {u"DurataAnnOreFAD", 32},
                           {u"chkPOC_0", true},
                           {u"chkPOC_1", false},
                           {u"chkPOC_2", false}});
        ins(u"CorsiPartnerEstero",
            {{u"NumDoma", 7}, {u"SedeInteressata", 1}, {u"Corso", corso}, {u"Denominazione", u"PARTNER"}});
        ins(u"SoggettiInteressati",
            {{u"NumDoma", 7}, {u"SedeInteressata", 1}, {u"Corso", corso}, {u"Denominazione", u"SOGGETTO"}});
        for (int s = 1; ok && s <= 12; ++s)
            ins(u"CorsiPropSpese", {{u"NumDoma", 7},
                                    {u"SedeInteressata", 1},
                                    {u"Corso", corso},
                                    {u"CodCentro", 42},
                                    {u"CodSpesa", s},
                                    {u"UCS", 10.0},
                                    {u"TotaleSpesa", 100.0 + s},
                                    {u"posizione", s}});
    }
    return ok && t.exec(u"COMMIT"_s);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    constexpr int edizioni = 200;
    testsupport::TestDb t;
    if (!t.isValid() || !riempi(t, edizioni)) {
        std::fprintf(stderr, "fixture: %s\n", qPrintable(t.error() + t.lastError()));
        return 1;
    }
    testsupport::ScriptedUi ui;
    data::DE de;
    if (!de.apri(t.path(), db::Connection::Mode::Shared).ok())
        return 1;
    core::AppState stato;
    stato.NumDomaCorrente = 7;
    stato.GrupOpeCorrente = u"A"_s;
    stato.OperatoreCorrente = u"123"_s;
    stato.IdProgettoCorrente = 44;
    stato.SedeCorrente = u"1"_s;
    core::Services servizi;
    servizi.ui = &ui;
    servizi.de = &de;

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
    if (stato.CorsoCorrente != u"0200" || !ui.allDone()) {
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
    std::printf("move (check, write with 12 lines, reload): mean %.2f ms, median %.2f ms, max %.2f ms over "
                "%zu moves\n",
                somma / double(mosse.size()), mosse[mosse.size() / 2], mosse.back(), mosse.size());
    std::printf("memory: %ld KiB before opening, %ld KiB open (+%ld), %ld KiB after all moves (+%ld)\n",
                prima, aperta, aperta - prima, dopo, dopo - aperta);
    return 0;
}
