#include "data/SafetyCopy.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/Connessione.h"
#include "data/DE.h"
#include "platform/ui/Ui.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace data {

using namespace Qt::StringLiterals;

namespace {

struct Errore {
    int numero = 0;
    QString descrizione;
};

const QString TitoloCopia = u"Installazione/Aggiornamento Base Dati"_s;

void mostra(core::Services& servizi, const QString& etichetta, const Errore& e) {
    servizi.ui->msgBox(etichetta + QString::number(e.numero) + u" - "_s + e.descrizione, ui::Buttons::Ok,
                       ui::Icon::Critical, TitoloCopia);
}

// The connection as the caller had it, to reopen it the same way.
struct StatoConnessione {
    bool aperta = false;
    QString percorso;
    QString driver;
    db::Connection::Mode modo = db::Connection::Mode::Shared;
};

StatoConnessione salva(DE& de, const core::AppState& stato) {
    db::Connection& c = de.CorsiDB();
    StatoConnessione s;
    s.aperta = c.isOpen();
    s.percorso = c.path();
    s.driver = c.driver();
    s.modo = s.aperta ? c.mode() : modoInstallazione(stato.TipoInstallazione);
    return s;
}

// After a failure already shown: a connection that does not reopen is shown too.
void riapri(core::Services& servizi, const QString& etichetta, DE& de, const StatoConnessione& s) {
    if (!s.aperta)
        return;
    if (const db::Status st = de.apri(s.percorso, s.modo, s.driver); !st.ok())
        mostra(servizi, etichetta, {st.number, st.text});
}

std::optional<Errore> copia(const QString& da, const QString& a) {
    QFile in(da);
    if (!in.open(QIODevice::ReadOnly))
        return Errore{53, u"Impossibile aprire il file %1: %2"_s.arg(da, in.errorString())};
    QSaveFile out(a);
    if (!out.open(QIODevice::WriteOnly))
        return Errore{75, u"Impossibile scrivere il file %1: %2"_s.arg(a, out.errorString())};
    QByteArray buffer;
    while (!in.atEnd()) {
        buffer = in.read(1 << 20);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError)
            return Errore{57, u"Errore di lettura del file %1: %2"_s.arg(da, in.errorString())};
        if (out.write(buffer) != buffer.size())
            return Errore{61, u"Errore di scrittura del file %1: %2"_s.arg(a, out.errorString())};
    }
    if (!out.commit())
        return Errore{61, u"Errore di scrittura del file %1: %2"_s.arg(a, out.errorString())};
    return std::nullopt;
}

// True when the file opens as a database whose structure checks out.
std::optional<Errore> copiaLeggibile(const QString& percorso) {
    const QString nome = u"qd_verifica_"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::optional<Errore> errore;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, nome);
        db.setDatabaseName(percorso);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (!db.open()) {
            errore = Errore{3049, u"La copia %1 non è leggibile."_s.arg(percorso)};
        } else {
            QSqlQuery q(db);
            if (!q.exec(u"PRAGMA quick_check"_s) || !q.next() || q.value(0).toString() != u"ok")
                errore = Errore{3049, u"La copia %1 non è una base dati valida."_s.arg(percorso)};
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return errore;
}

} // namespace

EsitoCopia Crea_DB_Backup(core::AppState& stato, core::Services& servizi, const QString& percorso) {
    const QString etichetta = u"Crea_DB_Backup - "_s;
    DE& de = *servizi.de;
    const StatoConnessione prima = salva(de, stato);
    de.CorsiDB().close();

    if (const auto e = copia(percorso, percorso + u"_BAK"_s)) {
        mostra(servizi, etichetta, *e);
        riapri(servizi, etichetta, de, prima);
        return {};
    }
    if (!Inizializza(stato, servizi, prima.modo))
        return {false, true};
    return {true, false};
}

EsitoCopia Ripristina_DB_Backup(core::AppState& stato, core::Services& servizi, const QString& percorso) {
    const QString etichetta = u"Ripristina_DB_Backup - "_s;
    const QString copiaBak = percorso + u"_BAK"_s;
    DE& de = *servizi.de;
    if (!QFileInfo(copiaBak).isFile()) {
        // Without a copy the database stays as it is, connection included.
        mostra(servizi, etichetta, {53, u"Copia di sicurezza non trovata: %1"_s.arg(copiaBak)});
        return {};
    }
    const StatoConnessione prima = salva(de, stato);
    de.CorsiDB().close();

    std::optional<Errore> errore = copiaLeggibile(copiaBak);
    if (!errore && QFileInfo::exists(percorso + u"-journal"_s))
        errore = Errore{3045, u"La base dati %1 è in uso da parte di un altro programma."_s.arg(percorso)};
    if (!errore) {
        // rename() replaces the live file in one step: there is never a moment without a database.
        if (std::rename(QFile::encodeName(copiaBak).constData(), QFile::encodeName(percorso).constData()) !=
            0)
            errore = Errore{75, u"Impossibile sostituire %1: %2"_s.arg(
                                    percorso, QString::fromLocal8Bit(std::strerror(errno)))};
    }
    if (errore) {
        mostra(servizi, etichetta, *errore);
        riapri(servizi, etichetta, de, prima);
        return {};
    }
    if (!Inizializza(stato, servizi, prima.modo))
        return {false, true};
    return {true, false};
}

} // namespace data
