/*
 * Supports the operator registry download: turns the list items into the request form, checks the
 * reply, stores an accepted bundle and reads the operators file back for the confirmation list. An
 * accepted reply names ".tx1" as many times as FileAnagrafeOperatori has names, which is ten.
 * SalvaPacchetto writes the text to a temporary file in the program folder and lets
 * core::SeparaFileDati split it into those files. RigheConferma then reads the operators file into
 * the lines the confirmation window shows.
 */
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
    // Only the first character is taken, so a group longer than one letter is cut to its first
    // letter.
    return voce.left(1);
}

QString CodiceVoce(const QString& voce) {
    return core::TestoDopoTrattino(voce);
}

QList<net::FormField> CampiRichiestaOperatori(const QStringList& voci) {
    // Each item adds a "g" field and then a "c" field, so two items give g, c, g, c. An empty list
    // gives an empty form.
    QList<net::FormField> campi;
    for (const QString& v : voci) {
        campi.append({u"g"_s, GruppoVoce(v)});
        campi.append({u"c"_s, CodiceVoce(v)});
    }
    return campi;
}

bool RispostaOperatoriAccettata(const QString& testo, bool completa) {
    // The "ERRORE" test is case-sensitive, while the ".tx1" count is not.
    return completa && !testo.contains(u"ERRORE"_s) && core::ContaOccorrenze(testo, u".tx1"_s, false) == 10;
}

const QStringList& FileAnagrafeOperatori() {
    // Built once on the first call; the returned reference stays valid for the rest of the
    // program.
    static const QStringList nomi{u"oper.tx1"_s,
                                  u"compo.tx1"_s,
                                  u"sediocc.tx1"_s,
                                  u"sediutil.tx1"_s,
                                  u"MacrocorsiProp.tx1"_s,
                                  u"MacrocorsiProtocollo.tx1"_s,
                                  u"ProgettiDetermina.tx1"_s,
                                  u"MacrocorsiDestinatario.tx1"_s,
                                  u"MacrocorsiPropSpese.tx1"_s,
                                  u"PartnerIntermediari.tx1"_s};
    return nomi;
}

core::EsitoSeparaFile SalvaPacchetto(const QString& cartella, const QString& testo) {
    core::EsitoSeparaFile esito;
    const QString temporaneo = QDir(cartella).filePath(u"$tmpDenOp.tx1"_s);
    {
        QFile f(temporaneo);
        QString conFine = testo;
        // The last line is always terminated: "a\r\nb" becomes "a\r\nb\r\n", while a text already
        // ending in "\n" is left as it is.
        if (!conFine.endsWith(u'\n'))
            conFine += u"\r\n"_s;
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(files::toCp1252(conFine)) < 0) {
            // A file that could not be written whole is removed, so no half bundle stays behind.
            f.remove();
            esito.errore = u"Impossibile scrivere i file scaricati nella cartella del programma "_s +
                           QDir::toNativeSeparators(cartella) + u"."_s;
            return esito;
        }
    }
    esito = core::SeparaFileDati(cartella, u"$tmpDenOp.tx1"_s, FileAnagrafeOperatori());
    // The temporary file is removed whether the split succeeded or not.
    files::removeFile(temporaneo);
    return esito;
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
        // QStringList::value gives an empty string for a missing piece, so a line with too few "#"
        // yields empty columns instead of failing.
        QString nome = pezzi.value(5);
        if (nome.size() > 42)
            nome = nome.left(42) + u"..."_s;
        // leftJustified pads but does not truncate, so a code longer than six characters pushes
        // the later columns right.
        out << pezzi.value(1) + pezzi.value(3).leftJustified(6) + u"   "_s + pezzi.value(9) + u"   "_s + nome;
    }
    return out;
}

} // namespace exchange
