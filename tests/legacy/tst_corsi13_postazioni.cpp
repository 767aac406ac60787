#include "TestRegistry.h"
#include "data/DomandaBloccata.h"
#include "legacy/Corsi13.h"
#include "platform/db/Connection.h"
#include "platform/db/Guarded.h"
#include "platform/ui/PictureButton.h"
#include "tst_corsi13_ambiente.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using legacy::Corsi13;

namespace {

const QString kConcorrente = u"Accesso concorrente"_s;

// A second workstation on the same database file: its own connection, dialogs and context.
struct Postazione {
    testsupport::ScriptedUi ui;
    data::DE de;
    core::AppState stato;
    core::Services servizi;
    bool ok = false;

    explicit Postazione(const Ambiente13& a)
        : stato(a.stato) {
        ok = de.apri(a.db.path(), db::Connection::Mode::Shared).ok();
        servizi.ui = &ui;
        servizi.de = &de;
    }
};

QString sottotitolo(const Ambiente13& a, const QString& corso) {
    return a
        .valore(u"SELECT DenSottotitolo FROM CorsiProp WHERE SedeInteressata = 1 AND Corso = ?"_s,
                {db::Value(corso)})
        .toString();
}

// A new edition from macrocourse 123 that passes the checks, saved.
void inserisci(Corsi13& w, testsupport::ScriptedUi& ui) {
    w.cmdInserisci->click();
    w.cmbMacrocorso->setCurrentIndex(w.cmbMacrocorso->findData(u"123"_s));
    w.txtNumAll[0]->setText(u"12"_s);
    w.txtNumAll[1]->setText(u"1"_s);
    w.chkSLNO->setChecked(true);
    w.chkPreNo->setChecked(true);
    ui.expectBox(u"Prime verifiche superate.\r\nOccorre ora completare la compilazione di tutte le schede."
                 u"\r\nCorso inserito"_s,
                 u"Inserimento Corso"_s, ui::Answer::Ok);
    w.cmdSalva->click();
}

// Recipients, the line of the recipients' item and the stored total of an edition at site 1.
struct Conti {
    qint64 destinatari = 0;
    double riga = 0;
    double costoTotale = 0;
    bool operator==(const Conti&) const = default;
};
char* toString(const Conti& c) {
    return QTest::toString(
        u"%1 destinatari, riga %2, totale %3"_s.arg(c.destinatari).arg(c.riga).arg(c.costoTotale));
}
// What the sheet says when a write for the shown edition finds it deleted by another workstation.
QString eliminato(const QString& corso) {
    return u"Il corso "_s + corso +
           u" è stato eliminato da un'altra postazione, con le sue righe di spesa, i partner e i "
           u"soggetti: i dati a video non sono stati salvati.\r\nViene mostrato un corso ancora registrato."_s;
}
// What it asks when the edition was changed there (its code perhaps given to a new edition): the
// save's question.
const QString kRilettura =
    db::messageChangedElsewhere() +
    u"\r\n\r\nRileggere ora i dati?\r\n(No: i dati digitati restano a video, non salvati.)"_s;

// Expects the sheet's box about another workstation's act; the offer to read again gets `rileggi`.
void attendiAvviso(testsupport::ScriptedUi& ui, const QString& avviso, bool rileggi = true) {
    if (avviso == kRilettura)
        ui.expectBox(avviso, kConcorrente, rileggi ? ui::Answer::Yes : ui::Answer::No, ui::Buttons::YesNo,
                     ui::Icon::Exclamation);
    else
        ui.expectBox(avviso, kConcorrente, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Exclamation);
}

// What another workstation does to edition 0004 (site 2), on its own connection.
// CodiceRiusato: deleted, and its code taken by a new edition with a line of its own; SenzaRighe: by one
// from a macrocourse whose template has no lines.
enum class Altrove {
    Nulla,
    Eliminata,
    CodiceRiusato,
    CodiceRiusatoSenzaRighe,
    ConteggiSalvati,
    AzioneCambiata,
    MacrocorsoCambiato,
    Trasmessa
};
bool altrove(db::Connection& b, Altrove cosa) {
    QStringList sql;
    if (cosa == Altrove::Trasmessa)
        sql << u"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, IdProgetto, DomandaTrasmessa) "
               u"VALUES (7, 'A', 123, 44, -1)"_s;
    const bool riusato = cosa == Altrove::CodiceRiusato || cosa == Altrove::CodiceRiusatoSenzaRighe;
    if (cosa == Altrove::Eliminata || riusato) {
        if (riusato)
            sql << u"CREATE TEMP TABLE nuova AS SELECT * FROM CorsiProp WHERE Corso = '0004'"_s;
        for (const char16_t* t :
             {u"CorsiPropSpese", u"PartnerIntermediario", u"SoggettiInteressati", u"CorsiProp"})
            sql << u"DELETE FROM "_s + QString::fromUtf16(t) + u" WHERE Corso = '0004'"_s;
    }
    if (riusato)
        // A new edition from another macrocourse.
        sql << u"UPDATE nuova SET idMacrocorso = 1234567, NumAll0 = 3, NumAll3 = 4, DenCorso = 'DI B'"_s
            << u"INSERT INTO CorsiProp SELECT * FROM nuova"_s;
    if (cosa == Altrove::CodiceRiusato)
        // Its own line, following its own counts.
        sql << u"INSERT INTO CorsiPropSpese (NumDoma, SedeInteressata, Corso, CodCentro, CodSpesa, Ore, UCS, "
               u"Dest, TotaleSpesa, posizione) VALUES (7, 2, '0004', 1, 1, 1, 20, 3, 60, 1)"_s;
    if (cosa == Altrove::AzioneCambiata)
        sql << u"UPDATE CorsiProp SET CodAzione = '02' WHERE Corso = '0004'"_s;
    if (cosa == Altrove::MacrocorsoCambiato)
        sql << u"UPDATE CorsiProp SET idMacrocorso = 1234567 WHERE Corso = '0004'"_s;
    if (cosa == Altrove::ConteggiSalvati)
        // Saved there, with the line following the counts.
        sql << u"UPDATE CorsiProp SET NumAll0 = 12, NumAll3 = 13 WHERE Corso = '0004'"_s
            << u"UPDATE CorsiPropSpese SET Dest = 12, TotaleSpesa = 120 WHERE Corso = '0004'"_s;
    for (const QString& q : sql)
        if (!b.execute(q).ok())
            return false;
    return true;
}

// Dest and total of each line of edition 0004, as "3/60;...".
QString righeDellaQuarta(const Ambiente13& a) {
    return a
        .valore(u"SELECT group_concat(Dest || '/' || CAST(TotaleSpesa AS INTEGER), ';') FROM CorsiPropSpese "
                u"WHERE Corso = '0004'"_s)
        .toString();
}

// Fills the partner or subject dialog (the name only when given) in Lyon and saves it.
int salvaDialogo(QDialog* d, bool partner, const QString& nome) {
    const auto scrivi = [d](const QString& campo, const QString& testo) {
        if (auto* c = d->findChild<QComboBox*>(campo))
            c->setCurrentIndex(c->findText(testo));
        else
            d->findChild<QLineEdit*>(campo)->setText(testo);
    };
    if (!nome.isEmpty())
        scrivi(u"txtDenominazione"_s, nome);
    scrivi(u"cmbSpeseViaggi"_s, u"FR  FRANCIA"_s);
    scrivi(u"txtCitta"_s, u"LIONE"_s);
    scrivi(u"txtIndirizzo"_s, u"RUE 2"_s);
    scrivi(u"txtMail"_s, u"c@d.fr"_s);
    if (partner) {
        scrivi(u"txtTelefono"_s, u"0033"_s);
        scrivi(u"txtFax"_s, u"0034"_s);
        scrivi(u"txtPersRif"_s, u"JEAN"_s);
    } else {
        d->findChild<QPlainTextEdit*>(u"txtAttivitaSvolta"_s)->setPlainText(u"ALLOGGIO"_s);
    }
    d->findChild<QAbstractButton*>(u"cmdSalva"_s)->click();
    return testsupport::ScriptedUi::OwnResult;
}

Conti conti(const Ambiente13& a, const QString& corso) {
    const QList<db::Value> p{db::Value(corso)};
    return {a.valore(u"SELECT NumAll0 FROM CorsiProp WHERE SedeInteressata = 1 AND Corso = ?"_s, p).toInt(),
            a.valore(u"SELECT TotaleSpesa FROM CorsiPropSpese WHERE SedeInteressata = 1 AND Corso = ?"_s, p)
                .toDouble(),
            a.valore(u"SELECT CostoTotale FROM CorsiProp WHERE SedeInteressata = 1 AND Corso = ?"_s, p)
                .toDouble()};
}

} // namespace

Q_DECLARE_METATYPE(Altrove)

// Two workstations with the earlier sheet open on the same site.
class TestCorsi13Postazioni : public QObject {
    Q_OBJECT

private slots:
    // One saves an edition; the other, which only looked at it, moves on without writing and
    // reads the saved change when it comes back.
    void savedChangeStaysWhenOtherMovesOn() {
        Ambiente13 a;
        QVERIFY(a.ok);
        Postazione b(a);
        QVERIFY(b.ok);
        Corsi13 w1(a.stato, a.servizi);
        Corsi13 w2(b.stato, b.servizi);
        QCOMPARE(w2.lblCorso->text(), u"0001"_s);

        w1.txtDenSottotitolo->setText(u"DA UNO"_s);
        w1.cmdSalva->click();
        QCOMPARE(sottotitolo(a, u"0001"_s), u"DA UNO"_s);

        w2.cmdNext->click();
        QCOMPARE(w2.lblCorso->text(), u"0002"_s);
        QCOMPARE(sottotitolo(a, u"0001"_s), u"DA UNO"_s);
        w2.cmdFirst->click();
        QCOMPARE(w2.txtDenSottotitolo->text(), u"DA UNO"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
    }

    // Both change the same edition: the second save is refused and offers to read again; "No"
    // keeps what was typed on screen, "Sì" shows the stored edition. The first one's change stays.
    void secondSaveIsRefused_data() {
        QTest::addColumn<bool>("rileggi");
        QTest::newRow("keep typed") << false;
        QTest::newRow("read again") << true;
    }
    void secondSaveIsRefused() {
        QFETCH(bool, rileggi);
        Ambiente13 a;
        QVERIFY(a.ok);
        Postazione b(a);
        QVERIFY(b.ok);
        Corsi13 w1(a.stato, a.servizi);
        Corsi13 w2(b.stato, b.servizi);
        w1.txtDenSottotitolo->setText(u"DA UNO"_s);
        w1.cmdSalva->click();
        w2.txtDenSottotitolo->setText(u"DA DUE"_s);
        b.ui.expectBoxContaining(db::messageChangedElsewhere(), kConcorrente,
                                 rileggi ? ui::Answer::Yes : ui::Answer::No);
        w2.cmdSalva->click();
        QCOMPARE(sottotitolo(a, u"0001"_s), u"DA UNO"_s);
        QCOMPARE(w2.txtDenSottotitolo->text(), rileggi ? u"DA UNO"_s : u"DA DUE"_s);
        QCOMPARE(w2.lblCorso->text(), u"0001"_s);
        // Read again, the edition saves as any other; kept on screen, it is still refused.
        w2.txtDenSottotitolo->setText(u"ANCORA"_s);
        if (!rileggi)
            b.ui.expectBoxContaining(db::messageChangedElsewhere(), kConcorrente, ui::Answer::No);
        w2.cmdSalva->click();
        QCOMPARE(sottotitolo(a, u"0001"_s), rileggi ? u"ANCORA"_s : u"DA UNO"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
    }

    // The other stores a priority and the agreement's details; this sheet, still showing the old
    // ones, saves twice. Columns this sheet never touched keep the other's values on both saves,
    // with no box; once it types them too, its save is refused.
    void otherColumnsSurviveLaterSaves_data() {
        QTest::addColumn<int>("digitaAccordo"); // the save (1 or 2) on which the agreement is typed; 0 never
        QTest::newRow("untouched columns") << 0;
        QTest::newRow("agreement typed on the first save") << 1;
        QTest::newRow("agreement typed on the second save") << 2;
    }
    void otherColumnsSurviveLaterSaves() {
        QFETCH(int, digitaAccordo);
        Ambiente13 a;
        QVERIFY(a.ok);
        Postazione b(a);
        QVERIFY(b.ok);
        Corsi13 w1(a.stato, a.servizi);
        Corsi13 w2(b.stato, b.servizi);
        w2.chkPOC[4]->setChecked(true);
        w2.txtEstremiAccordo->setText(u"ACCORDO B"_s);
        w2.cmdSalva->click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));

        const QString sql =
            u"SELECT chkPOC_4 || '/' || EstremiAccordo FROM CorsiProp WHERE SedeInteressata = 1 "
            u"AND Corso = '0001'"_s;
        QString registrato = u"SOTTO"_s;
        for (int salvataggio : {1, 2}) {
            const QString mio = u"DA UNO %1"_s.arg(salvataggio);
            w1.txtDenSottotitolo->setText(mio);
            if (salvataggio == digitaAccordo) {
                w1.chkPOC[4]->setChecked(true);
                w1.txtEstremiAccordo->setText(u"ACCORDO A"_s);
            }
            // Once typed, the agreement stays on screen ("No" keeps it) and is refused again.
            const bool rifiutato = digitaAccordo != 0 && salvataggio >= digitaAccordo;
            if (rifiutato)
                a.ui.expectBoxContaining(db::messageChangedElsewhere(), kConcorrente, ui::Answer::No);
            else
                registrato = mio;
            w1.cmdSalva->click();
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QCOMPARE(a.valore(sql).toString(), u"-1/ACCORDO B"_s);
            QCOMPARE(sottotitolo(a, u"0001"_s), registrato);
            // The screen keeps what this sheet showed and typed.
            QCOMPARE(w1.chkPOC[4]->isChecked(), rifiutato);
            QCOMPARE(w1.txtDenSottotitolo->text(), mio);
        }
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
    }

    // One types new counts (its lines follow them as typed); the other then merely loads the edition,
    // which writes the lines back for the stored counts; the first saves. Counts, lines and total
    // agree afterwards, and the second's load showed the stored ones.
    void countsLinesAndTotalAgreeAfterSave() {
        Ambiente13 a;
        QVERIFY(a.ok);
        Postazione b(a);
        QVERIFY(b.ok);
        Corsi13 w1(a.stato, a.servizi);
        w1.txtNumAll[0]->setText(u"5"_s);
        QCOMPARE(conti(a, u"0001"_s).riga, 50.0);

        Corsi13 w2(b.stato, b.servizi);
        QCOMPARE(w2.txtNumAll[0]->text(), u"10"_s);
        QCOMPARE(conti(a, u"0001"_s).riga, 100.0);

        w1.cmdSalva->click();
        QCOMPARE(conti(a, u"0001"_s), (Conti{5, 50.0, 50.0}));
        QCOMPARE(w1.lblTotale->text(), u"50"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
    }

    // The other stores a change first (not to the counts, which would stop the typed counts' lines
    // at once): this save is refused whole, and what is stored still agrees although this sheet
    // wrote its typed counts' lines meanwhile.
    void refusedSaveLeavesStoredCountsLinesAndTotalAgreeing() {
        Ambiente13 a;
        QVERIFY(a.ok);
        Postazione b(a);
        QVERIFY(b.ok);
        Corsi13 w1(a.stato, a.servizi);
        Corsi13 w2(b.stato, b.servizi);
        w2.txtDenSottotitolo->setText(u"DA DUE"_s);
        w2.cmdSalva->click();
        w1.txtDenSottotitolo->setText(u"DA UNO"_s);
        w1.txtNumAll[0]->setText(u"7"_s);
        QCOMPARE(conti(a, u"0001"_s).riga, 70.0);
        a.ui.expectBoxContaining(db::messageChangedElsewhere(), kConcorrente, ui::Answer::No);
        w1.cmdSalva->click();
        QCOMPARE(conti(a, u"0001"_s), (Conti{10, 100.0, 100.0}));
        QCOMPARE(sottotitolo(a, u"0001"_s), u"DA DUE"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
    }

    // One types counts (its lines follow them as typed), the other stores its own; the first then
    // leaves the edition without a save, each way the sheet has. What the file holds agrees with the
    // other's counts afterwards: the lines follow the counts stored now, not the ones this sheet read.
    void leavingWithoutSaveFollowsStoredCounts_data() {
        QTest::addColumn<QString>("uscita");
        QTest::newRow("exit, No") << u"esci"_s;
        QTest::newRow("exit unchanged") << u"esci invariata"_s;
        QTest::newRow("move unchanged") << u"sposta invariata"_s;
        QTest::newRow("failed save, Cancel") << u"annulla invariata"_s;
        QTest::newRow("refused save, No, then exit, No") << u"rifiutata"_s;
    }
    void leavingWithoutSaveFollowsStoredCounts() {
        QFETCH(QString, uscita);
        Ambiente13 a;
        QVERIFY(a.ok);
        Postazione b(a);
        QVERIFY(b.ok);
        Corsi13 w1(a.stato, a.servizi);
        Corsi13 w2(b.stato, b.servizi);
        w1.txtNumAll[0]->setText(u"5"_s);
        w2.txtNumAll[0]->setText(u"7"_s);
        w2.cmdSalva->click();
        QCOMPARE(conti(a, u"0001"_s), (Conti{7, 70.0, 70.0}));
        // Typed back to the value read: the other's counts are stored now, so the lines are not
        // written; read again, the sheet shows the stored edition, with nothing left to store.
        if (uscita.endsWith(u" invariata")) {
            attendiAvviso(a.ui, kRilettura);
            w1.txtNumAll[0]->setText(u"10"_s);
            QCOMPARE(w1.txtNumAll[0]->text(), u"7"_s);
            QCOMPARE(conti(a, u"0001"_s), (Conti{7, 70.0, 70.0}));
        }

        if (uscita == u"esci" || uscita == u"rifiutata") {
            if (uscita == u"rifiutata") {
                a.ui.expectBoxContaining(db::messageChangedElsewhere(), kConcorrente, ui::Answer::No);
                w1.cmdSalva->click();
                QCOMPARE(w1.txtNumAll[0]->text(), u"5"_s);
            }
            a.ui.expectBox(u"Sono stati modificati uno o più dati del corso\r\nSalvare le modifiche ?"_s,
                           u"Corsi proposti"_s, ui::Answer::No);
            QVERIFY(w1.cmdEsci_Click());
        } else if (uscita == u"esci invariata") {
            QVERIFY(w1.cmdEsci_Click());
        } else if (uscita == u"sposta invariata") {
            w1.cmdNext->click();
            QCOMPARE(w1.lblCorso->text(), u"0002"_s);
        } else {
            // Only this sheet's write fails, after its guard passed.
            QVERIFY(
                a.db.exec(u"CREATE TRIGGER Rifiuta BEFORE UPDATE OF DenSottotitolo ON CorsiProp WHEN "
                          u"NEW.DenSottotitolo = 'GUASTO' BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"_s));
            w1.txtDenSottotitolo->setText(u"GUASTO"_s);
            a.ui.expectBoxContaining(u"disco pieno"_s, u"AggQuery - Accesso concorrente"_s,
                                     ui::Answer::Cancel);
            w1.cmdSalva->click();
            QVERIFY(w1.daChiudere());
        }
        QCOMPARE(conti(a, u"0001"_s), (Conti{7, 70.0, 70.0}));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
    }

    // Both enter a new edition at the same time: each is stored under its own code with its lines.
    void bothInsertTwoCodes() {
        Ambiente13 a;
        QVERIFY(a.ok);
        Postazione b(a);
        QVERIFY(b.ok);
        Corsi13 w1(a.stato, a.servizi);
        Corsi13 w2(b.stato, b.servizi);
        inserisci(w1, a.ui);
        inserisci(w2, b.ui);
        QCOMPARE(w1.lblCorso->text(), u"0005"_s);
        QCOMPARE(w2.lblCorso->text(), u"0006"_s);
        for (const char16_t* c : {u"0005", u"0006"}) {
            const QList<db::Value> p{db::Value(QString::fromUtf16(c))};
            QCOMPARE(a.conta(u"CorsiProp"_s, u"Corso = ?"_s, p), 1);
            QCOMPARE(a.conta(u"CorsiPropSpese"_s, u"Corso = ?"_s, p), 1);
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
    }

    // The shown edition's row was deleted elsewhere between the checks and the write: "Sì" stores
    // it again whole with what the sheet shows; "No" shows the site's first edition and writes
    // nothing.
    void deletedElsewhere_data() {
        QTest::addColumn<bool>("reinserisci");
        QTest::newRow("store again") << true;
        QTest::newRow("leave it") << false;
    }
    void deletedElsewhere() {
        QFETCH(bool, reinserisci);
        Ambiente13 a;
        QVERIFY(a.ok);
        Corsi13 w(a.stato, a.servizi);
        w.cmdNext->click();
        QVERIFY(a.db.exec(u"DELETE FROM CorsiProp WHERE SedeInteressata = 1 AND Corso = '0002'"_s));
        w.txtDenSottotitolo->setText(u"MIA"_s);
        a.ui.expectBoxContaining(u"cancellato da un altro operatore"_s, kConcorrente,
                                 reinserisci ? ui::Answer::Yes : ui::Answer::No);
        if (reinserisci)
            a.ui.expectBox(u"Corso reinserito."_s, kConcorrente, ui::Answer::Ok);
        QCOMPARE(w.AggQuery(), reinserisci ? Corsi13::Esito::Scritta : Corsi13::Esito::NonScritta);
        if (reinserisci) {
            QCOMPARE(sottotitolo(a, u"0002"_s), u"MIA"_s);
            QCOMPARE(
                a.valore(u"SELECT DenCorso FROM CorsiProp WHERE SedeInteressata = 1 AND Corso = '0002'"_s)
                    .toString(),
                u"SECONDA"_s);
            QCOMPARE(w.lblCorso->text(), u"0002"_s);
        } else {
            QCOMPARE(a.conta(u"CorsiProp"_s, u"SedeInteressata = 1 AND Corso = '0002'"_s), 0);
            QCOMPARE(w.lblCorso->text(), u"0001"_s);
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Another workstation deleted the shown edition with its lines and partners: the save, the
    // move and the exit say so before any check, show the site's first stored edition and write
    // nothing.
    void deletedElsewhereSaidBeforeChecks_data() {
        QTest::addColumn<QString>("comando");
        QTest::newRow("save") << u"cmdSalva"_s;
        QTest::newRow("move") << u"cmdNext"_s;
        QTest::newRow("exit") << u"cmdEsci"_s;
    }
    void deletedElsewhereSaidBeforeChecks() {
        QFETCH(QString, comando);
        Ambiente13 a;
        QVERIFY(a.ok);
        Postazione b(a);
        QVERIFY(b.ok);
        Corsi13 w1(a.stato, a.servizi);
        Corsi13 w2(b.stato, b.servizi);
        w1.cmdNext->click();
        w2.cmdNext->click();
        QCOMPARE(w1.lblCorso->text(), u"0002"_s);
        b.ui.expectBox(u"Confermi cancellazione corso?"_s, u"Corsi proposti"_s, ui::Answer::Yes);
        w2.cmdElimina->click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QCOMPARE(a.conta(u"CorsiProp"_s, u"SedeInteressata = 1 AND Corso = '0002'"_s), 0);

        if (comando != u"cmdEsci")
            w1.txtDenSottotitolo->setText(u"MIA"_s);
        a.ui.expectBox(u"Il corso 0002 è stato eliminato da un'altra postazione, con le sue righe di spesa, "
                       u"i partner e i soggetti: i dati a video non sono stati salvati.\r\nViene mostrato un "
                       u"corso ancora registrato."_s,
                       kConcorrente, ui::Answer::Ok);
        w1.findChild<QPushButton*>(comando)->click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(w1.lblCorso->text(), u"0001"_s);
        QCOMPARE(w1.txtDenSottotitolo->text(), u"SOTTO"_s);
        QVERIFY(!w1.daChiudere());
        QCOMPARE(a.conta(u"CorsiProp"_s, u"SedeInteressata = 1 AND Corso = '0002'"_s), 0);
        QCOMPARE(a.conta(u"CorsiPropSpese"_s, u"SedeInteressata = 1 AND Corso = '0002'"_s), 0);
        QCOMPARE(a.conta(u"CorsiProp"_s, u"DenSottotitolo = 'MIA'"_s), 0);
    }

    // The expense tab on an edition without lines that another workstation deleted (the
    // application's highest code): said as the save says it, and no line is copied; the next
    // edition inserted, which takes that code again, has only its own line.
    void expenseTabOnEditionDeletedElsewhere() {
        Ambiente13 a;
        QVERIFY(a.ok);
        a.stato.SedeCorrente = u"2"_s;
        QVERIFY(a.db.exec(u"DELETE FROM CorsiPropSpese WHERE Corso = '0004'"_s));
        Postazione b(a);
        QVERIFY(b.ok);
        Corsi13 w1(a.stato, a.servizi);
        Corsi13 w2(b.stato, b.servizi);
        QCOMPARE(w1.lblCorso->text(), u"0004"_s);
        b.ui.expectBox(u"Confermi cancellazione corso?"_s, u"Corsi proposti"_s, ui::Answer::Yes);
        b.ui.expectBox(u" Nessun corso \r\n Vuoi inserirne uno ? "_s, u"Corsi proposti"_s, ui::Answer::No);
        w2.cmdElimina->click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));

        a.ui.expectBox(u"Il corso 0004 è stato eliminato da un'altra postazione, con le sue righe di spesa, "
                       u"i partner e i soggetti: i dati a video non sono stati salvati.\r\nViene mostrato un "
                       u"corso ancora registrato."_s,
                       kConcorrente, ui::Answer::Ok);
        w1.SSTab1->setCurrentIndex(3);
        QCOMPARE(a.conta(u"CorsiPropSpese"_s, u"Corso = '0004'"_s), 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(w1.InserimentoInCorso());

        inserisci(w1, a.ui);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(w1.lblCorso->text(), u"0004"_s);
        QCOMPARE(a.conta(u"CorsiPropSpese"_s, u"Corso = '0004'"_s), 1);
        // Macrocourse 123's line for the 12 recipients typed, and the total of it alone.
        const QList<db::Value> p{db::Value(u"0004"_s)};
        QCOMPARE(a.valore(u"SELECT TotaleSpesa FROM CorsiPropSpese WHERE Corso = ?"_s, p).toDouble(), 480.0);
        QCOMPARE(a.valore(u"SELECT CostoTotale FROM CorsiProp WHERE Corso = ?"_s, p).toDouble(), 480.0);
    }

    // The expense tab on a stored edition without lines copies its macrocourse's lines computed from
    // what the sheet read: only while the stored edition still holds that macrocourse, action and
    // counts. Changed by another workstation, or deleted and its code given to a new edition: no
    // line is written, the sheet says so and, read again, shows the edition as stored.
    void expenseTabCopiesOnlyOntoTheEditionRead_data() {
        QTest::addColumn<Altrove>("cosa");
        QTest::addColumn<QString>("destinatari"); // shown afterwards
        QTest::addColumn<QString>("righe");       // Dest and total of edition 0004's lines afterwards
        QTest::newRow("code given to a new edition")
            << Altrove::CodiceRiusatoSenzaRighe << u"3"_s << QString();
        QTest::newRow("counts changed") << Altrove::ConteggiSalvati << u"12"_s << QString();
        QTest::newRow("action changed") << Altrove::AzioneCambiata << u"10"_s << QString();
        QTest::newRow("unchanged") << Altrove::Nulla << u"10"_s << u"10/400"_s;
    }
    void expenseTabCopiesOnlyOntoTheEditionRead() {
        QFETCH(Altrove, cosa);
        QFETCH(QString, destinatari);
        QFETCH(QString, righe);
        Ambiente13 a;
        QVERIFY(a.ok);
        a.stato.SedeCorrente = u"2"_s;
        QVERIFY(a.db.exec(u"DELETE FROM CorsiPropSpese WHERE Corso = '0004'"_s));
        Postazione b(a);
        QVERIFY(b.ok);
        Corsi13 w(a.stato, a.servizi);
        QCOMPARE(w.lblCorso->text(), u"0004"_s);
        QVERIFY(altrove(b.de.CorsiDB(), cosa));

        if (cosa != Altrove::Nulla)
            attendiAvviso(a.ui, kRilettura);
        w.SSTab1->setCurrentIndex(3);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(righeDellaQuarta(a), righe);
        QCOMPARE(w.lblCorso->text(), u"0004"_s);
        QCOMPARE(w.txtNumAll[0]->text(), destinatari);
        QVERIFY(!w.daChiudere());
    }

    // A count typed on a stored edition recomputes its stored lines at once: only while the stored
    // edition still holds the macrocourse, the action and the counts the sheet read (or its own
    // saves stored). Deleted, changed, or its code given to a new edition by another workstation:
    // no line is written, the sheet says so and shows what is stored (a changed one once read again).
    void typedCountsRecomputeOnlyTheEditionRead_data() {
        QTest::addColumn<Altrove>("cosa");
        QTest::addColumn<QString>("avviso");
        QTest::addColumn<QString>("righe"); // Dest and total of edition 0004's lines afterwards
        QTest::addColumn<QString>("mostrato");
        QTest::addColumn<QString>("salvatoQui"); // recipients this sheet stored before, if any
        QTest::newRow("code given to a new edition")
            << Altrove::CodiceRiusato << kRilettura << u"3/60"_s << u"0004 3"_s << QString();
        QTest::newRow("counts stored elsewhere")
            << Altrove::ConteggiSalvati << kRilettura << u"12/120"_s << u"0004 12"_s << QString();
        QTest::newRow("edition deleted")
            << Altrove::Eliminata << eliminato(u"0004"_s) << QString() << u" ----  0"_s << QString();
        QTest::newRow("unchanged") << Altrove::Nulla << QString() << u"5/50"_s << u"0004 5"_s << QString();
        // The counts this sheet stored are what the row holds: typing goes on writing the lines.
        QTest::newRow("counts stored here")
            << Altrove::Nulla << QString() << u"5/50"_s << u"0004 5"_s << u"7"_s;
    }
    void typedCountsRecomputeOnlyTheEditionRead() {
        QFETCH(Altrove, cosa);
        QFETCH(QString, avviso);
        QFETCH(QString, righe);
        QFETCH(QString, mostrato);
        QFETCH(QString, salvatoQui);
        Ambiente13 a;
        QVERIFY(a.ok);
        a.stato.SedeCorrente = u"2"_s;
        Postazione b(a);
        QVERIFY(b.ok);
        Corsi13 w(a.stato, a.servizi);
        QCOMPARE(w.lblCorso->text(), u"0004"_s);
        if (!salvatoQui.isEmpty()) {
            w.txtNumAll[0]->setText(salvatoQui);
            w.cmdSalva->click();
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QCOMPARE(a.valore(u"SELECT NumAll0 FROM CorsiProp WHERE Corso = '0004'"_s).toString(),
                     salvatoQui);
        }
        QVERIFY(altrove(b.de.CorsiDB(), cosa));

        if (!avviso.isEmpty())
            attendiAvviso(a.ui, avviso);
        w.txtNumAll[0]->setText(u"5"_s);
        QCOMPARE(righeDellaQuarta(a), righe);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(w.lblCorso->text() + u' ' + w.txtNumAll[0]->text(), mostrato);
        QVERIFY(!w.daChiudere());
    }

    // Another workstation stores the edition's macrocourse while this sheet holds a name and a
    // subtitle typed and not saved; then a count is typed, "Sez. 2.2" is chosen on the edition
    // without lines, or a partner is added. Nothing is written and the save's question is asked:
    // "Sì" shows the stored edition, "No" keeps everything typed on screen, the count included.
    void changedElsewhereOffersToReadAgain_data() {
        QTest::addColumn<QString>("strada");
        QTest::addColumn<bool>("rileggi");
        for (const char* strada : {"count", "expense tab", "partner"})
            for (bool rileggi : {true, false})
                QTest::newRow(QByteArray(strada) + (rileggi ? ", Sì" : ", No"))
                    << QString::fromLatin1(strada) << rileggi;
    }
    void changedElsewhereOffersToReadAgain() {
        QFETCH(QString, strada);
        QFETCH(bool, rileggi);
        Ambiente13 a;
        QVERIFY(a.ok);
        a.stato.SedeCorrente = u"2"_s;
        const bool scheda = strada == u"expense tab";
        if (scheda)
            QVERIFY(a.db.exec(u"DELETE FROM CorsiPropSpese WHERE Corso = '0004'"_s));
        Postazione b(a);
        QVERIFY(b.ok);
        Corsi13 w(a.stato, a.servizi);
        QCOMPARE(w.lblCorso->text(), u"0004"_s);
        w.txtDenCorso->setText(u"NOME MIO"_s);
        w.txtDenSottotitolo->setText(u"SOTTO MIO"_s);
        QVERIFY(altrove(b.de.CorsiDB(), Altrove::MacrocorsoCambiato));

        const bool partner = strada == u"partner";
        bool dialogoAperto = false;
        QString nomeNelDialogo;
        if (partner)
            a.ui.onModal(u"FrmPartner"_s, [&](QDialog* d) {
                const int esito = salvaDialogo(d, true, u"NUOVO"_s);
                dialogoAperto = d->isVisible();
                nomeNelDialogo = d->findChild<QLineEdit*>(u"txtDenominazione"_s)->text();
                return esito;
            });
        attendiAvviso(a.ui, kRilettura, rileggi);
        if (partner)
            w.CmdInsPartner->click();
        else if (scheda)
            w.SSTab1->setCurrentIndex(3);
        else
            w.txtNumAll[0]->setText(u"5"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!w.daChiudere());
        // Nothing of this sheet's is stored.
        QCOMPARE(
            a.valore(u"SELECT idMacrocorso || ' ' || DenCorso || '/' || DenSottotitolo || '/' || NumAll0 "
                     u"FROM CorsiProp WHERE Corso = '0004'"_s)
                .toString(),
            u"1234567 ALTROVE/SOTTO/10"_s);
        QCOMPARE(righeDellaQuarta(a), scheda ? QString() : u"10/100"_s);
        QCOMPARE(a.conta(u"PartnerIntermediario"_s, u"Corso = '0004'"_s), 1);
        // The stored edition, or everything typed.
        const QString schermo = w.cmbMacrocorso->currentData().toString() + u' ' + w.txtDenCorso->text() +
                                u'/' + w.txtDenSottotitolo->text() + u'/' + w.txtNumAll[0]->text();
        const QString conteggio = strada == u"count" ? u"5"_s : u"10"_s;
        QCOMPARE(schermo,
                 rileggi ? u"1234567 ALTROVE/SOTTO/10"_s : u"12345 NOME MIO/SOTTO MIO/"_s + conteggio);
        QCOMPARE(w.lblCorso->text(), u"0004"_s);
        // The dialog keeps its typing as the sheet does; read again, the sheet's edition is another.
        if (partner) {
            QCOMPARE(dialogoAperto, !rileggi);
            if (!rileggi)
                QCOMPARE(nomeNelDialogo, u"NUOVO"_s);
        }
    }

    // "Aggiungi riga" of the partner and subject grids on a stored edition, and a partner stored
    // again after it went: the row is added only while the stored edition still holds the
    // macrocourse and the action the sheet read. Deleted, or its code given to a new edition, by
    // another workstation while the dialog was open: nothing is added, the sheet says so and shows
    // what is stored. The dialog's own refusals stay its own: a name already there keeps it open, an
    // application transmitted meanwhile closes it.
    void addedRowGoesOnlyToTheEditionRead_data() {
        QTest::addColumn<QString>("dialogo");
        QTest::addColumn<Altrove>("cosa");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("avviso");
        QTest::addColumn<bool>("dellaScheda"); // the sheet's box, else the dialog's
        QTest::addColumn<int>("righe");        // of edition 0004 afterwards, in the dialog's table
        const QString doppio =
            u"' è stato già inserito.\r\nCambiare la denominazione e riprovare a salvare."_s;
        for (const QString& d : {u"FrmPartner"_s, u"FrmSoggetti"_s}) {
            const QByteArray n = d.toUtf8();
            const QString esistente = d == u"FrmPartner" ? u"INTERMEDIARIO"_s : u"SOGGETTO"_s;
            QTest::newRow(n + " code given to a new edition")
                << d << Altrove::CodiceRiusato << u"NUOVO"_s << kRilettura << true << 0;
            QTest::newRow(n + " edition deleted")
                << d << Altrove::Eliminata << u"NUOVO"_s << eliminato(u"0004"_s) << true << 0;
            QTest::newRow(n + " unchanged") << d << Altrove::Nulla << u"NUOVO"_s << QString() << true << 2;
            QTest::newRow(n + " name already there")
                << d << Altrove::Nulla << esistente << u"Il soggetto partner '"_s + esistente + doppio
                << false << 1;
            QTest::newRow(n + " transmitted meanwhile")
                << d << Altrove::Trasmessa << u"NUOVO"_s << data::messaggioDomandaBloccata() << false << 1;
        }
        // The partner being changed went with its edition: "Sì" to storing it again adds nothing.
        QTest::newRow("FrmPartner stored again, edition deleted")
            << u"FrmPartner modifica"_s << Altrove::Eliminata << QString() << eliminato(u"0004"_s) << true
            << 0;
    }
    void addedRowGoesOnlyToTheEditionRead() {
        QFETCH(QString, dialogo);
        QFETCH(Altrove, cosa);
        QFETCH(QString, nome);
        QFETCH(QString, avviso);
        QFETCH(bool, dellaScheda);
        QFETCH(int, righe);
        Ambiente13 a;
        QVERIFY(a.ok);
        a.stato.SedeCorrente = u"2"_s;
        Postazione b(a);
        QVERIFY(b.ok);
        Corsi13 w(a.stato, a.servizi);
        QCOMPARE(w.lblCorso->text(), u"0004"_s);
        const bool partner = dialogo.startsWith(u"FrmPartner");
        const bool modifica = dialogo.endsWith(u" modifica");

        a.ui.onModal(dialogo.section(u' ', 0, 0), [&](QDialog* d) {
            // The other workstation acts while the dialog is open.
            if (!altrove(b.de.CorsiDB(), cosa))
                return int(QDialog::Rejected);
            return salvaDialogo(d, partner, modifica ? QString() : nome);
        });
        if (modifica)
            a.ui.expectBox(u"Il record che si sta cercando di aggiornare è stato cancellato da un altro "
                           u"operatore.\r\nReinserire il record?"_s,
                           kConcorrente, ui::Answer::Yes);
        if (!avviso.isEmpty() && dellaScheda)
            attendiAvviso(a.ui, avviso);
        else if (!avviso.isEmpty())
            a.ui.expectBox(avviso, {}, ui::Answer::Ok);
        (modifica ? w.CmdModPartner : partner ? w.CmdInsPartner : w.CmdInsSoggetto)->click();
        const QString tabella = partner ? u"PartnerIntermediario"_s : u"SoggettiInteressati"_s;
        QCOMPARE(a.conta(tabella, u"Corso = '0004'"_s), righe);
        QCOMPARE(a.conta(tabella, u"Citta = 'LIONE'"_s), righe > 1 ? 1 : 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(w.lblCorso->text(), cosa == Altrove::Eliminata ? u" ---- "_s : u"0004"_s);
        QVERIFY(!w.daChiudere());
    }

    // Another workstation transmitted the application after this sheet opened: the save, the
    // insertion and the deletion are refused with the reason, and nothing is written.
    void transmittedElsewhereWritesNothing() {
        Ambiente13 a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(
            u"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, IdProgetto) VALUES (7, 'A', 123, 44)"_s));
        Corsi13 w(a.stato, a.servizi);
        QVERIFY(a.db.exec(u"UPDATE Domande SET DomandaTrasmessa = -1"_s));
        const QString motivo = data::messaggioDomandaBloccata();

        w.txtDenSottotitolo->setText(u"DOPO L'INVIO"_s);
        a.ui.expectBox(motivo, kConcorrente, ui::Answer::Ok);
        w.cmdSalva->click();
        QCOMPARE(sottotitolo(a, u"0001"_s), u"SOTTO"_s);

        w.txtDenSottotitolo->setText(u"SOTTO"_s);
        a.ui.expectBox(u"Confermi cancellazione corso?"_s, u"Corsi proposti"_s, ui::Answer::Yes);
        a.ui.expectBox(motivo, u"Corsi proposti"_s, ui::Answer::Ok);
        w.cmdElimina->click();
        QCOMPARE(w.lblCorso->text(), u"0001"_s);

        w.cmdInserisci->click();
        w.cmbMacrocorso->setCurrentIndex(w.cmbMacrocorso->findData(u"123"_s));
        w.txtNumAll[0]->setText(u"12"_s);
        w.txtNumAll[1]->setText(u"1"_s);
        w.chkSLNO->setChecked(true);
        w.chkPreNo->setChecked(true);
        a.ui.expectBox(motivo, u"Inserimento Corso"_s, ui::Answer::Ok);
        w.cmdSalva->click();
        QVERIFY(w.NuovoCorso());
        for (const char16_t* t :
             {u"CorsiProp", u"CorsiPropSpese", u"PartnerIntermediario", u"SoggettiInteressati"})
            QCOMPARE(a.conta(QString::fromUtf16(t)), 4);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }
};

QD_TEST(TestCorsi13Postazioni)
#include "tst_corsi13_postazioni.moc"
