#include "TestRegistry.h"
#include "applicant/VerificaOperatore.h"

#include <QTest>

using namespace Qt::StringLiterals;
using applicant::CampiOperatore;

namespace {

// A sheet whose fields pass every check.
CampiOperatore schedaValida()
{
    CampiOperatore c;
    c.txtDenomi = u"FORMAZIONE SRL"_s;
    c.txtIBAN = u"IT60X0542811101000000123456"_s;
    c.cmbCorrispondenza = u"1     - SEDE LEGALE - SL - VIA ROMA 1"_s;
    c.txtLegNome = u"ROSSI MARIO"_s;
    c.txtcomleg = u"MILANO"_s;
    c.txtProvLeg = u"MI"_s;
    c.txtProvCC = u"MI"_s;
    c.txtCodCC = u"1234567"_s;
    c.txtAnnCC = u"1999"_s;
    c.txtGGLeg = u"05"_s;
    c.txtMMLeg = u"04"_s;
    c.txtAAAALeg = u"1970"_s;
    c.cmbAEco = u"80    - ISTRUZIONE"_s;
    return c;
}

const QString dataNonValida = u"Data di nascita del legale\r\nrappresentante non valida"_s;

} // namespace

Q_DECLARE_METATYPE(applicant::CampiOperatore)

class TestVerificaOperatore : public QObject {
    Q_OBJECT
private slots:
    void checks_data()
    {
        QTest::addColumn<CampiOperatore>("campi");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("scheda");

        const auto con = [](auto change) {
            CampiOperatore c = schedaValida();
            change(c);
            return c;
        };
        QTest::newRow("all fine") << schedaValida() << QString() << QString() << QString() << 0;
        QTest::newRow("1 name empty") << con([](auto& c) { c.txtDenomi.clear(); })
                                      << u"Inserire denominazione operatore"_s << u"Verifica dati"_s << u"txtDenomi"_s
                                      << 0;
        QTest::newRow("1 name of blanks passes") << con([](auto& c) { c.txtDenomi = u"   "_s; }) << QString()
                                                 << QString() << QString() << 0;
        QTest::newRow("2 IBAN empty") << con([](auto& c) { c.txtIBAN.clear(); }) << u"Inserire il codice IBAN"_s
                                      << u"Verifica dati"_s << u"txtIBAN"_s << 1;
        QTest::newRow("3 IBAN of 26") << con([](auto& c) { c.txtIBAN.chop(1); })
                                      << u"Il codice IBAN deve essere di 27 caratteri"_s << u"Verifica Dati"_s
                                      << u"txtIBAN"_s << 1;
        QTest::newRow("3 any 27 characters pass") << con([](auto& c) { c.txtIBAN = QString(27, u'Z'); }) << QString()
                                                  << QString() << QString() << 0;
        QTest::newRow("4 no correspondence") << con([](auto& c) { c.cmbCorrispondenza.clear(); })
                                             << u"Inserire il componente responsabile della corrispondenza"_s
                                             << u"Verifica dati"_s << u"cmbCorrispondenza"_s << 0;
        QTest::newRow("5 no representative") << con([](auto& c) { c.txtLegNome.clear(); })
                                             << u"Inserire il legale rappresentante"_s << u"Verifica dati"_s
                                             << u"txtLegNome"_s << 0;
        QTest::newRow("6 municipality without province")
            << con([](auto& c) { c.txtProvLeg.clear(); })
            << u"Inserire la provincia di nascita del legale rappresentante"_s << u"Verifica Dati"_s
            << u"txtProvLeg"_s << 0;
        QTest::newRow("6 foreign state passes") << con([](auto& c) {
            c.txtcomleg = u"FRANCIA"_s;
            c.txtProvLeg.clear();
            c.txtProvLegAbilitato = false;
        }) << QString() << QString() << QString() << 0;
        QTest::newRow("6/7 no birth place passes") << con([](auto& c) {
            c.txtcomleg.clear();
            c.txtProvLeg.clear();
        }) << QString() << QString() << QString() << 0;
        QTest::newRow("7 province without place")
            << con([](auto& c) { c.txtcomleg.clear(); })
            << u"Inserire il comune di nascita del legale rappresentante"_s << u"Verifica Dati"_s << u"txtcomleg"_s
            << 0;
        QTest::newRow("8 only the number") << con([](auto& c) {
            c.txtProvCC.clear();
            c.txtAnnCC.clear();
        }) << u"Inserire tutti i dati relativi alla CCIAA"_s
                                           << u"Verifica dati"_s << u"txtProvCC"_s << 1;
        QTest::newRow("8 year missing") << con([](auto& c) { c.txtAnnCC.clear(); })
                                        << u"Inserire tutti i dati relativi alla CCIAA"_s << u"Verifica dati"_s
                                        << u"txtProvCC"_s << 1;
        QTest::newRow("8 none passes") << con([](auto& c) {
            c.txtProvCC.clear();
            c.txtCodCC.clear();
            c.txtAnnCC.clear();
        }) << QString() << QString() << QString() << 0;
        QTest::newRow("9 year 99") << con([](auto& c) { c.txtAnnCC = u"99"_s; })
                                   << u"L'anno di iscrizione alla CCIAA non è valido"_s << u"Verifica dati"_s
                                   << u"txtAnnCC"_s << 1;
        QTest::newRow("10 year 970") << con([](auto& c) { c.txtAAAALeg = u"970"_s; }) << dataNonValida
                                     << u"Verifica dati"_s << u"txtAAAALeg"_s << 0;
        QTest::newRow("11 31 April") << con([](auto& c) { c.txtGGLeg = u"31"_s; }) << dataNonValida
                                     << u"Verifica dati"_s << u"txtGGLeg"_s << 0;
        QTest::newRow("11 only the year") << con([](auto& c) {
            c.txtGGLeg.clear();
            c.txtMMLeg.clear();
        }) << dataNonValida << u"Verifica dati"_s << u"txtGGLeg"_s << 0;
        QTest::newRow("11 29 February of a common year") << con([](auto& c) {
            c.txtGGLeg = u"29"_s;
            c.txtMMLeg = u"02"_s;
            c.txtAAAALeg = u"1971"_s;
        }) << dataNonValida << u"Verifica dati"_s << u"txtGGLeg"_s << 0;
        QTest::newRow("11 a comma in the day") << con([](auto& c) { c.txtGGLeg = u"1,"_s; }) << dataNonValida
                                               << u"Verifica dati"_s << u"txtGGLeg"_s << 0;
        QTest::newRow("date 5/4 unpadded passes") << con([](auto& c) {
            c.txtGGLeg = u"5"_s;
            c.txtMMLeg = u"4"_s;
        }) << QString() << QString() << QString() << 0;
        QTest::newRow("date all empty passes") << con([](auto& c) {
            c.txtGGLeg.clear();
            c.txtMMLeg.clear();
            c.txtAAAALeg.clear();
        }) << QString() << QString() << QString() << 0;
        QTest::newRow("12 no activity") << con([](auto& c) { c.cmbAEco.clear(); })
                                        << u"Bisogna selezionare l'attività economica"_s << u"Verifica dati"_s
                                        << u"cmbAEco"_s << 1;
        QTest::newRow("several faults: the first is told") << con([](auto& c) {
            c.cmbAEco.clear();
            c.txtAnnCC = u"99"_s;
            c.txtLegNome.clear();
            c.txtIBAN = u"IT"_s;
        }) << u"Il codice IBAN deve essere di 27 caratteri"_s
                                                           << u"Verifica Dati"_s << u"txtIBAN"_s << 1;
    }
    void checks()
    {
        QFETCH(CampiOperatore, campi);
        QFETCH(QString, messaggio);
        QFETCH(QString, titolo);
        QFETCH(QString, campo);
        QFETCH(int, scheda);
        const applicant::EsitoVerificaOperatore e = applicant::VerificaDatiOperatore(campi);
        QCOMPARE(e.ok(), messaggio.isEmpty());
        QCOMPARE(e.messaggio, messaggio);
        QCOMPARE(e.titolo, titolo);
        QCOMPARE(e.campo, campo);
        if (!e.ok())
            QCOMPARE(e.scheda, scheda);
    }
};
QD_TEST(TestVerificaOperatore)

#include "tst_operator.moc"
