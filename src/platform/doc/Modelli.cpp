#include "platform/doc/Documento.h"

#include "platform/doc/DocumentoInterno.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace doc {

namespace {

// The real templates are a few KB: anything much larger is not a template, and reading it
// whole would hold the print for minutes.
constexpr qint64 MassimoModello = 1024 * 1024;

// A template is text: no NUL nor other control characters besides tab, line ends and form feed.
bool testoModello(const QByteArray& dati) {
    for (const char c : dati) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f')
            return false;
    }
    return true;
}

// The layout lays a table out again for each table around it, so its time doubles with each level:
// 18 levels take minutes. The program's own templates have one.
constexpr int MassimoLivelliTabelle = 8;

int livelliTabelle(const QTextFrame& f) {
    int dentro = 0;
    for (const QTextFrame* figlia : f.childFrames())
        dentro = std::max(dentro, livelliTabelle(*figlia));
    return dentro + (qobject_cast<const QTextTable*>(&f) ? 1 : 0);
}

} // namespace

bool interno::leggiModello(const QString& percorso, QByteArray& dati, QString& html, QString* errore) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errore)
            *errore = f.exists() ? f.errorString() : u"il file non esiste"_s;
        return false;
    }
    if (f.size() > MassimoModello) {
        if (errore)
            *errore = u"il file è di %1 KB, oltre il limite di 1 MB di un modello di documento"_s.arg(
                f.size() / 1024);
        return false;
    }
    dati = f.read(MassimoModello + 1);
    if (dati.size() > MassimoModello) { // grown while being read
        if (errore)
            *errore = u"il file supera il limite di 1 MB di un modello di documento"_s;
        return false;
    }
    QStringDecoder utf(QStringDecoder::Utf8);
    html = utf(dati);
    if (utf.hasError() || !testoModello(dati)) {
        if (errore)
            *errore = u"il file non è un modello di testo (contiene caratteri non ammessi)"_s;
        return false;
    }
    if (html.trimmed().isEmpty()) {
        if (errore)
            *errore = u"il file non è un modello leggibile"_s;
        return false;
    }
    return true;
}

bool Documento::caricaModello(const QString& html, QString* errore) {
    // Counted on the tables as read, before any layout: broken HTML nests tables deeper than its
    // tags say (a table after the last cell of another goes into the one before it).
    Documento letto;
    letto.caricaHtml(html);
    const int livelli = std::max(livelliTabelle(*letto.m_corpo->rootFrame()),
                                 livelliTabelle(*letto.m_intestazione->rootFrame()));
    if (livelli > MassimoLivelliTabelle) {
        if (errore)
            *errore =
                u"il file ha tabelle annidate su %1 livelli, oltre il limite di %2 di un modello di documento"_s
                    .arg(livelli)
                    .arg(MassimoLivelliTabelle);
        return false;
    }
    prendi(letto);
    return true;
}

struct Modelli::Letto {
    QString percorso;
    QByteArray dati;
    Documento documento;
};

Modelli::Modelli() = default;
Modelli::~Modelli() = default;

bool Modelli::carica(Documento& d, const QString& percorso, QString* errore) {
    QByteArray dati;
    QString html;
    auto letto = std::find_if(m_letti.begin(), m_letti.end(),
                              [&](const std::unique_ptr<Letto>& l) { return l->percorso == percorso; });
    if (!interno::leggiModello(percorso, dati, html, errore)) {
        if (letto != m_letti.end())
            m_letti.erase(letto);
        return false;
    }
    if (letto == m_letti.end()) {
        m_letti.push_back(std::make_unique<Letto>());
        letto = std::prev(m_letti.end());
        (*letto)->percorso = percorso;
    }
    if ((*letto)->dati != dati) {
        if (!(*letto)->documento.caricaModello(html, errore)) {
            m_letti.erase(letto);
            return false;
        }
        (*letto)->dati = dati;
    }
    d.copiaModello((*letto)->documento);
    return true;
}

} // namespace doc
