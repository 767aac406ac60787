#include "core/IniFile.h"

#include "platform/files/BloccoEsclusivo.h"
#include "platform/files/ScritturaSicura.h"
#include "platform/files/TextFile.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <optional>

using namespace Qt::StringLiterals;

namespace core {

namespace {

constexpr std::chrono::milliseconds AttesaPredefinita{30000};
std::chrono::milliseconds AttesaBlocco = AttesaPredefinita;

QStringView trimBlanks(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t'))
        ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
        --e;
    return s.mid(b, e - b);
}

// The section a line opens, or nothing when the line does not open one.
std::optional<QStringView> sectionOf(const QString& line) {
    const QStringView t = trimBlanks(line);
    if (!t.startsWith(u'['))
        return std::nullopt;
    qsizetype close = t.indexOf(u']');
    if (close < 0)
        close = t.size();
    return trimBlanks(t.mid(1, close - 1));
}

bool isComment(QStringView t) {
    return t.startsWith(u';') || t.startsWith(u'#');
}

// Where a key line keeps its key and value; nothing for other lines.
bool splitKey(const QString& line, QStringView* key, QStringView* value) {
    const QStringView t = trimBlanks(line);
    if (t.isEmpty() || isComment(t))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return false;
    *key = trimBlanks(t.first(eq));
    *value = trimBlanks(t.mid(eq + 1));
    return true;
}

struct Location {
    qsizetype section = -1;   // line of the section header
    qsizetype key = -1;       // line of the key
    qsizetype lastEntry = -1; // last non-blank line of the section
};

Location locate(const QStringList& lines, QStringView sezione, QStringView chiave) {
    Location loc;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto s = sectionOf(lines[i])) {
            if (inSection)
                break; // only the first section of that name counts
            if (s->compare(sezione, Qt::CaseInsensitive) == 0) {
                inSection = true;
                loc.section = loc.lastEntry = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!trimBlanks(lines[i]).isEmpty())
            loc.lastEntry = i;
        QStringView k, v;
        if (loc.key < 0 && splitKey(lines[i], &k, &v) && k.compare(chiave, Qt::CaseInsensitive) == 0)
            loc.key = i;
    }
    return loc;
}

// That the file is there but cannot be read, and what to do about it: two sentences.
struct Illeggibile {
    QString motivo;
    QString consiglio;
};

Illeggibile illeggibile(int codice) {
    const bool permessi = codice == EACCES || codice == EPERM;
    return {files::motivoErroreLettura(codice),
            permessi
                ? u"Controllare il proprietario e i permessi del file: l'utente che usa il programma deve "
                  u"poterlo leggere e scrivere."_s
                : u"Controllare il disco o la cartella di rete che contiene il file."_s};
}

// No file there: a write makes it.
bool mancante(int codice) {
    return codice == ENOENT || codice == ENOTDIR;
}

} // namespace

IniFile::IniFile(QString programFolder)
    : m_programFolder(std::move(programFolder)) {}

void IniFile::setNomeFile(const QString& valore) {
    QString nome = valore;
    if (!nome.contains(u'.'))
        nome += QStringLiteral(".ini");
    if (!nome.contains(u'/')) {
        QString folder = m_programFolder;
        while (folder.endsWith(u'/'))
            folder.chop(1);
        nome = folder + u'/' + nome;
    }
    m_nomeFile = nome;
}

QString IniFile::Leggi(const QString& chiave, const QString& predefinito) const {
    return leggi(m_sezione, chiave, predefinito);
}

long IniFile::Scrivi(const QString& chiave, const QString& valore) {
    return scrivi(m_sezione, chiave, valore) ? 1 : 0;
}

QString IniFile::leggi(const QString& sezione, const QString& chiave, const QString& predefinito) const {
    if (m_nomeFile.isEmpty() || chiave.isEmpty())
        return predefinito;
    const auto lines = files::readLines(m_nomeFile);
    if (!lines)
        return predefinito;
    const Location loc = locate(*lines, trimBlanks(sezione), trimBlanks(chiave));
    if (loc.key < 0)
        return predefinito;
    QStringView k, v;
    splitKey(lines->at(loc.key), &k, &v);
    // A value written in double quotes reads without them, as the settings API always did.
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        v = v.sliced(1, v.size() - 2);
    return v.toString();
}

bool IniFile::scrivi(const QString& sezione, const QString& chiave, const QString& valore) {
    return scrivi(QList<Voce>{{sezione, chiave, valore}});
}

void IniFile::impostaAttesaBlocco(std::chrono::milliseconds attesa) {
    AttesaBlocco = attesa.count() > 0 ? attesa : AttesaPredefinita;
}

QString IniFile::NonLeggibile() const {
    if (m_nomeFile.isEmpty())
        return {};
    int codice = 0;
    if (files::readLines(m_nomeFile, codice) || mancante(codice))
        return {};
    const Illeggibile i = illeggibile(codice);
    return u"Il file "_s + m_nomeFile + u" esiste ma non può essere letto: "_s + i.motivo + u".\r\n"_s +
           i.consiglio;
}

IniFile::CarattereNonAmmesso IniFile::NonAmmesso(QStringView valore) {
    // The first of what the file would change is the one named.
    CarattereNonAmmesso primo;
    const auto candida = [&primo](qsizetype posizione, auto&& descrizione) {
        if (posizione >= 0 && (primo.posizione < 0 || posizione < primo.posizione))
            primo = {posizione, descrizione()};
    };
    const auto aCapo =
        std::find_if(valore.begin(), valore.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
    // It would split the entry in two lines.
    candida(aCapo == valore.end() ? -1 : aCapo - valore.begin(), [] {
        return u"un a capo, che il file delle impostazioni non può contenere (ogni voce vi sta su una riga "
               u"sola)"_s;
    });
    const qsizetype inCodifica = files::firstNonCp1252(valore);
    candida(inCodifica, [&] {
        return u"il carattere "_s + files::nomeCarattere(valore, inCodifica) +
               u", che il file delle impostazioni non può contenere (è scritto nella codifica Windows-1252)"_s;
    });
    const auto spazio = [&](qsizetype i) {
        return valore[i] == u' ' ? u"uno spazio"_s : u"una tabulazione"_s;
    };
    const QString tolti = u", che il file delle impostazioni non conserva (alla lettura toglie gli spazi "
                          u"all'inizio e alla fine di ogni voce)"_s;
    if (!valore.isEmpty() && (valore.front() == u' ' || valore.front() == u'\t'))
        candida(0, [&] { return spazio(0) + u" all'inizio"_s + tolti; });
    if (!valore.isEmpty() && (valore.back() == u' ' || valore.back() == u'\t'))
        candida(valore.size() - 1, [&] { return spazio(valore.size() - 1) + u" alla fine"_s + tolti; });
    if (valore.size() >= 2 && valore.startsWith(u'"') && valore.endsWith(u'"'))
        candida(0, [] {
            return u"delle virgolette all'inizio e alla fine, che il file delle impostazioni toglie alla "
                   u"lettura"_s;
        });
    return primo;
}

bool IniFile::scrivi(const QList<Voce>& voci) {
    m_errore.clear();
    if (m_nomeFile.isEmpty() || voci.isEmpty()) {
        m_errore = u"Impossibile scrivere il file delle impostazioni: nessun file o nessuna voce indicati."_s;
        return false;
    }
    for (const Voce& v : voci) {
        if (trimBlanks(v.sezione).isEmpty() || trimBlanks(v.chiave).isEmpty()) {
            m_errore = u"Impossibile scrivere nel file "_s + m_nomeFile + u" una voce senza nome."_s;
            return false;
        }
        // Stored otherwise, the value would come back changed: a path would lead elsewhere.
        if (const CarattereNonAmmesso c = NonAmmesso(v.valore); c.posizione >= 0) {
            m_errore = u"Impossibile scrivere nel file "_s + m_nomeFile + u" la voce "_s +
                       trimBlanks(v.chiave).toString() + u": il valore \""_s + v.valore + u"\" contiene "_s +
                       c.descrizione + u'.';
            if (QFileInfo::exists(m_nomeFile))
                m_errore += u"\r\nIl file è rimasto invariato."_s;
            return false;
        }
    }
    // Another write, here or in another program, reads the file only once this one has replaced it.
    // A write holds the lock for a moment: one held far longer is a program that hangs, and this one
    // does not hang with it.
    const files::BloccoEsclusivo blocco(files::fileDelCollegamento(m_nomeFile), AttesaBlocco);
    if (blocco.occupato()) {
        m_errore = u"Impossibile scrivere il file "_s + m_nomeFile +
                   u": un altro programma lo sta scrivendo da più di "_s +
                   QString::number(AttesaBlocco.count() / 1000) +
                   u" secondi e il file è rimasto invariato.\r\nChiudere gli altri programmi che usano "
                   u"questa cartella e ripetere l'operazione."_s;
        return false;
    }
    int codice = 0;
    std::optional<QStringList> letto = files::readLines(m_nomeFile, codice);
    if (!letto && !mancante(codice)) {
        // Rewritten from nothing, it would lose every key that this write does not name.
        const Illeggibile i = illeggibile(codice);
        m_errore = u"Impossibile scrivere il file "_s + m_nomeFile + u": esiste ma non può essere letto ("_s +
                   i.motivo +
                   u") e riscriverlo ne perderebbe le altre impostazioni. Il file è rimasto "
                   u"invariato.\r\n"_s +
                   i.consiglio + u" Poi ripetere l'operazione."_s;
        return false;
    }
    QStringList lines = letto.value_or(QStringList());
    for (const Voce& v : voci) {
        const QStringView nomeSezione = trimBlanks(v.sezione);
        const QStringView nomeChiave = trimBlanks(v.chiave);
        const QString entry = nomeChiave.toString() + u'=' + v.valore;
        const Location loc = locate(lines, nomeSezione, nomeChiave);
        if (loc.key >= 0) {
            lines[loc.key] = entry;
        } else if (loc.section >= 0) {
            lines.insert(loc.lastEntry + 1, entry);
        } else {
            lines.append(u'[' + nomeSezione.toString() + u']');
            lines.append(entry);
        }
    }
    // The file holds the scrambled service password: only its owner may read it, from the moment
    // its temporary file is made.
    return files::writeLines(m_nomeFile, lines, 0600, &m_errore);
}

void IniFile::RimuoviScrittureInterrotte() const {
    if (m_nomeFile.isEmpty())
        return;
    const QFileInfo fi(m_nomeFile);
    // Only files of the program's own temporary name: any other beside the settings file may be the
    // user's ("QD58VREL.INI.backup"), whatever its name and age.
    files::rimuoviScrittureInterrotte(fi.absolutePath(), fi.fileName());
}

} // namespace core
