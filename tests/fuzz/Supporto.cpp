/*
 * Shared support for the fuzz targets: a Ui that answers nobody, a once-only offscreen Qt start,
 * file writing that aborts the run when set-up breaks, splitting of multi-file inputs, and
 * Programma, a temporary program folder with an empty database opened exclusively. programma()
 * builds one Programma per process on first call and aborts if it is not ready. Targets hand its
 * connection, Ui and state to the loaders through contesto(), then call svuotaTabelle and pulisci
 * so the next input starts from an empty database in an otherwise empty folder.
 */
#include "Supporto.h"

#include "data/Schema.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace fuzz {

// The variable is read once per process, at the first box.
ui::Answer UiMuta::msgBox(const QString& text, ui::Buttons buttons, ui::Icon, const ui::Title&) {
    static const bool scrivi = qEnvironmentVariableIsSet("QD_FUZZ_MESSAGGI");
    if (scrivi)
        fprintf(stderr, "box: %s\n", qPrintable(text));
    return ui::escapeAnswer(buttons);
}

void avviaQt(bool grafica) {
    // A second call does nothing, so its grafica argument is ignored.
    if (QCoreApplication::instance() != nullptr)
        return;
    // Set before the application object exists, since Qt reads them when it is made.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The messages of Qt about what a reader refuses are no findings.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    // Static because Qt keeps argc and argv for the application's whole life; the application
    // itself is never deleted.
    static int argc = 1;
    static char nome[] = "fuzz";
    static char* argv[] = {nome, nullptr};
    if (grafica)
        new QApplication(argc, argv);
    else
        new QCoreApplication(argc, argv);
}

bool scriviFile(const QString& percorso, const QByteArray& contenuto) {
    QFile f(percorso);
    // A short write counts as failure, like a failed open.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contenuto) == contenuto.size();
}

void preparazioneFallita(const char* cosa) {
    fprintf(stderr, "fuzz: preparazione non riuscita: %s\n", cosa);
    std::abort();
}

void scriviInput(const QString& percorso, const QByteArray& contenuto) {
    if (!scriviFile(percorso, contenuto))
        preparazioneFallita(qPrintable(u"impossibile scrivere "_s + percorso));
}

// With n = 3, "a\x1eb" gives "a", "b" and an empty part; with n = 2, "a\x1eb\x1ec" drops "c".
QList<QByteArray> parti(const QByteArray& b, int n) {
    QList<QByteArray> out = b.split('\x1e');
    while (out.size() < n)
        out.append(QByteArray());
    return out.mid(0, n);
}

// Each early return leaves m_ok false, which programma() turns into an abort.
Programma::Programma() {
    if (!m_dir.isValid())
        return;
    m_stato.PercorsoProgramma = cartella();
    if (!data::schema::createEmptyDatabase(percorsoDb()))
        return;
    // Opened exclusively, as only this process uses the database.
    m_ok = m_conn.open(percorsoDb(), db::Connection::Mode::Exclusive).ok();
    // Nothing here must survive a crash of the machine: commits need not wait for the disk.
    (void)m_conn.execute(u"PRAGMA synchronous=OFF"_s);
}

// The leading :: keeps clang-format 14 from taking the line for a module import.
::import::Contesto Programma::contesto() {
    import::Contesto c;
    // Pointers into this Programma: the context is valid only while it lives.
    c.conn = &m_conn;
    c.ui = &m_ui;
    c.stato = &m_stato;
    return c;
}

void Programma::pulisci() {
    QDir d(m_dir.path());
    for (const QFileInfo& f : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // Any name starting with the database's own file name is kept, so the database and files
        // named after it survive.
        if (f.fileName().startsWith(QStringLiteral("QD58VREL.db")))
            continue;
        if (f.isDir())
            QDir(f.filePath()).removeRecursively();
        else
            QFile::remove(f.filePath());
    }
}

} // namespace fuzz

namespace fuzz {

// Built on the first call; later calls return the same folder and database.
Programma& programma() {
    static Programma p;
    if (!p.ok())
        preparazioneFallita("cartella del programma e base dati");
    return p;
}

void Programma::svuotaTabelle() {
    // All the deletes commit together in one transaction; failing statements are ignored.
    db::Transaction tr(m_conn);
    for (const data::schema::Table& t : data::schema::tables())
        (void)m_conn.execute(u"DELETE FROM \""_s + t.name + u'"');
    (void)tr.commit();
}

} // namespace fuzz
