#include "exchange/ScaricoOperatori.h"

#include "core/Cancelletto.h"
#include "core/General.h"
#include "platform/files/TextFile.h"

#include <QDir>
#include <QFile>

namespace exchange {

using namespace Qt::StringLiterals;

QString VoceOperatore(const QString& gruppo, const QString& codice) {
    return gruppo + u"      - "_s + core::AllineaTesto(codice, 5);
}

QString GruppoVoce(const QString& voce) {
    return voce.left(1);
}

QString CodiceVoce(const QString& voce) {
    return core::TestoDopoTrattino(voce);
}

QList<net::FormField> CampiRichiestaOperatori(const QStringList& voci) {
    QList<net::FormField> campi;
    for (const QString& v : voci) {
        campi.append({u"g"_s, GruppoVoce(v)});
        campi.append({u"c"_s, CodiceVoce(v)});
    }
    return campi;
}

bool RispostaOperatoriAccettata(const QString& testo, bool completa) {
    return completa && !testo.contains(u"ERRORE"_s) && core::ContaOccorrenze(testo, u".tx1"_s, false) == 10;
}

QStringList NomiFilePacchetto(const QString& testo) {
    // The same reading as the bundle splitter: a line that is no record, no mode and no end names a file.
    QStringList nomi;
    const QStringList righe = testo.split(u'\n');
    for (QString r : righe) {
        if (r.endsWith(u'\r'))
            r.chop(1);
        const QString t = r.trimmed();
        if (t.isEmpty() || t == u"EOF"_s || r.startsWith(u'#') || t == u"AGGIORNAMENTO"_s ||
            t == u"INSTALLAZIONE"_s)
            continue;
        QString nome = r;
        while (nome.endsWith(u' '))
            nome.chop(1);
        if (!nomi.contains(nome, Qt::CaseInsensitive))
            nomi << nome;
    }
    return nomi;
}

std::optional<QStringList> SalvaPacchetto(const QString& cartella, const QString& testo) {
    const QString temporaneo = QDir(cartella).filePath(u"$tmpDenOp.tx1"_s);
    {
        QFile f(temporaneo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return std::nullopt;
        QString conFine = testo;
        if (!conFine.endsWith(u'\n'))
            conFine += u"\r\n"_s;
        if (f.write(files::toCp1252(conFine)) < 0)
            return std::nullopt;
    }
    const QStringList rifiutati = core::SeparaFileDati(cartella, u"$tmpDenOp.tx1"_s);
    files::removeFile(temporaneo);
    QStringList scritti;
    for (const QString& nome : NomiFilePacchetto(testo)) {
        if (rifiutati.contains(nome))
            continue;
        const QString p = files::findCaseInsensitive(cartella, nome);
        if (!p.isEmpty())
            scritti << p;
    }
    return scritti;
}

std::optional<QStringList> RigheConferma(const QString& fileOperatori) {
    const std::optional<QStringList> righe = files::readLines(fileOperatori);
    if (!righe)
        return std::nullopt;
    QStringList out;
    for (const QString& r : *righe) {
        if (r.trimmed().isEmpty())
            continue;
        // The 2nd, 4th, 6th and 10th pieces between "#" are fields 1, 2, 3 and 5.
        const QStringList pezzi = r.split(u'#');
        QString nome = pezzi.value(5);
        if (nome.size() > 42)
            nome = nome.left(42) + u"..."_s;
        out << pezzi.value(1) + pezzi.value(3).leftJustified(6) + u"   "_s + pezzi.value(9) + u"   "_s + nome;
    }
    return out;
}

} // namespace exchange
