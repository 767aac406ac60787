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
#include "courses/FrmPartnerEstero.h"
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
#include <QAbstractItemView>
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

// The corner button of a grid and Qt's own parts of a control belong to that control: no page
// names them.
bool parteDiUnControllo(const QWidget* w) {
    if (w->objectName().startsWith(u"qt_"_s))
        return true;
    for (const QWidget* su = w->parentWidget(); su; su = su->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(su))
            return true;
    return false;
}

QString descrizione(const QObject* o) {
    return QString::fromLatin1(o->metaObject()->className()) + u' ' + o->objectName();
}

// A button of a window and the names that name it on a page: its caption, its tool tip, the label
// that names it (its buddy) and, for a choice, the title of the frame that holds it.
struct Pulsante {
    QString dove;
    QStringList nomi;
};

// What the windows of one help context show.
struct Raccolta {
    QSet<QString> didascalie;                  // every caption a user reads on them
    QHash<QString, QSet<QString>> perFinestra; // the same, by the window's object name
    QList<Pulsante> pulsanti;
    QStringList senzaNome; // the buttons nothing names: no caption, no tip, no label paired
    QStringList finestre;  // the windows seen
    QStringList nonAperte; // the entries of the table that showed no window, the parts not brought forward

    void aggiungi(const QString& finestra, const QString& testo) {
        const QString n = normalizzata(testo);
        if (n.isEmpty())
            return;
        QSet<QString>& sua = perFinestra[finestra];
        for (QSet<QString>* s : {&didascalie, &sua}) {
            s->insert(n);
            // "Caption: value" is named by its caption.
            if (const qsizetype i = n.indexOf(u": "_s); i > 0)
                s->insert(n.left(i));
        }
    }

    // The captions of a window: its title, the texts and tool tips of its controls, the labels,
    // the frames' titles, the tabs and the choices of its lists; and its buttons. Then again after
    // each part the user brings forward.
    void raccogli(QWidget* finestra) {
        finestre << finestra->objectName() + u" \""_s + normalizzata(finestra->windowTitle()) + u'"';
        guarda(finestra);
        portaAvanti(finestra);
    }

    void guarda(QWidget* finestra) {
        const QString nome = finestra->objectName();
        aggiungi(nome, finestra->windowTitle());
        const QList<QWidget*> figli = finestra->findChildren<QWidget*>();
        QHash<const QWidget*, QLabel*> etichette; // a button and the label paired with it
        for (QWidget* w : figli)
            if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy() && raggiungibile(l, finestra))
                etichette.insert(l->buddy(), l);
        for (QWidget* w : figli) {
            if (!raggiungibile(w, finestra))
                continue;
            aggiungi(nome, w->toolTip());
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                if (parteDiUnControllo(b))
                    continue;
                aggiungi(nome, b->text());
                Pulsante p{nome + u": "_s + descrizione(b), {}};
                for (const QString& t : {b->text(), b->toolTip()})
                    if (!normalizzata(t).isEmpty())
                        p.nomi << normalizzata(t);
                // A picture with no caption and no tip is named by the label the user reads beside it.
                if (const QLabel* l = etichette.value(b); l && !normalizzata(l->text()).isEmpty())
                    p.nomi << normalizzata(l->text());
                p.nomi.removeDuplicates();
                if (b->isCheckable())
                    for (QWidget* su = b->parentWidget(); su && su != finestra; su = su->parentWidget())
                        if (auto* g = qobject_cast<QGroupBox*>(su)) {
                            p.nomi << normalizzata(g->title());
                            break;
                        }
                if (p.nomi.isEmpty())
                    senzaNome << p.dove;
                else
                    pulsanti << p;
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                aggiungi(nome, l->text());
            } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
                aggiungi(nome, g->title());
            } else if (auto* c = qobject_cast<QComboBox*>(w)) {
                for (int i = 0; i < c->count(); ++i)
                    aggiungi(nome, c->itemText(i));
            } else if (auto* t = qobject_cast<QTabBar*>(w)) {
                for (int i = 0; i < t->count(); ++i)
                    if (t->isTabVisible(i)) {
                        aggiungi(nome, t->tabText(i));
                        aggiungi(nome, t->tabToolTip(i));
                    }
            }
        }
    }

    // What the user brings forward on a window, looked at once shown: on the area plan, the list of
    // each area, shown by its button, whose caption then changes. Choosing the other area asks
    // whether to drop the first one's entries: the boldest user answers yes.
    void portaAvanti(QWidget* finestra) {
        if (finestra->objectName() != u"frmPianoArea")
            return;
        const std::tuple<QString, QString, QString> elenchi[] = {
            {u"optTerritoriale"_s, u"cmdComu"_s, u"frmTerr"_s},
            {u"optSettoriale"_s, u"cmdsett"_s, u"frmSett"_s}};
        for (const auto& [opzione, pulsante, cornice] : elenchi) {
            auto* o = finestra->findChild<QAbstractButton*>(opzione);
            auto* b = finestra->findChild<QAbstractButton*>(pulsante);
            auto* c = finestra->findChild<QWidget*>(cornice);
            if (o && !o->isChecked())
                o->click();
            if (b && b->isVisible())
                b->click();
            if (!o || !b || !c || !c->isVisible()) {
                nonAperte << finestra->objectName() + u": "_s + cornice;
                continue;
            }
            guarda(finestra);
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

// The windows a page names besides its own, by their object names, opened as the program opens
// them: the page marks a control of one of them with data-finestra="Main" and the like.
const QMap<QString, std::function<void(AmbienteBloccato&, Raccolta&)>>& altreFinestre() {
    static const QMap<QString, std::function<void(AmbienteBloccato&, Raccolta&)>> t{
        {u"Main"_s, &propria<app::Main>},
        {u"frmAziendeInteressate"_s, &modale<applicant::frmAziendeInteressate>},
        {u"SediOperative"_s, &modale<applicant::SediOperative>},
        {u"FrmPartnerEstero"_s, &modale<courses::FrmPartnerEstero>},
        {u"ViewStam"_s,
         [](AmbienteBloccato& a, Raccolta& r) {
             // Shown, it would start to print: built, it has all its captions.
             printing::ViewStam w(a.stato, a.servizi, nullptr);
             r.raccogli(&w);
         }},
    };
    return t;
}

// Opens windows one after the other on one test database: each window they show gives its
// captions.
Raccolta
raccoltaDa(const QList<std::pair<QString, std::function<void(AmbienteBloccato&, Raccolta&)>>>& aperture) {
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
    for (const auto& [nome, apri] : aperture) {
        const qsizetype prima = r.finestre.size();
        apri(a, r);
        if (r.finestre.size() == prima)
            r.nonAperte << nome;
    }
    return r;
}

// One of the other windows, opened once for all the pages that name it.
const Raccolta& raccoltaDellaFinestra(const QString& nome) {
    static QMap<QString, Raccolta> viste;
    if (!viste.contains(nome))
        viste.insert(nome, raccoltaDa({{nome, altreFinestre().value(nome)}}));
    return viste[nome];
}

// The windows of one help context.
Raccolta raccoltaDi(int contesto) {
    QList<std::pair<QString, std::function<void(AmbienteBloccato&, Raccolta&)>>> aperture;
    for (const FinestraGuida& f : finestreGuida())
        if (f.contesto == contesto)
            aperture.append({QString::fromLatin1(f.nome), f.apri});
    return raccoltaDa(aperture);
}

// A name a page marks as a control: <b class="ctl">…</b> on the page's own windows,
// <b class="ctl" data-finestra="Main">…</b> on another window, named by its object name.
struct Marca {
    QString nome;
    QString finestra; // empty: one of the page's windows
};

const QRegularExpression& espressioneMarca() {
    static const QRegularExpression marca(
        u"<b\\s+class=\"ctl\"(?:\\s+data-finestra=\"([^\"]*)\")?\\s*>(.*?)</b>"_s,
        QRegularExpression::DotMatchesEverythingOption);
    return marca;
}

QList<Marca> nomiMarcati(const QString& html, QStringList& errori) {
    QList<Marca> nomi;
    for (auto m = espressioneMarca().globalMatch(html); m.hasNext();) {
        const auto trovata = m.next();
        nomi.append({normalizzata(QTextDocumentFragment::fromHtml(trovata.captured(2)).toPlainText()),
                     trovata.captured(1)});
    }
    // A mark written another way would escape the check.
    static const QRegularExpression classe(u"class\\s*=\\s*\"ctl\""_s);
    if (const qsizetype tutte = html.count(classe); tutte != nomi.size())
        errori << u"%1 marche scritte in un'altra forma"_s.arg(tutte - nomi.size());
    return nomi;
}

// A marked name inside quotes stands as this sign.
const QString SegnoMarca = u"\uE000"_s;

// The texts a page puts in quotes ("…", “…”, «…»), the marked names inside them made SegnoMarca.
QStringList citazioni(const QString& html, QStringList& errori) {
    QString h = html;
    h.replace(espressioneMarca(), SegnoMarca);
    QString testo = QTextDocumentFragment::fromHtml(h).toPlainText();
    static const QRegularExpression citazione(
        u"\"([^\"]*)\"|\u201C([^\u201D]*)\u201D|\u00AB([^\u00BB]*)\u00BB"_s);
    QStringList trovate;
    for (auto m = citazione.globalMatch(testo); m.hasNext();) {
        const auto c = m.next();
        trovate << normalizzata(c.captured(1) + c.captured(2) + c.captured(3));
    }
    testo.remove(citazione);
    static const QRegularExpression virgolette(u"[\"\u201C\u201D\u00AB\u00BB]"_s);
    if (testo.contains(virgolette))
        errori << u"virgolette spaiate"_s;
    return trovate;
}

// The texts a page may put in quotes without marking them, being no control's name: each is a
// text of the program (a message, a character it refuses) and no caption of the windows the page
// describes or names.
const QMap<int, QStringList>& citazioniNonComandi() {
    static const QMap<int, QStringList> t{
        {6000, {u"Corso inserito"_s}},
        {17000, {u"#"_s}},
    };
    return t;
}

// The string literals of the program's sources, adjacent ones joined, escapes as written.
const QStringList& testiDelProgramma() {
    static const QStringList testi = [] {
        QStringList out;
        QDirIterator it(sorgenti().filePath(u"src"_s), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString s = QString::fromUtf8(f.readAll());
            enum class Dove { Codice, Testo, Carattere, Commento, Blocco } dove = Dove::Codice;
            QString corrente;
            bool aperto = false; // a literal closed, which the next one may continue
            for (qsizetype i = 0; i < s.size(); ++i) {
                const QChar c = s[i];
                const QChar dopo = i + 1 < s.size() ? s[i + 1] : QChar();
                switch (dove) {
                case Dove::Codice:
                    if (c == u'"') {
                        dove = Dove::Testo;
                    } else if (c.isSpace() || (c == u'u' && dopo == u'"')) {
                    } else {
                        if (aperto)
                            out << corrente;
                        aperto = false;
                        corrente.clear();
                        if (c == u'\'')
                            dove = Dove::Carattere;
                        else if (c == u'/' && dopo == u'/')
                            dove = Dove::Commento;
                        else if (c == u'/' && dopo == u'*')
                            dove = Dove::Blocco;
                    }
                    break;
                case Dove::Testo:
                    if (c == u'\\') {
                        corrente += dopo == u'"' || dopo == u'\\' ? dopo : c;
                        if (dopo == u'"' || dopo == u'\\')
                            ++i;
                    } else if (c == u'"') {
                        dove = Dove::Codice;
                        aperto = true;
                    } else {
                        corrente += c;
                    }
                    break;
                case Dove::Carattere:
                    if (c == u'\\')
                        ++i;
                    else if (c == u'\'')
                        dove = Dove::Codice;
                    break;
                case Dove::Commento:
                    if (c == u'\n')
                        dove = Dove::Codice;
                    break;
                case Dove::Blocco:
                    if (c == u'*' && dopo == u'/') {
                        dove = Dove::Codice;
                        ++i;
                    }
                    break;
                }
            }
            if (aperto)
                out << corrente;
        }
        return out;
    }();
    return testi;
}

bool testoDelProgramma(const QString& testo) {
    return std::any_of(testiDelProgramma().begin(), testiDelProgramma().end(),
                       [&](const QString& t) { return t.contains(testo); });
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

    // Every name a page marks as a control is a caption, tool tip, frame title, tab or title of its
    // windows, as they open and with what the user brings forward on them; a name marked as another
    // window's is one of that window. Every button of the page's windows is named on it, by its
    // caption, its tip or the label paired with it (a choice also by its frame's title), and a
    // button with none of these is an error. A text in quotes is a marked name or one of the few
    // texts that name no control.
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
        const QString html = QString::fromUtf8(f.readAll());
        QStringList errori;
        const QList<guida::Marca> marcati = guida::nomiMarcati(html, errori);
        const guida::Raccolta r = guida::raccoltaDi(contesto);
        QVERIFY2(!r.didascalie.isEmpty(), "nessuna finestra aperta");
        QVERIFY2(r.nonAperte.isEmpty(), qPrintable(u"non aperte: "_s + r.nonAperte.join(u", "_s)));

        QSet<QString> nominati;
        QMap<QString, const guida::Raccolta*> altre; // the other windows the page names
        for (const guida::Marca& m : marcati) {
            if (m.finestra.isEmpty()) {
                nominati.insert(m.nome);
                if (!r.didascalie.contains(m.nome))
                    errori << u"la pagina nomina \"%1\", che nessuna finestra mostra"_s.arg(m.nome);
                continue;
            }
            if (r.perFinestra.contains(m.finestra)) {
                errori << u"\"%1\" è segnato come di un'altra finestra, ma %2 è della pagina"_s.arg(
                    m.nome, m.finestra);
                continue;
            }
            if (!guida::altreFinestre().contains(m.finestra)) {
                errori << u"\"%1\": finestra %2 sconosciuta"_s.arg(m.nome, m.finestra);
                continue;
            }
            if (!altre.contains(m.finestra))
                altre.insert(m.finestra, &guida::raccoltaDellaFinestra(m.finestra));
            const guida::Raccolta& a = *altre[m.finestra];
            if (!a.perFinestra.contains(m.finestra))
                errori << u"la finestra %1 non si è aperta"_s.arg(m.finestra);
            else if (!a.perFinestra[m.finestra].contains(m.nome))
                errori << u"la pagina nomina \"%1\" di %2, che non lo mostra"_s.arg(m.nome, m.finestra);
        }

        for (const guida::Pulsante& p : r.pulsanti)
            if (std::none_of(p.nomi.begin(), p.nomi.end(),
                             [&](const QString& n) { return nominati.contains(n); }))
                errori << u"la pagina non nomina \"%1\" (%2)"_s.arg(p.nomi.join(u"\" / \""_s), p.dove);
        for (const QString& p : r.senzaNome)
            errori << u"%1: pulsante senza didascalia, suggerimento o etichetta accanto"_s.arg(p);

        const QStringList nonComandi = guida::citazioniNonComandi().value(contesto);
        const QStringList citate = guida::citazioni(html, errori);
        for (const QString& c : citate)
            if (c != guida::SegnoMarca && !nonComandi.contains(c))
                errori << u"la pagina cita \"%1\" senza segnarlo come comando"_s.arg(c);
        for (const QString& t : nonComandi) {
            if (!citate.contains(t))
                errori << u"\"%1\" non è più citato dalla pagina"_s.arg(t);
            if (!guida::testoDelProgramma(t))
                errori << u"\"%1\" non è un testo del programma"_s.arg(t);
            bool comando = r.didascalie.contains(t);
            for (const guida::Raccolta* a : std::as_const(altre))
                comando = comando || a->didascalie.contains(t);
            if (comando)
                errori << u"\"%1\" è il nome di un comando: va segnato"_s.arg(t);
        }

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
