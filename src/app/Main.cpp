/*
 * Builds the program's main window and runs the flow of a working session. The constructor lays
 * out a header (banner with link labels, titles, a calendar shown on demand), a grid of command
 * buttons with twin labels described by one static table, panels showing the current operator and
 * application, a status bar with a clock, and two wait panels. Form_Load must run before
 * activation: it reads options and the installation version and sets m_caricato, which lets window
 * activations reach Form_Activate. The first activation insists on a current application, and
 * eventFilter turns hovering and label clicks into highlighting, status text and commands. Each
 * command opens its window through apri, and closing runs Form_Unload, which for a server
 * installation makes a backup copy.
 */
#include "app/Main.h"

#include "app/CopiaDiRiserva.h"
#include "app/ImmaginiMain.h"
#include "app/MDI_Main.h"
#include "app/Sfondo.h"
#include "app/Versione.h"
#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "core/VbConv.h"
#include "platform/ui/Ui.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

namespace {

const QColor ColoreBlu(0, 0, 255);           // &HFF0000, the twin labels' own colour
const QColor ColoreRosso(255, 0, 0);         // 255, the hovered label
const QColor ColoreBluScuro(0, 0, 0xC0);     // &HC00000, the approval notice
const QColor ColoreGrigio(0x80, 0x80, 0x80); // a command that cannot be used

// Labels that never take part in the highlighting.
bool esclusaDaEvidenzia(const QString& nome) {
    static const QStringList esclusi = {u"Label3"_s,    u"Label4"_s,        u"Label5"_s,    u"Label6"_s,
                                        u"Label30"_s,   u"lblCalendario"_s, u"lblGrOpe"_s,  u"lblCodOpe"_s,
                                        u"lblDenOpe"_s, u"lblDenProv"_s,    u"LblNumDoma"_s};
    // Unnamed widgets and the status bar with its panes, all named from "StBar", are left out by
    // these two tests.
    return nome.isEmpty() || nome.startsWith(u"StBar") || esclusi.contains(nome);
}

// Changes only the WindowText role of this widget's palette; aspettoComandi and EvidenziaComando
// compare that role with ColoreGrigio to tell unusable commands apart.
void coloreTesto(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// The calendar toggle tells its state by which arrow the label shows, so these strings are its
// only record.
const QString FrecciaGiu = QString(QChar(0x25BC));
const QString FrecciaSu = QString(QChar(0x25B2));

// The web links of the header: label, name passed to the question, tool tip, address.
struct Collegamento {
    const char16_t* etichetta;
    const char16_t* nome;
    const char16_t* organizzazione;
    const char16_t* indirizzo;
};
// The order must match the banner's logos: costruisciIntestazione puts entry i over logo box i,
// for i from 0 to 3.
const Collegamento Collegamenti[] = {
    {u"lblFSE", u" Fondo sociale europeo", u"Fondo Sociale Europeo", u"https://fse.lorvenia.example/"},
    {u"lblRegione", u"la Regione Lorvenia (formazione professionale)",
     u"Regione Lorvenia - Formazione professionale", u"https://www.regione.lorvenia.example/formazione"},
    {u"lblMinistero", u" Ministero del lavoro", u"Ministero del Lavoro",
     u"https://www.lavoro.lorvenia.example/"},
    {u"lblVRK", u" VRK Lorvenia", u"V.R.K. Lorvenia", u"https://www.vrk-lorvenia.example/"},
};

} // namespace

// Two-digit hours and minutes, e.g. 9:05 gives "09:05".
QString testoOrologio(QTime t) {
    return t.toString(u"hh:mm"_s);
}

// Names shorter than 25 characters are shown whole with no tool tip. A 30-character name shows its
// first 24 characters plus "...", and the full name becomes the tool tip.
std::pair<QString, QString> testoDenominazione(const QString& denominazione) {
    if (denominazione.size() < 25)
        return {u"-  "_s + denominazione, QString()};
    return {u"-  "_s + denominazione.left(24) + u"..."_s, denominazione};
}

QString didascaliaMain() {
    return u"QD58VREL - Ver."_s + u' ' + versioneProgramma();
}

// One command of the grid: its button, its twin label, the status text and the handler.
struct Main::Comando {
    const char16_t* pulsante;
    const char16_t* etichetta;
    const char16_t* didascalia;
    const char16_t* suggerimento; // nullptr: no mouse-over; u"" : the label's own caption
    const char16_t* immagine;
    // Called on this object as (this->*click)() from both the button's clicked signal and a click
    // on the twin label.
    void (Main::*click)();
    ApriFinestra FinestreMain::*finestra; // the window it opens, nullptr when none is needed
    // Grid row; colonna is a logical column laid out over two grid columns, button and label.
    int riga;
    int colonna; // -1: hidden
};

// The table is a function-local static with the same address on every call, so Comando pointers
// captured by the button lambdas stay valid for the program's life. n receives the entry count.
const Main::Comando* Main::comandi(int& n) {
    static const Comando tabella[] = {
        {u"cmdSelDoma", u"Label8", u"Inserisci / Seleziona Domanda",
         u"Inserimento/Cancellazione/Selezione Domanda da compilare", u"imgSelDoma", &Main::cmdSelDoma_Click,
         nullptr, 0, 0},
        {u"cmdPianoArea", u"Label1", u"Riepilogo", u"Compilazione Sezione 2 - Piano Formativo di Area",
         u"ImgSedeLeg", &Main::cmdPianoArea_Click, &FinestreMain::frmAziendeInteressate, 1, 0},
        {u"cmdCompo", u"Label2", u"Sezione 1                    Sedi Operative Interessate", nullptr,
         u"imgComponen", &Main::cmdCompo_Click, &FinestreMain::SediOperative, 2, 0},
        {u"cmdCorsi", u"Label11", u"Sezione 2 Edizioni", u"Compilazione schede Caratteristiche dei Corsi",
         u"imgCorsi", &Main::cmdCorsi_Click, &FinestreMain::SelComp, 3, 0},
        {u"cmdStBozza", u"Label12", u"Stampa", u"Stampa Bozza della Domanda in compilazione", u"imgStBozza",
         &Main::cmdStBozza_Click, &FinestreMain::SelBozza, 0, 1},
        {u"cmdInvia1", u"Label13", u"Invio della comunicazione",
         u"Stampa del modulo di Domanda in forma definitiva e invio dati alla Regione", u"imgMail",
         &Main::cmdInvia1_Click, &FinestreMain::Invia, 1, 1},
        {u"cmdAggInst", u"lblAggiorna", u"Aggiorna base dati",
         u"Aggiorna dati anagrafici operatori proponenti e sedi legali / aziende committenti dei corsi",
         u"imgAggiornaD", &Main::cmdAggInst_Click, &FinestreMain::AggiornaBaseDati, 2, 1},
        {u"cmdMailHelp", u"Label20", u"Contatta l'assistenza",
         u"Avvia il programma di Posta Elettronica  per contattare l'Assistenza V.R.K.", u"imgMailHelp",
         &Main::cmdMailHelp_Click, &FinestreMain::frmEmail, 3, 1},
        {u"cmdOpzioni", u"Label21", u"Opzioni", u"Impostazioni grafiche schermata principale", u"imgOpzioni",
         &Main::cmdOpzioni_Click, &FinestreMain::frmOpzioni, 0, 2},
        {u"cmdHelp", u"Label14", u"Aiuto (tasto F1)", u"Aiuto contestuale in linea", u"imgHelp",
         &Main::cmdHelp_Click, nullptr, 1, 2},
        {u"cmdBackup", u"Label16", u"Salvataggio/ Recupero Dati", u"", u"imgBackup", &Main::cmdBackup_Click,
         &FinestreMain::frmBackup, 2, 2},
        {u"cmdEsci", u"Label15", u"Esci", u"Esci a Windows", u"imgExit", &Main::cmdEsci_Click, nullptr, 3, 2},
        {u"cmdAllega", u"Label18", u"Riepilogo dati della domanda", u"Riepilogo Dati Domanda", u"imgAllega",
         &Main::cmdAllega_Click, &FinestreMain::frmRiepDomanda, 0, -1},
        {u"cmdOpe", u"Label9", u"Sezione 1 - Soggetto Attuatore",
         u"Compilazione Sezione 1.2 - Scheda Soggetto Attuatore", u"imgOperator", &Main::cmdOpe_Click,
         &FinestreMain::Operator, 0, -1},
    };
    // The count comes from the array itself, so adding an entry needs no other change here.
    n = int(std::size(tabella));
    return tabella;
}

Main::Main(core::AppState& state, core::Services& services, FinestreMain finestre, QWidget* parent)
    : QMainWindow(parent)
    , m_state(state)
    , m_s(services)
    , m_finestre(std::move(finestre)) {
    setObjectName(u"Main"_s);
    // Replaced by didascaliaMain() once Form_Load runs.
    setWindowTitle(u"QD58VREL - Ver."_s);
    costruisci();
}

Main::~Main() = default;

void Main::costruisci() {
    m_centro = new QWidget(this);
    m_centro->setObjectName(u"sfondoMain"_s);
    // Mouse tracking and the filter let moves over the bare background clear the hover text and
    // highlighting in eventFilter.
    m_centro->setMouseTracking(true);
    m_centro->installEventFilter(this);
    impostaSfondo(m_centro);
    setCentralWidget(m_centro);

    auto* v = new QVBoxLayout(m_centro);
    v->setContentsMargins(14, 10, 14, 8);
    v->setSpacing(8);
    v->addWidget(costruisciIntestazione());
    // Stretch 1: the command grid takes any spare height; header and panels keep their natural
    // size.
    v->addWidget(costruisciGriglia(), 1);
    v->addWidget(costruisciPannelli());

    // Status bar: maker, hover text, clock.
    auto* bar = new QStatusBar(this);
    bar->setObjectName(u"StBar"_s);
    bar->setSizeGripEnabled(false);
    // A width of 0 means no fixed width: the middle pane, added with stretch 1, takes the rest of
    // the bar for hover text.
    const int larghezze[3] = {150, 0, 70};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(bar);
        l->setObjectName(u"StBar_"_s + QString::number(i + 1));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        if (larghezze[i])
            l->setFixedWidth(larghezze[i]);
        if (i == 2)
            l->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(l, i == 1 ? 1 : 0);
        // Stored by position 0 to 2; pannello(n) and the rest of the code number them 1 to 3.
        m_pannelli[i] = l;
    }
    m_pannelli[0]->setText(u"V.R.K. Lorvenia"_s);
    setStatusBar(bar);

    // Wait panel of the checks, with its progress bar.
    m_panelAttesa = new QFrame(m_centro);
    m_panelAttesa->setObjectName(u"panel_Attesa"_s);
    m_panelAttesa->setFrameShape(QFrame::Panel);
    m_panelAttesa->setFrameShadow(QFrame::Raised);
    m_panelAttesa->setLineWidth(2);
    m_panelAttesa->setAutoFillBackground(true);
    m_panelAttesa->setFixedSize(340, 80);
    {
        auto* l = new QVBoxLayout(m_panelAttesa);
        auto* t = new QLabel(u"Controllo dati in corso. Attendere..."_s, m_panelAttesa);
        t->setAlignment(Qt::AlignCenter);
        QFont f = t->font();
        f.setBold(true);
        t->setFont(f);
        l->addWidget(t);
        m_PB1 = new QProgressBar(m_panelAttesa);
        m_PB1->setObjectName(u"PB1"_s);
        m_PB1->setTextVisible(false);
        m_PB1->hide();
        l->addWidget(m_PB1);
    }
    m_panelAttesa->hide();

    // Wait panel of the database update, with its cancel button.
    m_pnlAttesa = new QFrame(m_centro);
    m_pnlAttesa->setObjectName(u"pnlAttesa"_s);
    m_pnlAttesa->setFrameShape(QFrame::Panel);
    m_pnlAttesa->setFrameShadow(QFrame::Raised);
    m_pnlAttesa->setLineWidth(2);
    m_pnlAttesa->setAutoFillBackground(true);
    m_pnlAttesa->setFixedSize(340, 110);
    {
        auto* l = new QVBoxLayout(m_pnlAttesa);
        auto* t = new QLabel(u"Attendere..."_s, m_pnlAttesa);
        t->setObjectName(u"pnlAttesa_testo"_s);
        t->setAlignment(Qt::AlignCenter);
        l->addWidget(t);
        auto* cont = new QLabel(m_pnlAttesa);
        cont->setObjectName(u"LblCont"_s);
        cont->setAlignment(Qt::AlignCenter);
        l->addWidget(cont);
        auto* annulla = new QPushButton(u"Annulla..."_s, m_pnlAttesa);
        annulla->setObjectName(u"cmdAnnullaAgg"_s);
        // The button only signals the request and hides this panel; the update itself is handled
        // by whoever listens to annullaAggiornamento.
        connect(annulla, &QPushButton::clicked, this, &Main::cmdAnnullaAgg_Click);
        l->addWidget(annulla, 0, Qt::AlignHCenter);
    }
    m_pnlAttesa->hide();

    m_timer = new QTimer(this);
    m_timer->setObjectName(u"Timer"_s);
    // Ticks every second though the clock shows minutes, so a new minute appears within a second
    // of its start.
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this,
            [this] { m_pannelli[2]->setText(testoOrologio(QTime::currentTime())); });
    m_timer->start();

    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // F1 opens the same help context as the Aiuto command.
    connect(f1, &QShortcut::activated, this, [this] { mostraAiuto(20000); });

    // The starting size; centraSulloSchermo shrinks it to the screen before the first showing.
    resize(900, 660);
}

QWidget* Main::costruisciIntestazione() {
    auto* box = new QWidget(m_centro);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);

    const QSize bannerSize(860, 64);
    auto* banner = new QLabel(box);
    banner->setObjectName(u"Image5"_s);
    banner->setFixedSize(bannerSize);
    banner->setPixmap(bannerIntestazione(bannerSize));
    // Transparent, clickable labels over the four logos (same spacing as the banner's drawing).
    const int h = bannerSize.height() - 12;
    const int w = h * 3 / 2;
    const int passo = (bannerSize.width() - 4 * w) / 5;
    for (int i = 0; i < 4; ++i) {
        const Collegamento& c = Collegamenti[i];
        auto* l = new QLabel(banner);
        l->setObjectName(QString::fromUtf16(c.etichetta));
        l->setGeometry(passo + i * (w + passo), 6, w, h);
        l->setToolTip(QString::fromUtf16(c.organizzazione) + u" - "_s + QString::fromUtf16(c.indirizzo));
        l->setCursor(cursoreComando());
        // Clicks reach ApriCollegamento through eventFilter, matched by this object name.
        l->installEventFilter(this);
    }
    v->addWidget(banner, 0, Qt::AlignHCenter);

    // Every header label gets the filter, so hovering one can clear the highlighting and Label10
    // can take clicks.
    auto etichetta = [&](const QString& nome, const QString& testo, int punti, bool grassetto,
                         QColor colore) {
        auto* l = new QLabel(testo, box);
        l->setObjectName(nome);
        QFont f(u"Tahoma"_s);
        f.setPointSize(punti);
        f.setBold(grassetto);
        l->setFont(f);
        coloreTesto(l, colore);
        l->setWordWrap(true);
        l->installEventFilter(this);
        return l;
    };
    auto* riga = new QHBoxLayout;
    auto* colonna = new QVBoxLayout;
    colonna->setSpacing(1);
    colonna->addWidget(etichetta(u"Label4"_s, u"DIRETTIVA Orvelia - Bando Regionale 2019"_s, 12, true,
                                 QColor(0x1c, 0x3d, 0x6e)));
    colonna->addWidget(
        etichetta(u"Label3"_s,
                  u"Comunicazione di avvio edizioni degli interventi ai sensi del Bando regionale per la "
                  u"presentazione dei"_s,
                  9, false, QColor(0x22, 0x22, 0x22)));
    colonna->addWidget(etichetta(u"Label7"_s, u"Progetti di Orvelia 2019-2021 approvato con Determinazione"_s,
                                 9, true, ColoreBluScuro));
    auto* l10 = etichetta(u"Label10"_s,
                          u"del Dirigente del Servizio Formazione Professionale n. 742 del 18/03/2019"_s, 9,
                          true, ColoreBluScuro);
    // Label10 opens the earlier records when clicked; aspettoComandi later switches it to a plain
    // pointer if that window is missing.
    l10->setCursor(cursoreComando());
    colonna->addWidget(l10);
    colonna->addStretch(1); // the lines stay together beside the open calendar
    riga->addLayout(colonna, 1);

    // Calendar, hidden until the arrow label is clicked. It takes its own place in the header,
    // beside the arrow, so that it covers neither the arrow nor the commands.
    m_calendario = new QCalendarWidget(box);
    m_calendario->setObjectName(u"calendario"_s);
    m_calendario->setGridVisible(true);
    // Italian day and month names, whatever the system locale.
    m_calendario->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    m_calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendario->setFixedSize(280, 190);
    m_calendario->installEventFilter(this);
    m_calendario->setMouseTracking(true);
    // Stays hidden until lblCalendario_Click; Form_Load selects today's date.
    m_calendario->hide();
    riga->addWidget(m_calendario, 0, Qt::AlignTop);

    m_lblCalendario = new QLabel(FrecciaGiu, box);
    m_lblCalendario->setObjectName(u"lblCalendario"_s);
    m_lblCalendario->setToolTip(u"Mostra calendario"_s);
    m_lblCalendario->setCursor(cursoreComando());
    m_lblCalendario->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_lblCalendario->installEventFilter(this);
    riga->addWidget(m_lblCalendario, 0, Qt::AlignTop);
    v->addLayout(riga);

    auto* l5 = etichetta(
        u"Label5"_s,
        u"Tutti i dati e le informazioni raccolte dalla procedura si intendono autocertificati sotto la "
        u"responsabilità  dell'operatore che sottoscrive la domanda e sarannno ufficializzati solo a "
        u"seguito della trasmissione agli uffici regionali preposti."_s,
        8, false, QColor(0x80, 0x20, 0x20));
    l5->setAlignment(Qt::AlignCenter);
    v->addSpacing(4);
    v->addWidget(l5);
    return box;
}

QWidget* Main::costruisciGriglia() {
    auto* box = new QFrame(m_centro);
    box->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(18, 12, 18, 12);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(14);
    int n = 0;
    const Comando* c = comandi(n);
    for (int i = 0; i < n; ++i) {
        auto* b = new QToolButton(box);
        b->setObjectName(QString::fromUtf16(c[i].pulsante));
        b->setIconSize(QSize(40, 40));
        b->setFixedSize(50, 50);
        b->setAutoRaise(false);
        b->setCursor(cursoreComando());
        imposta(b, QString::fromUtf16(c[i].immagine));
        b->installEventFilter(this);
        const Comando* cmd = &c[i];
        // Captures a pointer into the static table, so the entry stays valid after this loop.
        connect(b, &QToolButton::clicked, this, [this, cmd] { (this->*(cmd->click))(); });

        auto* l = new QLabel(QString::fromUtf16(c[i].didascalia), box);
        l->setObjectName(QString::fromUtf16(c[i].etichetta));
        QFont f(u"Tahoma"_s);
        f.setPointSize(9);
        l->setFont(f);
        coloreTesto(l, ColoreBlu);
        l->setWordWrap(true);
        l->setFixedWidth(170);
        l->setCursor(cursoreComando());
        l->installEventFilter(this);
        // The picture has no caption of its own: the label beside it names it.
        l->setBuddy(b);

        // Applies the member pointer to m_finestre: a command whose window callback is empty
        // starts disabled. Entries with no finestra (cmdSelDoma, cmdHelp, cmdEsci) are never
        // disabled here.
        if (c[i].finestra && !(m_finestre.*(c[i].finestra)))
            b->setEnabled(false);
        // Hidden commands are still created, so findChild by name finds them and their handlers
        // exist.
        if (c[i].colonna < 0) {
            b->hide();
            l->hide();
            continue;
        }
        // Logical column c uses grid columns 2c for the button and 2c + 1 for the label; e.g.
        // cmdInvia1 (row 1, column 1) fills grid cells (1,2) and (1,3).
        g->addWidget(b, c[i].riga, c[i].colonna * 2, Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(l, c[i].riga, c[i].colonna * 2 + 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Runs after every button exists, since it looks each one up by name.
    aspettoComandi();
    return box;
}

// Found by object name; a missing button counts as not available.
bool Main::comandoDisponibile(const Comando& c) const {
    const auto* b = findChild<QToolButton*>(QString::fromUtf16(c.pulsante));
    return b && b->isEnabled();
}

// Linear search of the table; labels that belong to no command give nullptr.
const Main::Comando* Main::comandoDellEtichetta(const QString& etichetta) {
    int n = 0;
    const Comando* c = comandi(n);
    for (int i = 0; i < n; ++i)
        if (etichetta == QString::fromUtf16(c[i].etichetta))
            return &c[i];
    return nullptr;
}

void Main::aspettoComandi() {
    // A command that cannot be used must not look like one: grey label, plain pointer.
    int n = 0;
    const Comando* c = comandi(n);
    for (int i = 0; i < n; ++i) {
        auto* b = findChild<QToolButton*>(QString::fromUtf16(c[i].pulsante));
        auto* l = findChild<QLabel*>(QString::fromUtf16(c[i].etichetta));
        if (!b || !l)
            continue;
        const bool disponibile = b->isEnabled();
        const QCursor cursore = disponibile ? cursoreComando() : QCursor(Qt::ArrowCursor);
        b->setCursor(cursore);
        l->setCursor(cursore);
        if (!disponibile) {
            coloreTesto(l, ColoreGrigio);
            QFont f = l->font();
            f.setBold(false);
            f.setUnderline(false);
            l->setFont(f);
        } else if (l->palette().color(QPalette::WindowText) == ColoreGrigio) {
            coloreTesto(l, ColoreBlu);
        }
    }
    // Label10 acts as a command only when the earlier-records window exists.
    if (auto* l10 = findChild<QLabel*>(u"Label10"_s))
        l10->setCursor(m_finestre.frmElencoSchedePrecedenti ? cursoreComando() : QCursor(Qt::ArrowCursor));
}

QWidget* Main::costruisciPannelli() {
    auto* box = new QWidget(m_centro);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    auto pannello = [&](const QString& nome, int stretch) {
        auto* p = new QFrame(box);
        p->setObjectName(nome);
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        p->setMinimumHeight(28);
        p->installEventFilter(this);
        p->setMouseTracking(true);
        auto* l = new QHBoxLayout(p);
        l->setContentsMargins(6, 2, 6, 2);
        h->addWidget(p, stretch);
        return p;
    };
    auto etichetta = [&](QFrame* p, const QString& nome, const QString& testo, bool grassetto) {
        auto* l = new QLabel(testo, p);
        l->setObjectName(nome);
        QFont f = l->font();
        f.setBold(grassetto);
        l->setFont(f);
        l->installEventFilter(this);
        // The cast holds because pannello always gives its frame a QHBoxLayout.
        static_cast<QHBoxLayout*>(p->layout())->addWidget(l);
        return l;
    };
    QFrame* p1 = pannello(u"SSPanel1"_s, 4);
    etichetta(p1, u"Label6"_s, u"Op."_s, false);
    etichetta(p1, u"lblGrOpe"_s, QString(), true);
    etichetta(p1, u"lblCodOpe"_s, QString(), true);
    etichetta(p1, u"lblDenOpe"_s, QString(), true);
    static_cast<QHBoxLayout*>(p1->layout())->addStretch(1);
    QFrame* p2 = pannello(u"SSPanel2"_s, 2);
    // The province pair stays hidden but still exists, since aggiornaEtichette writes to it on
    // each refresh.
    etichetta(p2, u"Label30"_s, u"Prov."_s, false)->hide();
    etichetta(p2, u"lblDenProv"_s, QString(), true)->hide();
    QFrame* p3 = pannello(u"SSPanel3"_s, 1);
    etichetta(p3, u"Label30"_s, u"Dom."_s, false);
    etichetta(p3, u"LblNumDoma"_s, QString(), true);
    static_cast<QHBoxLayout*>(p3->layout())->addStretch(1);
    return box;
}

// Gives the button a normal face and a greyed one for the disabled state, and records the face's
// name in the "immagine" property.
void Main::imposta(QToolButton* b, const QString& immagine) {
    const QPixmap px = immagineMain(immagine);
    QIcon icon;
    icon.addPixmap(px, QIcon::Normal);
    icon.addPixmap(immagineGrigia(px), QIcon::Disabled);
    b->setIcon(icon);
    b->setProperty("immagine", immagine);
}

// Panes are numbered 1 to 3; any other n gives an empty string.
QString Main::pannello(int n) const {
    return (n >= 1 && n <= 3) ? m_pannelli[n - 1]->text() : QString();
}

// Returns false and marks the program terminated when the INI version is neither "SERVER" nor
// "CLIENT"; then activation never runs, since event() needs m_caricato set and Form_Activate
// refuses once m_terminato is set.
bool Main::Form_Load() {
    mostraAttesa(true);
    m_s.ui->setWaitCursor(true);
    // Remembers that the wait cursor is on, so fineAttesaCaricamento turns it off just once.
    m_attesaCaricamento = true;
    m_caricato = true;
    // Relative paths used later resolve against the program's folder.
    QDir::setCurrent(m_state.PercorsoProgramma);
    // Makes the next activation take the first-run path in Form_Activate.
    m_primaAttivazione = true;
    m_pannelli[2]->setText(testoOrologio(QTime::currentTime()));
    setWindowTitle(didascaliaMain());
    for (const char16_t* n : {u"lblGrOpe", u"lblCodOpe", u"lblDenOpe", u"lblDenProv"})
        findChild<QLabel*>(QString::fromUtf16(n))->clear();
    m_calendario->setSelectedDate(QDate::currentDate());

    // These three options decide which effects EvidenziaComando applies while hovering.
    m_state.OpzSottolinea = m_s.userSettings->OptSottolinea();
    m_state.OpzAumenta = m_s.userSettings->OptAumenta();
    m_state.OpzCambia = m_s.userSettings->OptCambia();

    // The exact text decides the installation type below; case matters and any other value, empty
    // included, is refused.
    m_state.VersioneInstallazione = m_s.FileINI->leggi(u"Installazione"_s, u"Versione"_s, QString());
    m_state.InstallazioneKind = m_state.VersioneInstallazione;
    auto* agg = findChild<QToolButton*>(u"cmdAggInst"_s);
    auto* lblAgg = findChild<QLabel*>(u"lblAggiorna"_s);
    if (m_state.VersioneInstallazione == u"SERVER") {
        setWindowTitle(windowTitle() + u" ***SERVER***"_s);
        // On a server the update command works only if its window callback was supplied.
        agg->setEnabled(bool(m_finestre.AggiornaBaseDati));
        imposta(agg, u"imgAggiorna"_s);
        lblAgg->show();
    } else if (m_state.VersioneInstallazione == u"CLIENT") {
        setWindowTitle(windowTitle() + u" ___CLIENT___"_s);
        // A client never updates the database: the command is disabled, shown with the greyed face
        // and its label hidden.
        agg->setEnabled(false);
        imposta(agg, u"imgAggiornaD"_s);
        lblAgg->hide();
    } else {
        fineAttesaCaricamento();
        m_caricato = false;
        m_s.ui->msgBox(u"Le impostazioni del file "_s + u"QD58VREL.INI"_s + u" riguardo la versione"_s +
                           u'\n' + u"Non sono valide. Contattare l'assistenza tecnica."_s,
                       ui::Buttons::Ok, ui::Icon::Critical, u"Errore nel file ini"_s);
        // The connection is closed before returning, because the caller gets false and no
        // activation will follow.
        chiudiConnessione();
        m_terminato = true;
        return false;
    }
    aspettoComandi();
    return true;
}

// The backdrop is told to bring this window forward when clicked; m_sfondo is kept so the first
// activation can disable it.
void Main::setSfondo(QWidget* mdi) {
    m_sfondo = mdi;
    if (auto* m = qobject_cast<MDI_Main*>(mdi))
        m->setDavanti(this);
}

// Shrinks the window to fit the screen's free area and centres it, counting the window frame. If
// the frame is still unknown, 8x32 is assumed; e.g. on an 800x600 area the window is cut to at
// most 792x568.
void Main::centraSulloSchermo() {
    const QScreen* schermo = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!schermo)
        return;
    const QRect area = schermo->availableGeometry();
    // The frame the window manager adds is not known before the first showing: leave room for it.
    const QSize cornice(frameGeometry().width() - width(), frameGeometry().height() - height());
    const QSize margine = cornice.isEmpty() ? QSize(8, 32) : cornice;
    resize(size().boundedTo(area.size() - margine));
    QRect r(QPoint(), size() + margine);
    r.moveCenter(area.center());
    // On a screen smaller than the window's least size the caption must stay reachable.
    move(qMax(r.left(), area.left()), qMax(r.top(), area.top()));
}

// Centring runs only before the first showing, so later showings keep any place the user chose.
void Main::showEvent(QShowEvent* e) {
    if (!m_centrata) {
        m_centrata = true;
        centraSulloSchermo();
    }
    // The zero-delay timer runs Form_Activate after the show completes; the flags are checked
    // again then because a real activation may already have run it.
    QMainWindow::showEvent(e);
    // The first activation must run even where the window system sends no activation.
    if (m_primaAttivazione)
        QTimer::singleShot(0, this, [this] {
            if (m_primaAttivazione && !m_inAttivazione)
                Form_Activate();
        });
}

// Activations count only after a successful Form_Load and before the end. The call is deferred out
// of event dispatch, and the flag is checked again because modal windows opened inside
// Form_Activate produce more activations.
bool Main::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && m_caricato && !m_terminato && !m_inAttivazione)
        QTimer::singleShot(0, this, [this] {
            if (!m_inAttivazione)
                Form_Activate();
        });
    return QMainWindow::event(e);
}

// Re-entry is refused: dialogs opened here run nested event loops that deliver new activations.
void Main::Form_Activate() {
    if (m_terminato || m_inAttivazione)
        return;
    m_inAttivazione = true;
    bool prima = false;
    // Draws the window and lets pending events run before the slow work below.
    repaint();
    m_s.ui->processEvents();
    if (m_primaAttivazione) {
        // While disabled, the backdrop only brings a front window forward when clicked instead of
        // running its own activation handler.
        if (m_sfondo)
            m_sfondo->setEnabled(false);
        if (m_state.InstallazioneEseguita) {
            fineAttesaCaricamento();
            mostraAttesa(false);
            mostraAiuto(20000);
        }
        // Leaves only when at most one application exists and one is current. Otherwise the
        // selection opens, and it opens again until an application is current; e.g. with three
        // applications the selection always opens at least once.
        do {
            int n = 0;
            {
                // The wait cursor lasts only for the count and is gone before any window opens.
                ui::WaitCursor attesa(*m_s.ui);
                m_s.ui->processEvents();
                n = contaDomande();
            }
            if (n <= 1 && m_state.hasCurrentApplication())
                break;
            fineAttesaCaricamento();
            mostraAttesa(false);
            cmdSelDoma_Click();
            if (m_terminato) {
                m_inAttivazione = false;
                return;
            }
        } while (!m_state.hasCurrentApplication());
        mostraAttesa(false);
        fineAttesaCaricamento();
        // The commands' own pointer; those that cannot be used keep the plain one.
        for (QWidget* w : findChildren<QWidget*>()) {
            const QString n = w->objectName();
            if ((n.startsWith(u"cmd", Qt::CaseInsensitive) || n.startsWith(u"Label", Qt::CaseInsensitive) ||
                 n == u"lblAggiorna") &&
                n != u"Label3" && n != u"Label4" && n != u"Label5")
                w->setCursor(cursoreComando());
        }
        aspettoComandi();
        m_primaAttivazione = false;
        // The signal is sent only after m_inAttivazione is cleared, so its slots can run a new
        // activation.
        prima = true;
    }
    aggiornaEtichette();
    m_inAttivazione = false;
    if (prima)
        emit primaAttivazioneCompletata();
}

// Copies the current operator, province and application from the shared state into the bottom
// panels; apri calls it after each modal window.
void Main::aggiornaEtichette() {
    findChild<QLabel*>(u"lblGrOpe"_s)->setText(m_state.GrupOpeCorrente);
    findChild<QLabel*>(u"lblCodOpe"_s)
        ->setText(QString::number(qint64(core::Val(m_state.OperatoreCorrente))));
    auto* den = findChild<QLabel*>(u"lblDenOpe"_s);
    const auto [testo, suggerimento] = testoDenominazione(m_state.DenominazioneOPCorrente);
    den->setText(testo);
    den->setToolTip(suggerimento);
    findChild<QLabel*>(u"lblDenProv"_s)->setText(m_state.DesProvCorrente);
    findChild<QLabel*>(u"LblNumDoma"_s)->setText(QString::number(m_state.NumDomaCorrente));
    m_state.InstallazioneInCorso = false;
    imposta(findChild<QToolButton*>(u"cmdCompo"_s), u"imgComponen"_s);
    // Uses InstallazioneKind, the copy of the version that Form_Load took, to restore the update
    // command on a server.
    if (m_state.InstallazioneKind == u"SERVER") {
        auto* agg = findChild<QToolButton*>(u"cmdAggInst"_s);
        agg->setEnabled(bool(m_finestre.AggiornaBaseDati));
        imposta(agg, u"imgAggiorna"_s);
        findChild<QLabel*>(u"lblAggiorna"_s)->show();
        aspettoComandi();
    }
}

// Safe to call more than once: only the first call after Form_Load turns the wait cursor off.
void Main::fineAttesaCaricamento() {
    if (m_attesaCaricamento)
        m_s.ui->setWaitCursor(false);
    m_attesaCaricamento = false;
}

// Centres the panel in m_centro each time it is shown; hiding also hides the progress bar.
void Main::mostraAttesa(bool on) {
    if (on) {
        m_panelAttesa->move((m_centro->width() - m_panelAttesa->width()) / 2,
                            (m_centro->height() - m_panelAttesa->height()) / 2);
        m_panelAttesa->raise();
        m_panelAttesa->show();
    } else {
        m_panelAttesa->hide();
        m_PB1->hide();
    }
}

// Marks the label named nome and resets every other eligible label, touching only the effects
// whose options are on. A name no label has, such as "XX", resets them all; with all three options
// off nothing changes.
void Main::EvidenziaComando(const QString& nome) {
    if (!m_state.OpzCambia && !m_state.OpzAumenta && !m_state.OpzSottolinea)
        return;
    for (QLabel* l : findChildren<QLabel*>()) {
        const QString n = l->objectName();
        if (esclusaDaEvidenzia(n))
            continue;
        // The label of a command that cannot be used stays grey.
        if (const Comando* c = comandoDellEtichetta(n); c && !comandoDisponibile(*c))
            continue;
        QFont f = l->font();
        if (n == nome) {
            if (m_state.OpzCambia)
                coloreTesto(l, ColoreRosso);
            if (m_state.OpzAumenta)
                f.setBold(true);
            if (m_state.OpzSottolinea)
                f.setUnderline(true);
        } else {
            if (m_state.OpzCambia)
                coloreTesto(l, ColoreBlu);
            if (m_state.OpzAumenta)
                f.setBold(false);
            if (m_state.OpzSottolinea)
                f.setUnderline(false);
        }
        l->setFont(f);
    }
}

// A null hint means no hover at all (cmdCompo); an empty one shows the label's own caption
// (cmdBackup).
void Main::sopraComando(const Comando& c) {
    if (!c.suggerimento || !comandoDisponibile(c))
        return;
    const QString etichetta = QString::fromUtf16(c.etichetta);
    EvidenziaComando(etichetta);
    QString testo = QString::fromUtf16(c.suggerimento);
    if (testo.isEmpty())
        testo = findChild<QLabel*>(etichetta)->text();
    m_pannelli[1]->setText(testo);
}

// Handled cases return false, so each watched widget still gets its events.
bool Main::eventFilter(QObject* watched, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return QMainWindow::eventFilter(watched, e);
    const QString nome = w->objectName();
    const QEvent::Type t = e->type();

    // A move over the background or an unnamed child clears the status text and all highlighting.
    if (w == m_centro && t == QEvent::MouseMove) {
        QWidget* sotto = m_centro->childAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (!sotto || sotto->objectName().isEmpty()) {
            m_pannelli[1]->clear();
            EvidenziaComando(u"XX"_s);
        }
        return false;
    }
    if (w == m_centro && t == QEvent::Resize) {
        if (m_panelAttesa->isVisible())
            mostraAttesa(true);
        m_pnlAttesa->move((m_centro->width() - m_pnlAttesa->width()) / 2,
                          (m_centro->height() - m_pnlAttesa->height()) / 2);
        return false;
    }

    const bool sopra = t == QEvent::Enter || t == QEvent::MouseMove;
    // A left release inside the widget counts as a click, so dragging off before release cancels
    // it.
    const bool clic = t == QEvent::MouseButtonRelease &&
                      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton &&
                      w->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint());
    if (!sopra && !clic)
        return QMainWindow::eventFilter(watched, e);

    int n = 0;
    const Comando* c = comandi(n);
    for (int i = 0; i < n; ++i) {
        // Button clicks run through the clicked signal set in costruisciGriglia; here only the
        // twin label's click runs the handler.
        const bool eBottone = nome == QString::fromUtf16(c[i].pulsante);
        const bool eEtichetta = nome == QString::fromUtf16(c[i].etichetta);
        if (!eBottone && !eEtichetta)
            continue;
        if (sopra) {
            sopraComando(c[i]);
        } else if (eEtichetta) {
            // The twin label does what its button does, while the button is usable.
            if (comandoDisponibile(c[i]))
                (this->*(c[i].click))();
        }
        return false;
    }

    // Hovering the plain header lines, the calendar or the bottom panels clears the highlighting.
    if (sopra) {
        if (w == m_calendario || nome == u"Label3" || nome == u"Label4" || nome == u"Label5" ||
            nome == u"Label6" || nome.startsWith(u"SSPanel"))
            EvidenziaComando(u"XX"_s);
        return false;
    }
    // Clicks of the other labels.
    if (nome == u"Label10") {
        if (m_finestre.frmElencoSchedePrecedenti)
            ApriSchedePrecedenti();
    } else if (nome == u"lblCalendario") {
        lblCalendario_Click();
    } else {
        // Each banner label's name selects its link entry.
        for (const Collegamento& l : Collegamenti)
            if (nome == QString::fromUtf16(l.etichetta))
                ApriCollegamento(QString::fromUtf16(l.nome), QString::fromUtf16(l.indirizzo));
    }
    return false;
}

void Main::lblCalendario_Click() {
    if (m_lblCalendario->text() == FrecciaGiu) {
        m_calendario->show();
        m_lblCalendario->setToolTip(u"Nascondi calendario"_s);
        m_lblCalendario->setText(FrecciaSu);
    } else {
        m_calendario->hide();
        m_lblCalendario->setText(FrecciaGiu);
        m_lblCalendario->setToolTip(u"Mostra calendario"_s);
    }
}

// With ripristinaPuntatore the wait cursor is turned off first so the message is not shown under a
// busy pointer.
bool Main::richiedeDomanda(bool ripristinaPuntatore) {
    if (m_state.hasCurrentApplication())
        return true;
    if (ripristinaPuntatore)
        m_s.ui->setWaitCursor(false);
    m_s.ui->msgBox(u"Selezionare prima la DOMANDA da compilare (Inserisci/Seleziona Domanda)"_s,
                   ui::Buttons::Ok, ui::Icon::Exclamation, u"Funzione non disponibile"_s);
    return false;
}

void Main::mostraAiuto(int contesto) {
    core::MostraAiuto(*m_s.ui, m_state, contesto);
}

// An empty callback opens nothing. If the window asks to end the program, m_terminato is set
// before close(), so closeEvent skips Form_Unload and its backup copy. After a modal window the
// panels are refreshed; modale false skips that.
void Main::apri(const ApriFinestra& f, bool modale) {
    if (f && f(m_state, m_s, this) == EsitoFinestra::TerminaProgramma) {
        m_terminato = true;
        chiudiConnessione();
        emit programmaTerminato(0);
        close();
        return;
    }
    if (modale)
        aggiornaEtichette();
}

void Main::cmdPianoArea_Click() {
    if (richiedeDomanda())
        apri(m_finestre.frmAziendeInteressate);
}

void Main::cmdCompo_Click() {
    if (!richiedeDomanda())
        return;
    ui::WaitCursor attesa(*m_s.ui);
    apri(m_finestre.SediOperative);
}

void Main::cmdCorsi_Click() {
    // Refused like its sister commands when no application is current.
    if (!richiedeDomanda())
        return;
    // The course selection starts with no site chosen and no site filter.
    m_state.SedeCorrente.clear();
    m_state.DesSedeCorrente.clear();
    m_state.FiltroCorsiSede.clear();
    m_state.ChiamanteSelezione = u"AccessoAiCorsi"_s;
    apri(m_finestre.SelComp);
}

void Main::cmdStBozza_Click() {
    if (!richiedeDomanda())
        return;
    // Set before the checks, so the print mode is already in place whichever way they end.
    m_state.ModoStampa = u"Stampa Bozza"_s;
    if (!esisteSedeLegale()) {
        // The check may have ended the program; then no message is shown.
        if (m_terminato)
            return;
        m_s.ui->msgBox(
            u"Sede Legale del Soggetto Attuatore non trovata! Impossibile stampare la bozza della domanda."_s,
            ui::Buttons::Ok, ui::Icon::Critical, u"Stampa Bozza"_s);
        return;
    }
    if (ControllaDomanda())
        apri(m_finestre.SelBozza);
}

void Main::cmdInvia1_Click() {
    if (!richiedeDomanda())
        return;
    // The count is checked only after m_terminato, since counting may have ended the program.
    const int n = contaEdizioni();
    if (m_terminato)
        return;
    if (n == 0) {
        m_s.ui->msgBox(
            u"Nessun corso sulla domanda selezionata: impossibile stampare e inviare la domanda!"_s,
            ui::Buttons::Ok, ui::Icon::Critical, u"Invio domanda"_s);
        return;
    }
    if (ControllaDomanda())
        apri(m_finestre.Invia);
}

void Main::cmdAggInst_Click() {
    if (!richiedeDomanda())
        return;
    apri(m_finestre.AggiornaBaseDati);
    // The update panel is hidden after the window returns, whatever its outcome.
    m_pnlAttesa->hide();
}

void Main::cmdMailHelp_Click() {
    m_s.ui->msgBox(u"Verrà ora precompilata una mail da inviare all'assistenza V.R.K."_s + u'\n' +
                       u"E' opportuno indicare il numero di telefono, la persona di riferimento e il tipo di "
                       u"problema riscontrato"_s,
                   ui::Buttons::Ok, ui::Icon::Information);
    apri(m_finestre.frmEmail);
}

void Main::cmdOpzioni_Click() {
    apri(m_finestre.frmOpzioni);
    if (m_terminato)
        return;
    // Label21 goes back to plain blue, 9 point, since the options may have changed while it was
    // highlighted.
    auto* l = findChild<QLabel*>(u"Label21"_s);
    QFont f = l->font();
    f.setUnderline(false);
    f.setPointSize(9);
    f.setBold(false);
    l->setFont(f);
    coloreTesto(l, ColoreBlu);
}

void Main::cmdHelp_Click() {
    mostraAiuto(20000);
}

void Main::cmdBackup_Click() {
    // Not modal, so the panels are not refreshed afterwards.
    apri(m_finestre.frmBackup, false);
}

void Main::cmdEsci_Click() {
    // Goes through closeEvent, which runs Form_Unload.
    close();
}

void Main::cmdAllega_Click() {
    if (!richiedeDomanda(true))
        return;
    // The wait panel shows its text alone, without the progress bar, while the summary window is
    // open.
    m_PB1->hide();
    mostraAttesa(true);
    ui::WaitCursor attesa(*m_s.ui);
    m_s.ui->processEvents();
    apri(m_finestre.frmRiepDomanda);
    mostraAttesa(false);
}

void Main::cmdOpe_Click() {
    if (!richiedeDomanda())
        return;
    ui::WaitCursor attesa(*m_s.ui);
    m_s.ui->processEvents();
    apri(m_finestre.Operator);
}

void Main::cmdAnnullaAgg_Click() {
    emit annullaAggiornamento();
    m_pnlAttesa->hide();
}

void Main::ApriSchedePrecedenti() {
    if (!richiedeDomanda(true))
        return;
    const int n = contaPromotori();
    if (m_terminato)
        return;
    if (n == 0) {
        m_s.ui->msgBox(
            u"Nessun Soggetto Promotore/Sostenitore presente. Scaricare uno o più Soggetti tramite "
            u"l'apposita funziona di aggiornamento Base Dati."_s,
            ui::Buttons::Ok, ui::Icon::Critical, u"Attenzione!"_s);
        return;
    }
    // Reached only when at least one promoter exists.
    apri(m_finestre.frmElencoSchedePrecedenti);
}

void Main::ApriCollegamento(const QString& nome, const QString& indirizzo) {
    const auto r =
        m_s.ui->msgBox(u"Collegamento alla pagina principale del"_s + nome + u"."_s + u'\n' + u"Procedere?"_s,
                       ui::Buttons::YesNo, ui::Icon::Information, u"Collegamento a "_s + indirizzo);
    // Any answer but Yes leaves without opening anything.
    if (r != ui::Answer::Yes)
        return;
    bool ok = false;
    {
        ui::WaitCursor attesa(*m_s.ui);
        // The wait cursor ends before a failure message is shown.
        ok = m_s.ui->openDocument(indirizzo);
    }
    if (!ok)
        m_s.ui->msgBox(u"Impossibile aprire il collegamento "_s + indirizzo +
                           u": il browser del sistema non si è avviato."_s + u'\n' +
                           u"Copiare l'indirizzo in un browser, oppure controllare quale browser è impostato "
                           u"nel sistema."_s,
                       ui::Buttons::Ok, ui::Icon::Critical, u"Errore di collegamento"_s);
}

// Always accepted; Form_Unload runs only if the program has not already ended.
void Main::closeEvent(QCloseEvent* e) {
    if (!m_terminato)
        Form_Unload();
    e->accept();
}

void Main::Form_Unload() {
    // Set first so activations and a later closeEvent find the program already ended.
    m_terminato = true;
    m_timer->stop();
    chiudiConnessione();
    // Read again: the print engine overwrites the shared variable with its own text.
    const QString versione = m_s.FileINI->leggi(u"Installazione"_s, u"Versione"_s, QString());
    if (versione == u"SERVER") {
        EsitoCopia esito;
        {
            ui::WaitCursor attesa(*m_s.ui);
            esito = CopiaDiRiserva(m_state.PercorsoProgramma, m_state.PercorsoDB);
        }
        // A non-negative number gets an extra space: e.g. 53 gives "Errore  53 -> ", while -1
        // gives "Errore -1 -> ".
        if (!esito.ok)
            m_s.ui->msgBox(u"Errore "_s + (esito.numero >= 0 ? u" "_s : QString()) +
                               QString::number(esito.numero) + u" -> "_s + esito.descrizione,
                           ui::Buttons::Ok, ui::Icon::Exclamation, u"Errore nella copia di riserva"_s);
    }
    emit programmaTerminato(0);
}

} // namespace app
