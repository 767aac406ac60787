#include "../lock/AmbienteBloccato.h"
#include "TestRegistry.h"
#include "app/Frm_Impostazioni.h"
#include "app/Main.h"
#include "app/frmBackup.h"
#include "app/frmOpzioni.h"
#include "app/frmServerClient.h"
#include "applicant/ElencoRegistro.h"
#include "applicant/FrmEleSedi.h"
#include "applicant/Operator.h"
#include "applicant/SchedaSede.h"
#include "applicant/SelComp.h"
#include "applicant/Seldoma.h"
#include "applicant/frmAziendeInteressate.h"
#include "applicant/frmComposizioneATS.h"
#include "applicant/frmElencoSchedePrecedenti.h"
#include "applicant/frmRiepDomanda.h"
#include "applicant/frmSoggettiPromotori.h"
#include "courses/Corsi.h"
#include "courses/ElencoCorsi.h"
#include "courses/Testo.h"
#include "exchange/FrmScaricoAziende.h"
#include "exchange/FrmnReg.h"
#include "exchange/Invia.h"
#include "exchange/Trasmis.h"
#include "exchange/frmEmail.h"
#include "exchange/frmFlagAgg.h"
#include "exchange/frmInet.h"
#include "exchange/frmInstOper.h"
#include "exchange/frmMailAggInst.h"
#include "legacy/PianoAreaScheda.h"
#include "legacy/TabAEco.h"
#include "legacy/frmTabCompo.h"
#include "legacy/frmTerritoriale.h"
#include "platform/ui/HelpViewer.h"
#include "printing/FinestreStampa.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QDir sorgenti() {
    return QDir(qEnvironmentVariable("QD_SOURCE_DIR", QStringLiteral(QD_SOURCE_DIR_FALLBACK)));
}

// The help context numbers the program's windows pass to the help: the numbers on the lines that
// name a help call or a window's help context (ContestoAiuto, IdAiuto, helpContext, ...).
QMap<int, QString> contestiNeiSorgenti() {
    static const QRegularExpression riga(
        u"MostraAiuto|mostraAiuto|showHelp|ContestoAiuto|contestoAiuto|IdAiuto|helpContext|HelpContextID"_s);
    static const QRegularExpression numero(u"\\b([1-9][0-9]{2,4})\\b"_s);
    QMap<int, QString> trovati;
    QDirIterator it(sorgenti().filePath(u"src"_s), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString percorso = it.next();
        QFile f(percorso);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        int n = 0;
        for (const QString& testo : QString::fromUtf8(f.readAll()).split(u'\n')) {
            ++n;
            if (!riga.match(testo).hasMatch())
                continue;
            for (auto m = numero.globalMatch(testo); m.hasNext();) {
                const int contesto = m.next().captured(1).toInt();
                // Help contexts are whole hundreds; other numbers on such lines are not.
                if (contesto % 100 == 0)
                    trovati.insert(contesto,
                                   sorgenti().relativeFilePath(percorso) + u':' + QString::number(n));
            }
        }
    }
    return trovati;
}

// The contexts of the windows still to come, which open their help too.
const QList<int> ContestiFinestreFuture = {2000, 2500, 3000, 4000, 6000, 8000, 9000, 9100, 18500};

} // namespace

namespace guida {

// A caption as the user reads it: no mnemonic marks, one space between words, no closing colon.
QString normalizzata(QString t) {
    if (Qt::mightBeRichText(t))
        t = QTextDocumentFragment::fromHtml(t).toPlainText();
    t.replace(u"&&"_s, u"\u0001"_s).remove(u'&').replace(u'\u0001', u'&');
    t = t.simplified();
    while (t.endsWith(u':'))
        t.chop(1);
    return t.trimmed();
}

// Whether the user can reach a widget of the window: nothing between it and the window is hidden,
// but for the pages of a tab or stack, which the user brings forward.
bool raggiungibile(const QWidget* w, const QWidget* finestra) {
    for (; w && w != finestra; w = w->parentWidget()) {
        if (w->isWindow())
            return false;
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return false;
    }
    return w == finestra;
}

QString descrizione(const QObject* o) {
    return QString::fromLatin1(o->metaObject()->className()) + u' ' + o->objectName();
}

// A button of a window and the names that name it on a page: its caption, its tool tip and, for
// a choice, the title of the frame that holds it.
struct Pulsante {
    QString dove;
    QStringList nomi;
};

// What the windows of one help context show.
struct Raccolta {
    QSet<QString> didascalie; // every caption a user reads on them
    QList<Pulsante> pulsanti;
    QStringList finestre;  // the windows seen
    QStringList nonAperte; // the entries of the table that showed no window

    void aggiungi(const QString& testo) {
        const QString n = normalizzata(testo);
        if (n.isEmpty())
            return;
        didascalie.insert(n);
        // "Caption: value" is named by its caption.
        if (const qsizetype i = n.indexOf(u": "_s); i > 0)
            didascalie.insert(n.left(i));
    }

    // The captions of a window: its title, the texts and tool tips of its controls, the labels,
    // the frames' titles, the tabs and the choices of its lists; and its buttons.
    void raccogli(QWidget* finestra) {
        finestre << finestra->objectName() + u" \""_s + normalizzata(finestra->windowTitle()) + u'"';
        aggiungi(finestra->windowTitle());
        const QList<QWidget*> figli = finestra->findChildren<QWidget*>();
        for (QWidget* w : figli) {
            if (!raggiungibile(w, finestra))
                continue;
            aggiungi(w->toolTip());
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                aggiungi(b->text());
                Pulsante p{finestra->objectName() + u": "_s + descrizione(b), {}};
                for (const QString& t : {b->text(), b->toolTip()})
                    if (!normalizzata(t).isEmpty())
                        p.nomi << normalizzata(t);
                p.nomi.removeDuplicates();
                if (b->isCheckable())
                    for (QWidget* su = b->parentWidget(); su && su != finestra; su = su->parentWidget())
                        if (auto* g = qobject_cast<QGroupBox*>(su)) {
                            p.nomi << normalizzata(g->title());
                            break;
                        }
                // A picture with no caption and no tip is named by the label beside it.
                if (!p.nomi.isEmpty())
                    pulsanti << p;
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                aggiungi(l->text());
            } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
                aggiungi(g->title());
            } else if (auto* c = qobject_cast<QComboBox*>(w)) {
                for (int i = 0; i < c->count(); ++i)
                    aggiungi(c->itemText(i));
            } else if (auto* t = qobject_cast<QTabBar*>(w)) {
                for (int i = 0; i < t->count(); ++i)
                    if (t->isTabVisible(i)) {
                        aggiungi(t->tabText(i));
                        aggiungi(t->tabToolTip(i));
                    }
            }
        }
    }
};

// A window that opens a help page, opened on a test database as the program opens it: every
// window it shows gives its captions.
struct FinestraGuida {
    int contesto;
    const char* nome;
    std::function<void(AmbienteBloccato&, Raccolta&)> apri;
};

// A window the program shows without waiting (the backup) or that is no dialog (the main window).
template <class W> void propria(AmbienteBloccato& a, Raccolta& r) {
    W w(a.stato, a.servizi);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    r.raccogli(&w);
}

template <class W> void modale(AmbienteBloccato& a, Raccolta&) {
    W w(a.stato, a.servizi);
    a.servizi.ui->showModal(&w);
}

template <class W> void invio(AmbienteBloccato& a, Raccolta&) {
    W w(a.stato, a.servizi, exchange::ServiziInvio{});
    a.servizi.ui->showModal(&w);
}

// The earlier course-edition sheet, which opens the course sheet's page too, is left out: no
// command opens it, and the page describes the current sheet.
const QList<FinestraGuida>& finestreGuida() {
    static const QList<FinestraGuida> t{
        {900, "backup", &propria<app::frmBackup>},
        {1000, "application register", &modale<applicant::Seldoma>},
        {1200, "options", &modale<app::frmOpzioni>},
        {2000, "section 1.1", &modale<applicant::frmSoggettiPromotori>},
        {2000, "party list", &modale<applicant::frmElencoOperatori>},
        {2000, "parties of an earlier application",
         [](AmbienteBloccato& a, Raccolta& r) {
             a.db.exec(u"DELETE FROM SchedePromotoriSostenitori WHERE NumDoma=7"_s);
             modale<applicant::frmElencoSchedePrecedenti>(a, r);
         }},
        {2500, "grouping", &modale<applicant::frmComposizioneATS>},
        {2500, "company list of the grouping",
         [](AmbienteBloccato& a, Raccolta& r) {
             a.stato.ChiamanteSelezione = u"frmComposizioneATS"_s;
             modale<applicant::frmElencoAziende>(a, r);
         }},
        {2500, "seat picker of the grouping",
         [](AmbienteBloccato& a, Raccolta&) {
             a.stato.ChiamanteSelezione = u"frmComposizioneATS"_s;
             a.stato.GrupOpeSelezione = u"C"_s;
             a.stato.OperatoreSelezione = u"9"_s;
             applicant::SelComp w(a.stato, a.servizi, {});
             a.servizi.ui->showModal(&w);
         }},
        {3000, "summary", &modale<applicant::frmRiepDomanda>},
        {4000, "site list",
         [](AmbienteBloccato& a, Raccolta&) {
             applicant::FrmEleSedi w(a.stato, a.servizi, 1);
             a.servizi.ui->showModal(&w);
         }},
        {4000, "area plan", &modale<legacy::frmPianoArea>},
        {4000, "area plan municipalities", &modale<legacy::frmTerritoriale>},
        {4000, "area plan activities", &modale<legacy::TabAEco>},
        {4000, "area plan seats", &modale<legacy::frmTabCompo>},
        {6000, "site picker",
         [](AmbienteBloccato& a, Raccolta&) {
             a.stato.ChiamanteSelezione = u"AccessoAiCorsi"_s;
             applicant::SelComp w(a.stato, a.servizi, {});
             a.servizi.ui->showModal(&w);
         }},
        {6000, "course sheet",
         [](AmbienteBloccato& a, Raccolta&) {
             courses::Corsi w(a.stato, a.servizi);
             QVERIFY(!w.daChiudere());
             a.servizi.ui->showModal(&w);
         }},
        {6000, "edition list", &modale<courses::ElencoCorsi>},
        {8000, "draft print",
         [](AmbienteBloccato& a, Raccolta&) {
             a.stato.ModoStampa = u"Stampa Bozza"_s;
             printing::ApriStampaBozza(a.stato, a.servizi, nullptr);
         }},
        {9000, "send", &invio<exchange::Invia>},
        {9000, "send choices", &invio<exchange::Trasmis>},
        {9100, "send through the Internet", &invio<exchange::frmInet>},
        {15000, "server or client", &modale<app::frmServerClient>},
        {15000, "installation settings", &modale<app::Frm_Impostazioni>},
        {15000, "new application number", &modale<exchange::FrmnReg>},
        {15000, "operators to install",
         [](AmbienteBloccato& a, Raccolta& r) {
             a.stato.InstallazioneInCorso = true;
             modale<exchange::frmInstOper>(a, r);
         }},
        {16000, "summary of section 2", &modale<applicant::frmAziendeInteressate>},
        {17000, "applicant sheet", &modale<applicant::Operator>},
        {17000, "legal seat", &modale<applicant::Componen>},
        {18000, "update choice",
         [](AmbienteBloccato& a, Raccolta&) {
             exchange::frmFlagAgg w(a.stato, a.servizi, {}, {});
             a.servizi.ui->showModal(&w);
         }},
        {18000, "operators to update", &modale<exchange::frmInstOper>},
        {18000, "e-mail address", &modale<exchange::frmMailAggInst>},
        {18000, "company download", &modale<exchange::FrmScaricoAziende>},
        {18500, "support request", &modale<exchange::frmEmail>},
        {20000, "main window", &propria<app::Main>},
    };
    return t;
}

// Opens the windows of one help context, one after the other on one test database.
Raccolta raccoltaDi(int contesto) {
    Raccolta r;
    AmbienteBloccato a(false, false);
    if (!a.ok)
        return r;
    a.installazione();
    a.servizi.userSettings = &a.utente;
    a.ui.answerBoldly([&r](QDialog* d) {
        r.raccogli(d);
        return int(QDialog::Rejected);
    });
    for (const FinestraGuida& f : finestreGuida()) {
        if (f.contesto != contesto)
            continue;
        const qsizetype prima = r.finestre.size();
        f.apri(a, r);
        if (r.finestre.size() == prima)
            r.nonAperte << QString::fromLatin1(f.nome);
    }
    return r;
}

// The names a page marks as those of its windows' controls: <b class="ctl">…</b>.
QStringList nomiMarcati(const QString& html) {
    static const QRegularExpression marca(u"<b class=\"ctl\">(.*?)</b>"_s,
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList nomi;
    for (auto m = marca.globalMatch(html); m.hasNext();)
        nomi << normalizzata(QTextDocumentFragment::fromHtml(m.next().captured(1)).toPlainText());
    return nomi;
}

} // namespace guida

class TestAiuto : public QObject {
    Q_OBJECT
private slots:
    // Every context a window opens, today or later, has its own page: an Italian page with a title,
    // a heading and a way back to the index.
    void ogniContestoHaLaSuaPagina() {
        const QMap<int, QString> usati = contestiNeiSorgenti();
        // The scan must see the windows of today, or it proves nothing.
        for (int c : {900, 1000, 1200, 15000, 16000, 17000, 18000, 20000})
            QVERIFY2(usati.contains(c), qPrintable(u"contesto %1 non trovato nei sorgenti"_s.arg(c)));
        // The windows of each context are in the table of the check of the pages' names.
        QSet<int> nellaTabella;
        for (const auto& f : guida::finestreGuida())
            nellaTabella.insert(f.contesto);
        for (auto it = usati.begin(); it != usati.end(); ++it)
            QVERIFY2(nellaTabella.contains(it.key()),
                     qPrintable(u"nessuna finestra del contesto %1 (%2) nella tabella"_s.arg(it.key()).arg(
                         it.value())));
        QSet<int> tutti(usati.keyBegin(), usati.keyEnd());
        for (int c : ContestiFinestreFuture)
            tutti.insert(c);

        const QString help = sorgenti().filePath(u"help"_s);
        for (int c : std::as_const(tutti)) {
            const QString dove = usati.value(c, u"finestra futura"_s);
            const QString pagina = ui::HelpViewer::pageFor(help, c);
            QVERIFY2(!pagina.isEmpty(), qPrintable(u"manca help/%1.html (%2)"_s.arg(c).arg(dove)));
            QFile f(pagina);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            QTextDocument doc;
            doc.setHtml(html);
            QVERIFY2(!doc.metaInformation(QTextDocument::DocumentTitle).isEmpty(), qPrintable(pagina));
            QVERIFY2(html.contains(u"<h1>"_s), qPrintable(pagina));
            QVERIFY2(html.contains(u"href=\"indice.html\""_s), qPrintable(pagina));
            QVERIFY2(doc.toPlainText().size() > 150, qPrintable(pagina));
        }
    }

    // Every name a page marks as a control (<b class="ctl">) is a caption, tool tip, frame title or
    // tab of one of the windows that open that page; and every button of those windows is named on
    // it, by its caption or tip (a choice also by its frame's title).
    void paginaNominaIComandiDelleSueFinestre_data() {
        QTest::addColumn<int>("contesto");
        QSet<int> contesti;
        for (const auto& f : guida::finestreGuida())
            contesti.insert(f.contesto);
        QList<int> ordinati(contesti.begin(), contesti.end());
        std::sort(ordinati.begin(), ordinati.end());
        for (int c : ordinati)
            QTest::newRow(qPrintable(QString::number(c))) << c;
    }
    void paginaNominaIComandiDelleSueFinestre() {
        QFETCH(int, contesto);
        const QString pagina = ui::HelpViewer::pageFor(sorgenti().filePath(u"help"_s), contesto);
        QFile f(pagina);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(pagina));
        const QStringList marcati = guida::nomiMarcati(QString::fromUtf8(f.readAll()));
        const guida::Raccolta r = guida::raccoltaDi(contesto);
        QVERIFY2(!r.didascalie.isEmpty(), "nessuna finestra aperta");
        QVERIFY2(r.nonAperte.isEmpty(), qPrintable(u"non aperte: "_s + r.nonAperte.join(u", "_s)));
        QStringList errori;
        for (const QString& nome : marcati)
            if (!r.didascalie.contains(nome))
                errori << u"la pagina nomina \"%1\", che nessuna finestra mostra"_s.arg(nome);
        const QSet<QString> nominati(marcati.begin(), marcati.end());
        for (const guida::Pulsante& p : r.pulsanti)
            if (std::none_of(p.nomi.begin(), p.nomi.end(),
                             [&](const QString& n) { return nominati.contains(n); }))
                errori << u"la pagina non nomina \"%1\" (%2)"_s.arg(p.nomi.join(u"\" / \""_s), p.dove);
        errori.removeDuplicates();
        for (const QString& e : std::as_const(errori))
            qWarning().noquote() << QFileInfo(pagina).fileName() << e;
        QVERIFY2(errori.isEmpty(),
                 qPrintable(u"%1: %2 errori (finestre: %3)"_s.arg(QFileInfo(pagina).fileName())
                                .arg(errori.size())
                                .arg(r.finestre.join(u", "_s))));
    }

    // The index lists every page, and every link between pages leads to a page that exists.
    void indiceECollegamenti() {
        const QDir help(sorgenti().filePath(u"help"_s));
        QFile f(help.filePath(u"indice.html"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString indice = QString::fromUtf8(f.readAll());
        static const QRegularExpression link(u"href=\"([^\"#:]+)\""_s);
        for (const QString& nome : help.entryList({u"*.html"_s}, QDir::Files)) {
            if (nome != u"indice.html")
                QVERIFY2(indice.contains(u"href=\""_s + nome + u'"'), qPrintable(nome));
            QFile p(help.filePath(nome));
            QVERIFY(p.open(QIODevice::ReadOnly));
            for (auto m = link.globalMatch(QString::fromUtf8(p.readAll())); m.hasNext();) {
                const QString destinazione = m.next().captured(1);
                QVERIFY2(help.exists(destinazione), qPrintable(nome + u" -> "_s + destinazione));
            }
        }
    }
};
QD_TEST(TestAiuto)

#include "tst_aiuto.moc"
