/*
 * Shows a log file, runs another program until it ends, and moves a file. VisLog checks that the
 * file opens before handing it to the viewer, and otherwise explains how to open it by hand.
 * EseguiEAttendi holds its caller in a local event loop until the child ends or fails to start.
 * SpostaFile copies the file and then deletes the source.
 */
#include "core/Processi.h"

#include "platform/files/TextFile.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace core {

void VisLog(ui::Ui& ui, const QString& percorso) {
    int numero = 0;
    QString descrizione;
    QFile f(percorso);
    // numero stays 0 only when the file exists and opens for reading. Any other number selects the
    // error message below and is shown in it.
    if (!QFileInfo(percorso).isFile()) {
        numero = 53;
        descrizione = QStringLiteral("File non trovato");
    } else if (!f.open(QIODevice::ReadOnly)) {
        numero = 75;
        // Which failure, and on which file: the bare number says neither.
        descrizione = QStringLiteral("Errore di accesso al percorso/file: ") +
                      (f.error() == QFileDevice::PermissionsError ? QStringLiteral("lettura non permessa")
                                                                  : f.errorString()) +
                      QStringLiteral(" (") + percorso + u')';
    }
    if (numero == 0) {
        // The file was opened only to test it, so it is closed before the viewer gets the path.
        f.close();
        ui.showLog(percorso);
        return;
    }
    const QString testo =
        QStringLiteral("VisLog - ") + QString::number(numero) + QStringLiteral(" - ") + descrizione +
        QStringLiteral("\r\nImpossibile visualizzare il file di log.\r\n\r\n") +
        QStringLiteral("Sarà possibile visualizzarlo in un secondo tempo ") +
        QStringLiteral("entrando in Gestione Risorse, cliccando con il tasto destro del mouse ") +
        QStringLiteral("sul file ") + percorso +
        QStringLiteral(", selezionando Apri con... e NotePad dall'elenco ") +
        QStringLiteral("che comparirà a video.");
    ui.msgBox(testo, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("QD58VREL"));
}

EsitoProcesso EseguiEAttendi(const QString& programma, const QStringList& argomenti) {
    EsitoProcesso esito;
    QProcess processo;
    QEventLoop attesa;
    // Either signal sets this flag. A quit() on a loop that is not yet running does not stop a
    // later exec(), so the flag keeps a process that ended or failed before exec() from leaving
    // the wait endless.
    bool finito = false;
    QObject::connect(&processo, &QProcess::finished, &attesa, [&] {
        finito = true;
        attesa.quit();
    });
    QObject::connect(&processo, &QProcess::errorOccurred, &attesa, [&](QProcess::ProcessError e) {
        // Other errors, such as a crash, are left to the finished signal, which still ends the
        // wait.
        if (e == QProcess::FailedToStart) {
            finito = true;
            attesa.quit();
        }
    });
    processo.setProcessChannelMode(QProcess::ForwardedChannels);
    processo.start(programma, argomenti);
    if (!finito)
        attesa.exec(); // the caller's windows stay responsive meanwhile
    if (processo.error() == QProcess::FailedToStart) {
        esito.errore = processo.errorString();
        return esito;
    }
    esito.avviato = true;
    esito.codiceUscita = processo.exitCode();
    return esito;
}

EsitoProcesso EseguiEAttendi(const QString& rigaDiComando) {
    QStringList parti = QProcess::splitCommand(rigaDiComando);
    // An empty or all-blank command line has no program to start, so avviato stays false.
    if (parti.isEmpty()) {
        EsitoProcesso esito;
        esito.errore = QStringLiteral("Comando vuoto");
        return esito;
    }
    const QString programma = parti.takeFirst();
    return EseguiEAttendi(programma, parti);
}

bool SpostaFile(const QString& sorgente, const QString& destinazione) {
    if (!QFileInfo::exists(sorgente))
        return true;
    const qsizetype slash = destinazione.lastIndexOf(u'/');
    if (slash < 0)
        return false;
    const QString cartella = destinazione.left(slash);
    // Only the last folder level is created. An empty folder part, as in "/name", skips the check.
    if (!cartella.isEmpty() && !QFileInfo(cartella).isDir() && !QDir().mkdir(cartella))
        return false;
    // The source is removed only after the copy succeeds, so a failed copy leaves it in place.
    return files::copyFile(sorgente, destinazione) && files::removeFile(sorgente);
}

} // namespace core
