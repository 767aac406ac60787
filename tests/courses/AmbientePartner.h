/*
 * Test fixture for the partner and subject dialogs. On construction it seeds, with ins, one
 * edition row, two countries in dbVrelSostegniE1 and two states in SpeseViaggi, then calls apri()
 * and points stato at site "2" and edition "0001". The helpers add partners and subjects keyed to
 * that edition, or to another edition when one is passed. TabGriglia puts a grid and three buttons
 * in one page, and campo and scrivi find controls by object name.
 */
#pragma once

#include "AmbienteOperatore.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PictureButton.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// Edition 0001 of application 7 (operator A-123, site 2), two countries for the partners and
// two states for the subjects, and the data designer open on it.
struct AmbientePartner : testsupport::AmbienteOperatore {
    // Site "2" and edition "0001" in stato match the CorsiProp row seeded below, so rows added
    // with the helpers' defaults belong to the edition in stato.
    AmbientePartner() {
        using namespace Qt::StringLiterals;
        ins(u"CorsiProp", {{u"NumDoma", 7},
                           {u"GrupOpe", u"A"},
                           {u"Operatore", 123},
                           {u"SedeInteressata", 2},
                           {u"Corso", u"0001"}});
        // Partners use FR, which is seeded in both tables, while subjects use ES, which is only in
        // SpeseViaggi.
        ins(u"dbVrelSostegniE1", {{u"Paese", u"FR"}, {u"Denom", u"FRANCIA"}});
        ins(u"dbVrelSostegniE1", {{u"Paese", u"DE"}, {u"Denom", u"GERMANIA"}});
        ins(u"SpeseViaggi", {{u"CodStato", u"FR"}, {u"DesStato", u"FRANCIA"}, {u"CodStato2", u"1"}});
        ins(u"SpeseViaggi", {{u"CodStato", u"ES"}, {u"DesStato", u"SPAGNA"}, {u"CodStato2", u"2"}});
        apri();
        stato.SedeCorrente = u"2"_s;
        stato.CorsoCorrente = u"0001"_s;
    }

    // A foreign partner of an edition; the columns not given stay Null.
    bool partner(const QString& nome, const QString& corso = QStringLiteral("0001"), int sede = 2) {
        // The key columns match the seeded edition. Passing another corso or sede puts the partner
        // on an edition other than the one in stato. The insert's result is returned so callers
        // can wrap it in QVERIFY.
        return db.insert(u"CorsiPartnerEstero", {{u"NumDoma", 7},
                                                 {u"PFA", 1},
                                                 {u"GrupOpe", u"A"},
                                                 {u"Operatore", 123},
                                                 {u"SedeInteressata", sede},
                                                 {u"Corso", corso},
                                                 {u"Denominazione", nome},
                                                 {u"CodStato", u"FR"},
                                                 {u"DenomStato", u"FRANCIA"},
                                                 {u"Citta", u"PARIGI"},
                                                 {u"Indirizzo", u"RUE 1"},
                                                 {u"prefTel", u"0033"},
                                                 {u"Telefono", u"12345"},
                                                 {u"prefFax", u"0033"},
                                                 {u"Email", u"a@b.fr"},
                                                 {u"PersonaRif", u"JEAN"}});
    }

    // The site is always 2 here; only the edition can vary.
    bool soggetto(const QString& nome, const QString& corso = QStringLiteral("0001")) {
        return db.insert(u"SoggettiInteressati", {{u"NumDoma", 7},
                                                  {u"GrupOpe", u"A"},
                                                  {u"Operatore", 123},
                                                  {u"SedeInteressata", 2},
                                                  {u"Corso", corso},
                                                  {u"Denominazione", nome},
                                                  {u"Cod_Stato", u"ES"},
                                                  {u"Citta", u"MADRID"},
                                                  {u"Indirizzo", u"CALLE 2"},
                                                  {u"EMail", u"s@t.es"},
                                                  {u"AttivitaSvolta", u"ACCOGLIENZA"}});
    }

    // A Null becomes the text "<Null>", so a comparison can tell a Null column from an empty
    // string.
    QString valore(const QString& sql, const QList<db::Value>& p = {}) const {
        const db::Value v = db.scalar(sql, p);
        return v.isNull() ? QStringLiteral("<Null>") : v.toString();
    }
};

// The question both dialogs ask when they are left with changes.
inline const QString kEsci =
    QStringLiteral("Sono stati modificati uno o più dati del PARTNER\r\nSalvare le modifiche ?");

// A grid with its three buttons, standing where the sheet's tab has them.
struct TabGriglia {
    // pagina must be declared before the pointers, because their initializers take its address. As
    // their parent, it deletes the grid and the buttons with itself.
    QWidget pagina;
    ui::DataGrid* griglia = new ui::DataGrid(&pagina);
    ui::PictureButton* ins = new ui::PictureButton(&pagina);
    ui::PictureButton* mod = new ui::PictureButton(&pagina);
    ui::PictureButton* canc = new ui::PictureButton(&pagina);

    TabGriglia() {
        auto* l = new QVBoxLayout(&pagina);
        // The layout stacks the controls in this order: grid, insert, modify, delete.
        for (QWidget* w : std::initializer_list<QWidget*>{griglia, ins, mod, canc})
            l->addWidget(w);
        pagina.resize(900, 500);
    }
    // Shown, for the mouse.
    bool mostra() {
        pagina.show();
        // The result is false when the window is not exposed before the wait times out; mouse
        // clicks need an exposed window.
        return QTest::qWaitForWindowExposed(&pagina);
    }
};

// When no child has that name, it warns and still returns nullptr, so callers must check the
// pointer.
template <typename T> T* campo(QWidget* w, const QString& nome) {
    T* c = w->findChild<T*>(nome);
    if (!c)
        qWarning("control %s not found", qPrintable(nome));
    return c;
}

// It tries a line edit, then a plain-text edit, then a combo box, and the first match wins. For a
// combo, findText returns -1 when no item has that text, and that index leaves the combo with no
// current item.
inline void scrivi(QWidget* w, const QString& nome, const QString& testo) {
    if (auto* b = w->findChild<QLineEdit*>(nome)) {
        b->setText(testo);
        return;
    }
    if (auto* e = w->findChild<QPlainTextEdit*>(nome)) {
        e->setPlainText(testo);
        return;
    }
    if (auto* c = w->findChild<QComboBox*>(nome)) {
        c->setCurrentIndex(c->findText(testo));
        return;
    }
    qWarning("control %s not found", qPrintable(nome));
}
