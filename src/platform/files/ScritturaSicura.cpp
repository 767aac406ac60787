/*
 * Writes a file so that its name leads either to the old content or to the whole new content. The
 * content goes to a temporary "<destination>.parziale-" plus six characters, made with O_EXCL and
 * held under a shared flock; it is fsynced, optionally checked, renamed over the destination, and
 * the folder is fsynced. rimuoviResti deletes leftovers that no running process marks, telling
 * them by whether an exclusive flock is granted. FileInUso marks files in the same way for callers
 * that rename them by themselves. Two process-wide hooks can make a write fail with a given code,
 * and can be told of each folder sync.
 */
#include "platform/files/ScritturaSicura.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace files {

namespace {

const QString Segno = u".parziale-"_s;
constexpr int LunghezzaCasuale = 6;

// A function-local static, so the hook exists before its first use; it is empty until
// impostaGuastoScrittura sets it.
GuastoScrittura& guasto() {
    static GuastoScrittura g;
    return g;
}

OsservaSincronia& osservaSincronia() {
    static OsservaSincronia o;
    return o;
}

// 0 means no failure. scritti is -1 when opening, and otherwise the size the file would reach.
int guastoPer(const QString& destinazione, qint64 scritti) {
    return guasto() ? guasto()(destinazione, scritti) : 0;
}

QString casuale() {
    static const char alfabeto[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < LunghezzaCasuale; ++i)
        s += QLatin1Char(alfabeto[QRandomGenerator::global()->bounded(int(sizeof(alfabeto) - 1))]);
    return s;
}

// Compares device and inode of the open file and of the name now: false when the name was removed
// or now leads to another file.
bool stessoFile(int fd, const QByteArray& percorso) {
    struct stat a {};
    struct stat b {};
    return ::fstat(fd, &a) == 0 && ::stat(percorso.constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Makes an empty file under a free name, `prefisso` and six letters or digits, and marks it as in
// use. The descriptor holds the mark; -1 with `codice` set when the system refused.
int creaSegnato(const QString& prefisso, int modo, unsigned permessi, QString& nome, int& codice) {
    // After 100 names that all exist, it gives up with EEXIST.
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        const QString candidato = prefisso + casuale();
        const QByteArray n = QFile::encodeName(candidato);
        // The umask applies, as to any file the user creates.
        const int fd = ::open(n.constData(), modo | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(permessi));
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            codice = errno;
            return -1;
        }
        // A shared lock says "in use"; the removal of leftovers needs an exclusive one.
        ::flock(fd, LOCK_SH);
        if (!stessoFile(fd, n)) { // removed as a leftover before the lock: make another
            ::close(fd);
            continue;
        }
        // The lock sits on the open file, so it lasts as long as the returned descriptor stays
        // open.
        nome = candidato;
        return fd;
    }
    codice = EEXIST;
    return -1;
}

// A name template of rimuoviResti as a pattern of the whole name.
QRegularExpression modelloNome(const QString& modello) {
    // escape leaves letters and digits as they are, so XXXXXX can still be replaced afterwards;
    // only a leading "*" becomes a wildcard. Example: "a.parziale-XXXXXX" becomes
    // "a\.parziale\-[A-Za-z0-9]{6}".
    QString m = QRegularExpression::escape(modello);
    m.replace(u"XXXXXX"_s, u"[A-Za-z0-9]{6}"_s);
    if (m.startsWith(u"\\*"_s))
        m = u".+"_s + m.mid(2);
    return QRegularExpression(QRegularExpression::anchoredPattern(m));
}

} // namespace

// Syncing the folder makes a rename in it last. When the folder cannot be opened there is no sync
// and the observer is not called.
void sincronizzaCartella(const QString& cartella) {
    const int fd = ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
    if (osservaSincronia())
        osservaSincronia()(cartella);
}

// 0 on success, otherwise the errno of rename; the folder is synced only after a successful
// rename.
int rinominaInPosto(const QString& da, const QString& a) {
    if (::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) != 0)
        return errno;
    sincronizzaCartella(QFileInfo(a).absolutePath());
    return 0;
}

// Codes not grouped here fall back to the number and the system's text.
QString motivoErrore(int codice) {
    switch (codice) {
    case ENOSPC:
    case EDQUOT:
        return u"disco pieno"_s;
    case EROFS:
    case EACCES:
    case EPERM:
        return u"cartella di sola lettura"_s;
    case ENOENT:
    case ENOTDIR:
        return u"cartella inesistente"_s;
    case EFBIG:
        return u"file troppo grande per il disco"_s;
    case ENAMETOOLONG:
        return u"nome del file troppo lungo"_s;
    case EIO:
        return u"errore di lettura o scrittura sul disco"_s;
    default:
        return erroreDiSistema(codice);
    }
}

QString erroreDiSistema(int codice) {
    return u"errore di sistema %1 (%2)"_s.arg(codice).arg(QString::fromLocal8Bit(std::strerror(codice)));
}

// Lines end in CR LF. The note that the old file is unchanged is true here because no failure
// touches the destination before the rename.
QString messaggioScritturaFallita(const QString& destinazione, int codice) {
    const QString cartella = QFileInfo(destinazione).absolutePath();
    QString cosaFare;
    switch (codice) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        cosaFare = u"Liberare spazio sul disco della cartella "_s + cartella + u" e ripetere l'operazione."_s;
        break;
    case EROFS:
    case EACCES:
    case EPERM:
        cosaFare = u"Rendere scrivibile la cartella "_s + cartella +
                   u" (o chiederne i permessi all'amministratore del sistema) e ripetere l'operazione."_s;
        break;
    default:
        cosaFare = u"Verificare la cartella "_s + cartella + u" e ripetere l'operazione."_s;
        break;
    }
    QString testo = u"Impossibile scrivere il file "_s + destinazione + u": "_s + motivoErrore(codice) +
                    u".\r\n"_s + cosaFare;
    if (QFileInfo::exists(destinazione))
        testo += u"\r\nIl file che c'era prima è rimasto invariato."_s;
    return testo;
}

ScritturaSicura::ScritturaSicura(QString destinazione, unsigned permessi)
    : m_destinazione(std::move(destinazione))
    , m_permessi(permessi) {}

ScritturaSicura::~ScritturaSicura() {
    scarta();
}

// The name goes before the descriptor, so the file is removed while still marked; a second call
// finds nothing left and does nothing.
void ScritturaSicura::scarta() {
    if (!m_temporaneo.isEmpty())
        ::unlink(QFile::encodeName(m_temporaneo).constData());
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_temporaneo.clear();
}

// Always false, so callers can return it directly.
bool ScritturaSicura::fallisci(int codice) {
    scarta();
    m_codice = codice;
    m_errore = messaggioScritturaFallita(m_destinazione, codice);
    return false;
}

// A new start: any earlier temporary is dropped and the error cleared. The hook, given -1, can
// refuse the opening.
bool ScritturaSicura::apri() {
    scarta();
    m_codice = 0;
    m_errore.clear();
    if (const int g = guastoPer(m_destinazione, -1))
        return fallisci(g);
    int codice = 0;
    m_fd = creaSegnato(m_destinazione + Segno, O_WRONLY, m_permessi, m_temporaneo, codice);
    if (m_fd < 0)
        return fallisci(codice);
    return true;
}

bool ScritturaSicura::scrivi(const QByteArray& dati) {
    return scriviBlocchi(-1, dati.constData(), dati.size());
}

bool ScritturaSicura::scriviIn(qint64 posizione, const char* dati, qint64 quanti) {
    return scriviBlocchi(posizione, dati, quanti);
}

bool ScritturaSicura::scriviBlocchi(qint64 posizione, const char* p, qint64 resto) {
    if (m_fd < 0)
        return false;
    while (resto > 0) {
        // Chunks of 1 MiB, so the hook sees the size after each chunk.
        const qint64 blocco = qMin<qint64>(resto, 1 << 20);
        if (guasto()) {
            struct stat st {};
            ::fstat(m_fd, &st);
            // Appending grows the file by the chunk; a positional write reaches the larger of the
            // size and its end. Example: size 3 MiB and a 1 MiB write at 1 MiB still gives 3 MiB.
            const qint64 fine =
                posizione < 0 ? qint64(st.st_size) + blocco : qMax<qint64>(st.st_size, posizione + blocco);
            if (const int g = guastoPer(m_destinazione, fine))
                return fallisci(g);
        }
        const ssize_t n = posizione < 0 ? ::write(m_fd, p, size_t(blocco))
                                        : ::pwrite(m_fd, p, size_t(blocco), off_t(posizione));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fallisci(errno);
        }
        // A write that stores nothing counts as a full disk, so the loop cannot repeat forever.
        if (n == 0)
            return fallisci(ENOSPC);
        p += n;
        resto -= n;
        // Positional writes keep their own offset; appends rely on the descriptor's.
        if (posizione >= 0)
            posizione += n;
    }
    return true;
}

bool ScritturaSicura::concludi(const std::function<QString(const QString&)>& verifica) {
    if (m_fd < 0)
        return false;
    // The content is on disk before the check and the rename, so the new name never leads to
    // unwritten data.
    if (::fsync(m_fd) != 0)
        return fallisci(errno);
    // A second handle keeps the file marked as being written once the writing one is closed.
    const QByteArray n = QFile::encodeName(m_temporaneo);
    // When this open fails the mark is lost once the writer closes, but the writing goes on.
    const int lettura = ::open(n.constData(), O_RDONLY | O_CLOEXEC);
    if (lettura >= 0)
        ::flock(lettura, LOCK_SH);
    const int fd = m_fd;
    // The read handle takes m_fd before the writer is closed, so any later failure closes it
    // through scarta.
    m_fd = lettura;
    if (::close(fd) != 0)
        return fallisci(errno);
    if (verifica) {
        if (const QString e = verifica(m_temporaneo); !e.isEmpty()) {
            scarta();
            // A failed check has no system code.
            m_codice = 0;
            m_errore = u"Il file "_s + m_destinazione + u" non è stato scritto correttamente ("_s + e +
                       u").\r\nRipetere l'operazione."_s;
            if (QFileInfo::exists(m_destinazione))
                m_errore += u"\r\nIl file che c'era prima è rimasto invariato."_s;
            return false;
        }
    }
    // A failed rename removes the temporary through fallisci; after success the name is cleared,
    // so scarta cannot remove what is now the destination.
    if (const int codice = rinominaInPosto(m_temporaneo, m_destinazione))
        return fallisci(codice);
    m_temporaneo.clear();
    // Closing the read handle lets go of the mark, now that the file lives under the destination's
    // name.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    return true;
}

QString scriviFileSicuro(const QString& destinazione, const QByteArray& contenuto,
                         const std::function<QString(const QString&)>& verifica, unsigned permessi) {
    ScritturaSicura s(destinazione, permessi);
    // The calls stop at the first failure, and each leaves its message in errore().
    if (!s.apri() || !s.scrivi(contenuto) || !s.concludi(verifica))
        return s.errore();
    return {};
}

QString copiaFileSicura(const QString& sorgente, const QString& destinazione) {
    QFile in(sorgente);
    if (!in.open(QIODevice::ReadOnly))
        return u"Impossibile leggere il file "_s + sorgente + u": "_s + in.errorString() +
               u".\r\nVerificare che il file esista e ripetere l'operazione."_s;
    ScritturaSicura s(destinazione);
    if (!s.apri())
        return s.errore();
    const qint64 dimensione = in.size();
    qint64 letti = 0;
    while (!in.atEnd()) {
        const QByteArray blocco = in.read(1 << 20);
        if (blocco.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        letti += blocco.size();
        if (!s.scrivi(blocco))
            return s.errore();
        // An empty read without an error also ends the loop, so it cannot repeat with nothing
        // read.
        if (blocco.isEmpty())
            break;
    }
    // The bytes read must match the size at opening, so a source that grew or shrank meanwhile is
    // refused.
    if (letti != dimensione || in.error() != QFileDevice::NoError)
        return u"Impossibile leggere per intero il file "_s + sorgente +
               u".\r\nVerificare il disco e ripetere l'operazione."_s;
    // The check compares the temporary's size on disk with the source's.
    if (!s.concludi([dimensione](const QString& t) {
            return QFileInfo(t).size() == dimensione ? QString() : u"copia incompleta"_s;
        }))
        return s.errore();
    return {};
}

FileInUso::FileInUso(QString prefisso)
    : m_prefisso(std::move(prefisso)) {}

FileInUso::~FileInUso() {
    // Only while the name is still this file's: a caller may have renamed it by itself.
    const QByteArray n = QFile::encodeName(m_percorso);
    if (m_fd >= 0 && stessoFile(m_fd, n))
        ::unlink(n.constData());
    if (m_fd >= 0)
        ::close(m_fd); // the mark goes with the file
}

// Read-only: the descriptor only holds the mark, and nothing is written through it.
bool FileInUso::crea() {
    m_fd = creaSegnato(m_prefisso, O_RDONLY, 0666, m_percorso, m_codice);
    return m_fd >= 0;
}

// After a failed rename the file keeps its name and its mark, and the destructor removes it.
bool FileInUso::rinomina(const QString& destinazione) {
    if (const int codice = rinominaInPosto(m_percorso, destinazione)) {
        m_codice = codice;
        return false;
    }
    ::close(m_fd);
    m_fd = -1;
    return true;
}

int rimuoviResti(const QString& cartella, const QStringList& modelli) {
    QList<QRegularExpression> nomi;
    for (const QString& m : modelli)
        nomi << modelloNome(m);
    const auto resto = [&nomi](const QString& nome) {
        return std::any_of(nomi.cbegin(), nomi.cend(),
                           [&nome](const QRegularExpression& e) { return e.match(nome).hasMatch(); });
    };
    const QDir d(cartella);
    // Files with no lock to ask about are left behind only when unchanged for an hour.
    const QDateTime vecchi = QDateTime::currentDateTime().addSecs(-3600);
    const QString Giornale = u"-journal"_s;
    int rimossi = 0;
    // Hidden and system entries are listed too, so no matching name is missed.
    const QStringList tutti = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& nome : tutti) {
        if (nome.endsWith(Giornale)) {
            // A journal whose file is gone belongs to nothing that runs.
            const QString suo = nome.chopped(Giornale.size());
            if (resto(suo) && !QFileInfo::exists(d.filePath(suo)) && QFile::remove(d.filePath(nome)))
                ++rimossi;
            continue;
        }
        if (!resto(nome))
            continue;
        const QByteArray n = QFile::encodeName(d.filePath(nome));
        const int fd = ::open(n.constData(), O_RDONLY | O_CLOEXEC);
        bool via = false;
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            // Only a file no program marks as in use can be locked exclusively.
            via = stessoFile(fd, n);
        else if (fd < 0 || errno != EWOULDBLOCK)
            // No lock to ask: what is old enough was left behind.
            via = QFileInfo(d.filePath(nome)).lastModified() < vecchi;
        // A removed leftover takes its journal with it.
        if (via && ::unlink(n.constData()) == 0) {
            ++rimossi;
            QFile::remove(d.filePath(nome + Giornale));
        }
        if (fd >= 0)
            ::close(fd);
    }
    return rimossi;
}

// Only the temporaries of this one destination name are matched.
int rimuoviScrittureInterrotte(const QString& cartella, const QString& nome) {
    return rimuoviResti(cartella, {nome + Segno + u"XXXXXX"_s});
}

// An empty function removes the hook, and writes then run without simulated failures.
void impostaGuastoScrittura(GuastoScrittura g) {
    guasto() = std::move(g);
}

void impostaOsservaSincronia(OsservaSincronia o) {
    osservaSincronia() = std::move(o);
}

} // namespace files
