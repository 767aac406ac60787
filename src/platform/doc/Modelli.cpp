#include "platform/doc/Documento.h"

#include "platform/doc/DocumentoInterno.h"

#include <QFile>
#include <QStringDecoder>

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
        (*letto)->documento.caricaHtml(html);
        (*letto)->dati = dati;
    }
    d.copiaModello((*letto)->documento);
    return true;
}

} // namespace doc
